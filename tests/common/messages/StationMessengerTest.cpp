/*
 * Runs two messengers against each other over real UDP sockets on the loopback interface and
 * checks what each one reports through its signals. The fixture crosses the ports, so A sends to
 * B's port and B to A's, and both must be listening before a test sends. Arrival is awaited with
 * signal spies, whose wait also runs the event loop that delivers datagrams. That nothing happened
 * is shown by a marker message: once it has arrived, the datagrams sent to that station before it
 * have been handled.
 */
#include "support/LoopbackStation.h"
#include "messages/StationMessenger.h"
#include <QSignalSpy>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Upper limit in milliseconds for one arrival; a wait ends as soon as the signal comes, so the
// full time is spent just on failure.
constexpr int WaitMs = 3000;

// Two stations on loopback, each with an address text of its own so that neither takes
// the other's messages for its own.
class StationMessengerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        portA = FreeUdpPort();
        portB = FreeUdpPort();
        a = make(QStringLiteral("10.9.0.1"), portA, portB);
        b = make(QStringLiteral("10.9.0.2"), portB, portA);
        ASSERT_TRUE(a->Listen()) << a->ErrorText().toStdString();
        ASSERT_TRUE(b->Listen()) << b->ErrorText().toStdString();
    }

    static std::unique_ptr<StationMessenger> make(const QString& ip, quint16 listen, quint16 send)
    {
        return std::make_unique<StationMessenger>(LoopbackStation(ip, listen, send));
    }

    // B sends a marker to A and A receives it; whatever A was sent before has been handled.
    void flushToA(QSignalSpy& tagsOnA)
    {
        // Counted before the marker goes out and before the event loop runs, so a TagsChanged from
        // an earlier datagram would show as one too many.
        const qsizetype before = tagsOnA.count();
        ASSERT_TRUE(b->SendTagsChanged(QStringLiteral("|marker|")));
        ASSERT_TRUE(tagsOnA.wait(WaitMs));
        ASSERT_EQ(tagsOnA.count(), before + 1);
        // The wait ends at the first TagsChanged, so the text has to prove that it was the marker.
        EXPECT_EQ(tagsOnA.last().at(0).toString(), QStringLiteral("|marker|"));
    }

    void flushToB(QSignalSpy& tagsOnB)
    {
        const qsizetype before = tagsOnB.count();
        // A sends here, since B would drop a marker carrying its own address.
        ASSERT_TRUE(a->SendTagsChanged(QStringLiteral("|marker|")));
        ASSERT_TRUE(tagsOnB.wait(WaitMs));
        ASSERT_EQ(tagsOnB.count(), before + 1);
    }

    void sendRawToA(const QByteArray& bytes)
    {
        // A bare socket can send bytes that EncodeStationMessage does not produce, such as a
        // record cut short.
        QUdpSocket raw;
        ASSERT_EQ(raw.writeDatagram(bytes, QHostAddress::LocalHost, portA), bytes.size());
    }

    quint16 portA = 0;
    quint16 portB = 0;
    std::unique_ptr<StationMessenger> a;
    std::unique_ptr<StationMessenger> b;
};

TEST_F(StationMessengerTest, TagMessagesReachTheOtherStation)
{
    QSignalSpy changed(b.get(), &StationMessenger::TagsChanged);
    QSignalSpy inCheckout(b.get(), &StationMessenger::TagsInCheckout);
    ASSERT_TRUE(a->SendTagsChanged(QStringLiteral("|12||手牌|")));
    ASSERT_TRUE(changed.wait(WaitMs));
    EXPECT_EQ(changed.takeFirst().at(0).toString(), QStringLiteral("|12||手牌|"));

    ASSERT_TRUE(a->SendTagsInCheckout(QStringLiteral("|15|")));
    ASSERT_TRUE(inCheckout.wait(WaitMs));
    EXPECT_EQ(inCheckout.takeFirst().at(0).toString(), QStringLiteral("|15|"));
    // The checkout message must not raise TagsChanged as well; takeFirst emptied this spy above.
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(StationMessengerTest, OwnAndMalformedDatagramsAreIgnored)
{
    QSignalSpy changed(a.get(), &StationMessenger::TagsChanged);
    QSignalSpy inCheckout(a.get(), &StationMessenger::TagsInCheckout);
    QSignalSpy probes(a.get(), &StationMessenger::LoginProbeReceived);

    StationMessage m;
    // An address of neither station: the malformed datagrams below must be refused for their form,
    // not for their sender.
    m.SenderIp = QStringLiteral("10.9.0.7");
    m.Command = StationCommand::TagsChanged;
    m.Data = QStringLiteral("|bad|");
    const QByteArray good = EncodeStationMessage(m);

    sendRawToA(good.left(219));
    sendRawToA(good + QByteArray(1, '\0'));
    QByteArray tooLong = good;
    tooLong[72] = 51;
    sendRawToA(tooLong);
    StationMessage unknown = m;
    unknown.Command = QStringLiteral("02");
    sendRawToA(EncodeStationMessage(unknown));
    unknown.Command = QStringLiteral("1");  // a prefix of a command is not the command
    sendRawToA(EncodeStationMessage(unknown));
    // Our own address as sender, for each command.
    for (const QString& command : {StationCommand::TagsChanged, StationCommand::TagsInCheckout,
                                   StationCommand::LoginProbe}) {
        StationMessage own = m;
        own.SenderIp = a->LocalIp();
        own.Command = command;
        sendRawToA(EncodeStationMessage(own));
    }

    flushToA(changed);
    // The marker accounts for the one signal; the eight datagrams before it raised none.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(inCheckout.isEmpty());
    EXPECT_TRUE(probes.isEmpty());
}

TEST_F(StationMessengerTest, AStationDropsItsOwnBroadcast)
{
    // A station hears its own broadcasts; here A sends to its own port.
    StationEndpoints e;
    e.LocalIp = a->LocalIp();
    e.SendHost = QStringLiteral("127.0.0.1");
    e.SendPort = portA;
    // This messenger does not listen; it shares A's address text and sends to A's port, so A
    // receives what looks like its own broadcast.
    StationMessenger sameStation(e);
    QSignalSpy changed(a.get(), &StationMessenger::TagsChanged);
    ASSERT_TRUE(sameStation.SendTagsChanged(QStringLiteral("|own|")));
    ASSERT_TRUE(sameStation.SendLoginProbe(QStringLiteral("X")));
    flushToA(changed);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(a->LoginProbeReply().isEmpty());
}

// The back office that restored the site may share the machine (and so the address) with a till:
// that till reads the site again as every other does.
TEST_F(StationMessengerTest, ARestoredSiteIsHeardAlsoFromTheStationsOwnMachine)
{
    QSignalSpy restoredOnA(a.get(), &StationMessenger::SiteRestored);
    QSignalSpy restoredOnB(b.get(), &StationMessenger::SiteRestored);
    // Its address text equals A's, which for a tag message or a login probe would mean a drop;
    // this message is exempt.
    StationMessenger backOfficeBesideA(LoopbackStation(a->LocalIp(), FreeUdpPort(), portA));
    ASSERT_TRUE(backOfficeBesideA.SendSiteRestored());
    ASSERT_TRUE(restoredOnA.wait(WaitMs));
    ASSERT_TRUE(a->SendSiteRestored());
    ASSERT_TRUE(restoredOnB.wait(WaitMs));
    EXPECT_EQ(restoredOnA.count(), 1);
}

TEST_F(StationMessengerTest, LoginProbeIsAnsweredByTheStationUsingTheCode)
{
    b->SetOperatorCode(QStringLiteral("X"));
    QSignalSpy refused(a.get(), &StationMessenger::LoginRefused);
    a->StartLoginProbe(QStringLiteral("X"));
    ASSERT_TRUE(refused.wait(WaitMs));
    EXPECT_EQ(refused.takeFirst().at(0).toString(), QStringLiteral("X"));
    EXPECT_TRUE(a->LoginProbeRefused());
    // The texts differ by a bar: B, which uses the code, holds X| and the refused A holds X||.
    EXPECT_EQ(a->LoginProbeReply(), QStringLiteral("X||"));
    EXPECT_EQ(b->LoginProbeReply(), QStringLiteral("X|"));
}

TEST_F(StationMessengerTest, ProbeForAFreeCodeIsNotAnswered)
{
    b->SetOperatorCode(QStringLiteral("Y"));
    // Without this spy a lost probe would look the same as one that was heard and left unanswered.
    QSignalSpy heardOnB(b.get(), &StationMessenger::LoginProbeReceived);
    QSignalSpy tagsOnA(a.get(), &StationMessenger::TagsChanged);
    a->StartLoginProbe(QStringLiteral("X"));
    ASSERT_TRUE(heardOnB.wait(WaitMs));
    // Had B answered on hearing the probe, the answer would be ahead of the marker in A's queue.
    flushToA(tagsOnA);
    EXPECT_FALSE(a->LoginProbeRefused());
    EXPECT_TRUE(a->LoginProbeReply().isEmpty());
}

TEST_F(StationMessengerTest, ARefusedStationLogsInOnceTheCodeIsFree)
{
    b->SetOperatorCode(QStringLiteral("X"));
    QSignalSpy refused(a.get(), &StationMessenger::LoginRefused);
    a->StartLoginProbe(QStringLiteral("X"));
    ASSERT_TRUE(refused.wait(WaitMs));
    a->EndLoginProbe();

    // B's program ends; a new run of B probes X and A, refused, must not answer for it.
    b->SetOperatorCode(QString());
    QSignalSpy heardOnA(a.get(), &StationMessenger::LoginProbeReceived);
    QSignalSpy tagsOnB(b.get(), &StationMessenger::TagsChanged);
    b->StartLoginProbe(QStringLiteral("X"));
    ASSERT_TRUE(heardOnA.wait(WaitMs));
    flushToB(tagsOnB);
    EXPECT_FALSE(b->LoginProbeRefused());
    b->EndLoginProbe();

    // And A's retry starts from a clean reply, so the old refusal does not stick.
    QSignalSpy heardOnB(b.get(), &StationMessenger::LoginProbeReceived);
    QSignalSpy tagsOnA(a.get(), &StationMessenger::TagsChanged);
    a->StartLoginProbe(QStringLiteral("X"));
    // Checked before the event loop runs again, so no datagram can have changed the state: the
    // first refusal must be gone by the time the new probe has started.
    EXPECT_FALSE(a->LoginProbeRefused());
    EXPECT_TRUE(a->LoginProbeReply().isEmpty());
    ASSERT_TRUE(heardOnB.wait(WaitMs));
    flushToA(tagsOnA);
    EXPECT_FALSE(a->LoginProbeRefused());
}

TEST_F(StationMessengerTest, TwoStationsProbingOneCodeTogetherBothRefuse)
{
    // Neither station has set an operator code; the refusals come from the two probes crossing.
    QSignalSpy refusedA(a.get(), &StationMessenger::LoginRefused);
    QSignalSpy refusedB(b.get(), &StationMessenger::LoginRefused);
    a->StartLoginProbe(QStringLiteral("Z"));
    b->StartLoginProbe(QStringLiteral("Z"));
    // Waiting for A also delivers B's datagrams, and wait() sees just the signals raised after it
    // starts, so a refusal already counted must not be waited for.
    ASSERT_TRUE(refusedA.count() > 0 || refusedA.wait(WaitMs));
    ASSERT_TRUE(refusedB.count() > 0 || refusedB.wait(WaitMs));
    EXPECT_TRUE(a->LoginProbeRefused());
    EXPECT_TRUE(b->LoginProbeRefused());
}

}  // namespace
