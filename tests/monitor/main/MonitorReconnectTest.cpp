#include "../MonitorFixture.h"
#include "main/BillingMonitor.h"
#include "support/PrivatePostgres.h"
#include "sweep/TimedChargeSweep.h"

namespace {

// The billing monitor on a private PostgreSQL server that goes away for a while.
class MonitorReconnectTest : public PrivateServerTest {
protected:
    void SetUp() override
    {
        PrivateServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        SeedMonitorCatalogue(*fdm);
        // Tag A01 (a bath-fee kind) came in at 10:00; its bath fee falls due at 13:00.
        const QDateTime issued(QDate(2024, 3, 1), QTime(10, 0));
        fdm->Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskkind, DeskDepart, Deskzsp, Deskstatus, Deskstart, yzsj, gyfsj) "
                                "VALUES ('A01', '男宾', '01', 'A01', 1, ?, ?, ?)"),
                 {issued, issued, issued});
        TagRules rules;
        rules.BathFeeOn = true;
        rules.BathFeeDelay = 3 * 60;
        monitor = std::make_unique<BillingMonitor>(*fdm, MakeTimedChargeSweep(*fdm, clock, rules));
        QObject::connect(monitor.get(), &BillingMonitor::LogLine, [this](const QString& line) { log << line; });
    }
    int linesOnA01() { return fdm->Scalar(QStringLiteral("SELECT count(*) FROM TLbxf WHERE fth = 'A01'")).toInt(); }
    int logged(const QString& text) const
    {
        int n = 0;
        for (const QString& line : log) n += line.contains(text) ? 1 : 0;
        return n;
    }

    FixedClock clock;
    std::unique_ptr<BillingMonitor> monitor;
    QStringList log;
};

// The loss is logged once (not once a sweep), the sweeps wait for the link, and the first sweep
// after it is back books the bath fee that fell due meanwhile.
TEST_F(MonitorReconnectTest, TheSweepWorksAgainAfterTheServerIsBackAndBooksWhatFellDueMeanwhile)
{
    clock.now = QDateTime(QDate(2024, 3, 1), QTime(12, 0));
    ASSERT_TRUE(monitor->SweepTick().ok);
    QString error;
    ASSERT_TRUE(Server().Stop(&error)) << error.toStdString();
    clock.now = QDateTime(QDate(2024, 3, 1), QTime(13, 5));
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(monitor->SweepTick().ok);
        monitor->HeartbeatTick();
    }
    EXPECT_TRUE(monitor->SweepsFailing());
    EXPECT_EQ(logged(QStringLiteral("数据库连接中断")), 1) << log.join(u'\n').toStdString();
    EXPECT_LE(log.size(), 4) << log.join(u'\n').toStdString();
    ASSERT_TRUE(Server().StartAgain(&error)) << error.toStdString();
    EXPECT_GE(MsUntil([&] { return monitor->SweepTick().ok; }), 0) << log.join(u'\n').toStdString();
    EXPECT_FALSE(monitor->SweepsFailing());
    EXPECT_EQ(logged(QStringLiteral("数据库连接已恢复")), 1);
    EXPECT_EQ(linesOnA01(), 1);
}

// A restart between two sweeps costs nothing: the next sweep opens the link and books.
TEST_F(MonitorReconnectTest, ASweepAfterARestartBooks)
{
    clock.now = QDateTime(QDate(2024, 3, 1), QTime(12, 0));
    ASSERT_TRUE(monitor->SweepTick().ok);
    RestartServer();
    clock.now = QDateTime(QDate(2024, 3, 1), QTime(13, 5));
    EXPECT_GE(MsUntil([&] { return monitor->SweepTick().ok && linesOnA01() == 1; }), 0) << log.join(u'\n').toStdString();
}

}  // namespace
