/*
 * Checks how a member-card read becomes one short text that callers take apart: a leading 1 and
 * the card number on success, or a single digit that says why it failed. Reads go through
 * ReadMemberCard with a set of reader libraries, either simulated from a text description or
 * replaced by a small recorder. The station's ini file and an environment variable can supply the
 * same choices. The last test covers wristbands, which are cleared only after a status lookup.
 */
#include "support/FakeDevices.h"
#include "data/SystemIni.h"
#include "devices/MemberCardReader.h"
#include "devices/SimulatedReaders.h"
#include "devices/Wristband.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A description that does not parse is reported, but the read still runs on a default card, so the
// empty optional is not dereferenced and the caller's own comparison is reported too.
QString read(int kind, const QString& simulation, ReaderSettings settings = {})
{
    const std::optional<SimulatedCard> card = SimulatedCard::Parse(simulation);
    EXPECT_TRUE(card.has_value()) << simulation.toStdString();
    return ReadMemberCard(kind, settings, SimulatedReaderLibraries(card.value_or(SimulatedCard{})));
}

}  // namespace

TEST(CardReaderTest, ResultsMapToTheCallersMessages)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0", "初始化串口失败"}, {"2", "请插入IC卡"}, {"3", "该卡不是读卡器对应的芯片"},
        {"4", "非本店发行的卡"}, {"5", "读卡出错"},     {"6", "未知错误"},
        {"18001", ""},
    };
    for (const auto& [result, message] : cases)
        EXPECT_EQ(CardReadMessage(QString::fromUtf8(result)), QString::fromUtf8(message)) << result;
    EXPECT_TRUE(IsCardRead(QStringLiteral("18001")));
    // The leading 1 is the success mark and goes, as does the trailing blank: "18001 " leaves
    // "8001". A failure code such as "2" holds no number and yields an empty text.
    EXPECT_EQ(CardNumberOf(QStringLiteral("18001 ")), QStringLiteral("8001"));
    EXPECT_EQ(CardNumberOf(QStringLiteral("2")), QString());
}

TEST(CardReaderTest, ContactlessKindsWriteTheSerialTheirOwnWay)
{
    EXPECT_EQ(HexSerialText(QByteArray::fromHex("04a1b2c3")), QStringLiteral("04A1B2C3"));
    EXPECT_EQ(HexSerialText(QByteArray::fromHex("04a1b2c3d4e5f6")), QStringLiteral("04A1B2C3D4E5F6"));
    // 4294967295 is 0xFFFFFFFF, which is -1 as a signed 32-bit number; 305419896 (0x12345678) lies
    // below 2^31, so both ways of writing it agree.
    EXPECT_EQ(SignedSerialText(4294967295u), QStringLiteral("-1"));
    EXPECT_EQ(UnsignedSerialText(4294967295u), QStringLiteral("4294967295"));
    EXPECT_EQ(SignedSerialText(305419896u), QStringLiteral("305419896"));

    // The simulated libraries hand the first four serial bytes back as a little-endian number.
    EXPECT_EQ(read(1, QStringLiteral("uid=FFFFFFFF")), QStringLiteral("1FFFFFFFF"));
    EXPECT_EQ(read(2, QStringLiteral("uid=FFFFFFFF")), QStringLiteral("1-1"));
    EXPECT_EQ(read(3, QStringLiteral("uid=FFFFFFFF")), QStringLiteral("14294967295"));
    // A serial that changes when reversed shows the byte order: kind 1 writes 78 56 34 12 as it
    // stands, while kind 2 takes it as 0x12345678, which is 305419896.
    EXPECT_EQ(read(1, QStringLiteral("uid=78563412")), QStringLiteral("178563412"));
    EXPECT_EQ(read(2, QStringLiteral("uid=78563412")), QStringLiteral("1305419896"));
}

TEST(CardReaderTest, SimulatedReaderAnswersEveryStatus)
{
    struct Case {
        int kind;
        const char* simulation;
        const char* result;
    };
    // In the second row the two Chinese characters take two bytes each, so 4 + 11 = 15 bytes leave
    // room for "0123456789a" and the rest is cut. A missing card is "2" for kinds 0 and 1 but "5"
    // for kind 3. Kinds -1 and 4 lie outside the known 0 to 3 and give "6".
    const Case cases[] = {
        {0, "text=8001", "18001"},
        {0, "text=会员0123456789abcdef", "1会员0123456789a"},  // 15 bytes from the card
        {0, "noreader", "0"},
        {0, "nocard", "2"},
        {0, "otherchip", "3"},
        {0, "text=8001;code=123456", "4"},
        {0, "readerror", "5"},
        {1, "noreader", "0"},
        {1, "nocard", "2"},
        {1, "otherchip", "3"},
        {2, "noreader", "0"},
        {2, "readerror", "5"},
        {3, "noreader", "0"},
        {3, "nocard", "5"},
        {-1, "uid=01020304", "6"},
        {4, "uid=01020304", "6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.kind, QString::fromUtf8(c.simulation)), QString::fromUtf8(c.result))
            << c.kind << " " << c.simulation;

    // The site's code replaces the default that the cards above were checked against. Letter case
    // does not count, so a1b2c3 accepts A1B2C3; a card described without a code no longer matches
    // and is refused as "4".
    ReaderSettings site;
    site.SecurityCode = QStringLiteral("a1b2c3");
    EXPECT_EQ(read(0, QStringLiteral("text=77;code=A1B2C3"), site), QStringLiteral("177"));
    EXPECT_EQ(read(0, QStringLiteral("text=77"), site), QStringLiteral("4"));

    for (const char* bad : {"", "uid=XYZ", "colour=red", "code=12345"})
        EXPECT_FALSE(SimulatedCard::Parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(CardReaderTest, WithoutReadersEveryKindFailsToOpen)
{
    // Having no reader is an open failure for each known kind, but an unknown kind is still told
    // apart from it: -1 gives "6", not "0".
    const CardReaderLibraries none = AbsentReaderLibraries();
    for (int kind = 0; kind <= 3; ++kind) EXPECT_EQ(ReadMemberCard(kind, ReaderSettings{}, none), QStringLiteral("0"));
    EXPECT_EQ(ReadMemberCard(-1, ReaderSettings{}, none), QStringLiteral("6"));
}

TEST(CardReaderTest, StationSettingsChooseKindPortAndSimulation)
{
    QTemporaryDir dir;
    SystemIni ini(dir.filePath(QStringLiteral("System.ini")));
    // The variable takes precedence over the ini, as the end of this test shows, so one inherited
    // from the surroundings must go before the defaults are checked.
    qunsetenv("QOL_CARD_SIM");
    EXPECT_EQ(ReaderKindSetting(ini), -1);
    EXPECT_EQ(ReadMemberCard(ReaderKindSetting(ini), ini), QStringLiteral("6"));
    EXPECT_EQ(ReadMemberCard(1, ini), QStringLiteral("0"));  // no reader on this machine

    ini.writeInt(QStringLiteral("ICLX"), 1, QStringLiteral("ICLX"));
    ini.writeString(QStringLiteral("ICSIM"), QStringLiteral("uid=0A0B0C0D"), QStringLiteral("ICSIM"));
    ini.writeInt(QStringLiteral("ICCOM"), 8, QStringLiteral("ICCOM"));
    EXPECT_EQ(ReaderKindSetting(ini), 1);
    EXPECT_EQ(ReadMemberCard(ReaderKindSetting(ini), ini), QStringLiteral("10A0B0C0D"));
    const ReaderSettings s = ReaderSettings::Read(ini);
    EXPECT_EQ(s.Port, 8);
    EXPECT_EQ(s.Baud, 9600);
    EXPECT_EQ(s.SecurityCode, DefaultCardSecurityCode);

    qputenv("QOL_CARD_SIM", "uid=11223344");
    EXPECT_EQ(ReadMemberCard(1, ini), QStringLiteral("111223344"));
    qunsetenv("QOL_CARD_SIM");
}

namespace {

// Records the port each contactless library is opened on (one override serves both).
struct PortRecorder : Krf35Library, D3Library {
    int openedOn = -1;
    int Open(int port, int) override { return openedOn = port, 1; }
    bool Ready(int) override { return true; }
    bool Beep(int, int) override { return true; }
    std::optional<quint32> ReadSerial(int) override { return 7; }
    void Reset(int, int) override {}
    void Close(int) override {}
};

}  // namespace

TEST(CardReaderTest, UsbPortIsOneHundredForTheD3ReaderOnly)
{
    auto recorder = std::make_shared<PortRecorder>();
    CardReaderLibraries libs = AbsentReaderLibraries();
    // With one object in both slots, openedOn holds the port of the latest open, so it is checked
    // after each read.
    libs.Krf35 = recorder;
    libs.D3 = recorder;
    ReaderSettings usb;
    usb.Port = UsbPortIndex;
    EXPECT_EQ(ReadMemberCard(3, usb, libs), QStringLiteral("17"));
    EXPECT_EQ(recorder->openedOn, 100);
    EXPECT_EQ(ReadMemberCard(2, usb, libs), QStringLiteral("17"));
    EXPECT_EQ(recorder->openedOn, 8);
}

TEST(CardReaderTest, D3ReaderHandlesWaitingWindowMessagesBeforeTheCard)
{
    struct D3Watcher : PortRecorder {
        const bool* messageHandled = nullptr;
        bool handledBeforeRead = false;
        // Copies the flag at the moment the card is read; a look after ReadMemberCard returned
        // would not tell whether the message was handled in time.
        std::optional<quint32> ReadSerial(int) override { return handledBeforeRead = *messageHandled, 7; }
    };
    bool handled = false;
    auto d3 = std::make_shared<D3Watcher>();
    d3->messageHandled = &handled;
    CardReaderLibraries libs = AbsentReaderLibraries();
    libs.D3 = d3;
    // A queued call runs only when events are processed. The test does not do that itself, so the
    // flag can be set in time only if ReadMemberCard does.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&handled] { handled = true; }, Qt::QueuedConnection);
    EXPECT_EQ(ReadMemberCard(3, ReaderSettings{}, libs), QStringLiteral("17"));
    EXPECT_TRUE(d3->handledBeforeRead);
}

TEST(CardReaderTest, WristbandIsClearedUnlessItsTagIsInUse)
{
    FakeWristband band;
    QString askedFor;
    int status = 0;
    const TagStatusByWristband lookup = [&](const QString& id) -> std::optional<int> {
        askedFor = id;
        return status;
    };

    WristbandOutcome out = ClearWristbandCard(band, lookup);
    EXPECT_TRUE(out.Ok);
    EXPECT_EQ(out.WristbandId, QStringLiteral("0A0B0C0D"));
    EXPECT_EQ(askedFor, QStringLiteral("0A0B0C0D"));
    ASSERT_EQ(band.cleared.size(), 1);
    EXPECT_EQ(band.cleared.first(), band.id);

    status = 1;
    out = ClearWristbandCard(band, lookup);
    EXPECT_FALSE(out.Ok);
    EXPECT_FALSE(out.Message.isEmpty());
    EXPECT_EQ(band.cleared.size(), 1);

    // status still says the tag is in use, so this message also shows that a failed read is
    // reported ahead of the lookup's answer.
    band.readError = 7;
    out = ClearWristbandCard(band, lookup);
    EXPECT_EQ(out.Message, QStringLiteral("读卡错误:7"));

    out = ClearWristbandCard(*AbsentWristbandLibrary(), lookup);
    EXPECT_FALSE(out.Ok);
    EXPECT_EQ(out.Message, WristbandReaderMissingText);
}
