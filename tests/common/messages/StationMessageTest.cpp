/*
 * Checks the 220-byte record that stations send each other. A sample message is encoded, its bytes
 * are compared at fixed offsets, and the record is decoded back; further tests alter the data or
 * the bytes to reach the field limits. Texts are stored as GBK behind a length byte, so sizes
 * count bytes, not characters. The last two tests cover bar lists and address texts and use no
 * record.
 */
#include "text/Gbk.h"
#include "messages/StationAddress.h"
#include "messages/StationMessage.h"
#include <gtest/gtest.h>

namespace {

StationMessage sample()
{
    StationMessage m;
    m.SenderIp = QStringLiteral("192.168.1.5");
    m.SenderNet = QStringLiteral("192.168.0.255");
    m.Command = StationCommand::TagsChanged;
    m.Data = QStringLiteral("|手牌12||A01|");
    return m;
}

}  // namespace

TEST(StationMessageTest, EncodesTheRecordLayoutAndDecodesItBack)
{
    const QByteArray record = EncodeStationMessage(sample());
    // A text field is a length byte followed by its fixed space: sender address at 4, net text at
    // 25, command at 67, data at 72.
    ASSERT_EQ(record.size(), 220);
    EXPECT_EQ(record.left(4), QByteArray(4, '\0'));
    EXPECT_EQ(record.at(4), 11);
    EXPECT_EQ(record.mid(5, 11), QByteArray("192.168.1.5"));
    EXPECT_EQ(record.at(25), 13);
    EXPECT_EQ(record.at(67), 2);
    EXPECT_EQ(record.mid(68, 2), QByteArray("01"));
    // "|手牌12||A01|": two double-byte characters, GBK in the record.
    EXPECT_EQ(record.at(72), 13);
    // The literal is split before 12 because a hex escape would otherwise swallow the digits that
    // follow it.
    EXPECT_EQ(record.mid(73, 13), QByteArray("|\xCA\xD6\xC5\xC6" "12||A01|"));
    // The data's space runs from 73 through 122, so the 97 bytes from there up to 220 stay zero.
    EXPECT_EQ(record.mid(123), QByteArray(97, '\0'));

    const std::optional<StationMessage> back = DecodeStationMessage(record);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->MsgFlag, 0);
    EXPECT_EQ(back->SenderIp, sample().SenderIp);
    EXPECT_EQ(back->SenderNet, sample().SenderNet);
    EXPECT_EQ(back->Command, sample().Command);
    EXPECT_EQ(back->Data, sample().Data);
}

TEST(StationMessageTest, CutsDataToFiftyBytesWithoutSplittingACharacter)
{
    struct Case {
        QString data;
        QString kept;
    };
    const QString sixty = QString(60, u'7');
    const QString chinese30 = QString(30, QChar(0x724C));  // 牌, two bytes in GBK
    const Case cases[] = {
        {sixty, sixty.left(50)},
        {chinese30, chinese30.left(25)},
        {u'|' + chinese30, u'|' + chinese30.left(24)},  // 49 bytes: the next character would need 51
    };
    for (const Case& c : cases) {
        StationMessage m = sample();
        m.Data = c.data;
        const QByteArray record = EncodeStationMessage(m);
        const auto back = DecodeStationMessage(record);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->Data, c.kept);
        // The length byte is that of the cut text: 50, 50 and 49 bytes for the three cases.
        EXPECT_EQ(int(quint8(record.at(72))), ToGbk(c.kept).size());
    }
}

TEST(StationMessageTest, RefusesDatagramsThatDoNotFitTheRecord)
{
    const QByteArray good = EncodeStationMessage(sample());
    EXPECT_FALSE(DecodeStationMessage(good.left(219)));
    EXPECT_FALSE(DecodeStationMessage(good + '\0'));
    EXPECT_FALSE(DecodeStationMessage(QByteArray()));

    // A length byte one beyond each field's capacity.
    for (auto [offset, capacity] : {std::pair{4, 20}, {25, 20}, {67, 4}, {72, 50}}) {
        // Each round spoils a fresh copy, so a refusal can come from this one field alone.
        QByteArray bad = good;
        bad[offset] = char(capacity + 1);
        EXPECT_FALSE(DecodeStationMessage(bad)) << "field at " << offset;
    }
    QByteArray notGbk = good;
    // With length 1 the decoder sees just the byte at 73; at the old length it could pair with the
    // byte after it.
    notGbk[72] = 1;
    notGbk[73] = '\x81';  // a lead byte without its second half
    EXPECT_FALSE(DecodeStationMessage(notGbk));
}

TEST(StationMessageTest, BarListsFindWholeCodesOnly)
{
    EXPECT_EQ(BarList(QStringList{QStringLiteral("12"), QStringLiteral(" 15 ")}), QStringLiteral("|12||15|"));
    EXPECT_EQ(BarList(QStringLiteral("A01")), QStringLiteral("|A01|"));
    const QString list = BarList(QStringList{QStringLiteral("12"), QStringLiteral("a01")});
    EXPECT_TRUE(BarListHas(list, QStringLiteral("12")));
    EXPECT_TRUE(BarListHas(list, QStringLiteral("A01 ")));
    // 12 stands inside both 112 and 120, so the search has to include the bars: |12| is not there.
    EXPECT_FALSE(BarListHas(QStringLiteral("|112||120|"), QStringLiteral("12")));
    EXPECT_FALSE(BarListHas(list, QStringLiteral("1")));
}

TEST(StationMessageTest, AddressTexts)
{
    struct Case {
        const char* ip;
        const char* net;
        const char* broadcast;
    };
    // The net text sets the third part to 0 and the broadcast host keeps it; with no address the
    // broadcast goes to 255.255.255.255.
    const Case cases[] = {
        {"192.168.1.5", "192.168.0.255", "192.168.1.255"},
        {"10.0.0.5", "10.0.0.255", "10.0.0.255"},
        {"127.0.0.1", "127.0.0.255", "127.0.0.255"},
        {"", "0.255", "255.255.255.255"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetAddressText(QString::fromLatin1(c.ip)), QString::fromLatin1(c.net)) << c.ip;
        EXPECT_EQ(BroadcastHostFor(QString::fromLatin1(c.ip)), QString::fromLatin1(c.broadcast)) << c.ip;
    }
    EXPECT_FALSE(LocalIpAddress().isEmpty());
}
