#include "data/RowLocks.h"
#include "members/MemberTopUp.h"
#include "support/DbFixture.h"
#include "support/StationThread.h"
#include <QDir>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

// Every session of the programs bounds its waits on another station's and notices a dead link,
// as the server holds its settings and as the station's own socket does; long work lifts the
// waits on others for its time; a till that waited past its bound reads that the database is busy.
namespace {

class SessionWaitsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (kind() != DbKind::Postgres) GTEST_SKIP() << "a link to a server";
    }
    // The server's value of a setting of this session, in the setting's own unit.
    qint64 setting(const char* name)
    {
        return fdm->Scalar(QStringLiteral("SELECT setting FROM pg_settings WHERE name = ?"), {QString::fromLatin1(name)})
            .toLongLong();
    }
    // This process's socket of the data module's link, found by the port the server sees it from.
    int linkSocket()
    {
        const int clientPort = fdm->Scalar(QStringLiteral("SELECT inet_client_port()")).toInt();
        for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
            const int fd = entry.toInt();
            sockaddr_in own{};
            socklen_t length = sizeof own;
            if (::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &length) == 0 && own.sin_family == AF_INET &&
                ntohs(own.sin_port) == clientPort)
                return fd;
        }
        return -1;
    }
    int option(int fd, int level, int name)
    {
        int value = -1;
        socklen_t length = sizeof value;
        EXPECT_EQ(::getsockopt(fd, level, name, &value, &length), 0);
        return value;
    }
};
DB_TEST_SUITE(SessionWaitsTest);

TEST_P(SessionWaitsTest, EverySessionBoundsItsWaitsAndLongWorkLiftsThoseOnOthersForItsTime)
{
    const auto expectStationWaits = [&] {
        EXPECT_EQ(setting("lock_timeout"), SiteLink::LockWaitMs);
        EXPECT_EQ(setting("idle_in_transaction_session_timeout"), SiteLink::IdleInTransactionMs);
    };
    expectStationWaits();
    EXPECT_EQ(setting("tcp_keepalives_idle"), SiteLink::KeepAliveIdleS);
    EXPECT_EQ(setting("tcp_keepalives_interval"), SiteLink::KeepAliveIntervalS);
    EXPECT_EQ(setting("tcp_keepalives_count"), SiteLink::KeepAliveCount);
    EXPECT_EQ(setting("tcp_user_timeout"), SiteLink::UnacknowledgedMs);
    const int fd = linkSocket();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(option(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(option(fd, IPPROTO_TCP, TCP_KEEPIDLE), SiteLink::KeepAliveIdleS);
    EXPECT_EQ(option(fd, IPPROTO_TCP, TCP_KEEPINTVL), SiteLink::KeepAliveIntervalS);
    EXPECT_EQ(option(fd, IPPROTO_TCP, TCP_KEEPCNT), SiteLink::KeepAliveCount);
    EXPECT_EQ(option(fd, IPPROTO_TCP, TCP_USER_TIMEOUT), SiteLink::UnacknowledgedMs);
    {
        const LongWorkSession longWork(*fdm);
        EXPECT_EQ(setting("lock_timeout"), 0);
        EXPECT_EQ(setting("idle_in_transaction_session_timeout"), 0);
        EXPECT_EQ(setting("tcp_keepalives_idle"), SiteLink::KeepAliveIdleS);
        // A link opened again meanwhile does long work too.
        ASSERT_TRUE(fdm->ConnectWith(settings())) << fdm->LastError().toStdString();
        EXPECT_EQ(setting("idle_in_transaction_session_timeout"), 0);
    }
    expectStationWaits();
}

// A till topping up a card another session holds longer than all its tries wait reads that the
// database is busy, and nothing is written; once the card is free the top-up goes through.
TEST_P(SessionWaitsTest, ATillWaitingForACardHeldPastItsTriesIsToldTheDatabaseIsBusy)
{
    fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hyxb, hydh, Status, hyfl, hyflms, hydj, czje, xfcs, dqjf, "
                            "kjf, Ktz, DayUse, xfze) VALUES ('M1', '8001', '', ?, ?, '', 'KY', 'CZ', ?, '0001', 1000.00, 0, "
                            "0, 1, 0, 0, 0)"),
             {QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("储值卡")});
    TopUpRequest topUp;
    topUp.memberId = QStringLiteral("M1");
    topUp.entry = {Money::fromYuan(100), Money::fromYuan(100), 0};
    topUp.paymentMethod = QStringLiteral("现金");
    topUp.operatorCode = QStringLiteral("Admin");
    topUp.stationCode = QStringLiteral("001");
    std::atomic<bool> holding{false};
    TopUpResult waited;
    {
        StationThread holder(exeDir(), [&](TFdm& other) {
            other.Run(QStringLiteral("SET idle_in_transaction_session_timeout = 0"));
            other.Transaction([&] {
                LockMembers(other, {QStringLiteral("M1")});
                holding = true;
                // The one to end the wait: the till has given up by then.
                QThread::msleep(SiteLink::LockWaitMs * TFdm::TransactionTries + 3000);
            });
        });
        ASSERT_TRUE(WaitFor(holding));
        waited = TopUp(*fdm, topUp);
    }
    EXPECT_FALSE(waited.ok);
    EXPECT_EQ(waited.message, DatabaseBusyText.toString());
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT czje FROM hy WHERE Id = 'M1'"))), Money::fromYuan(1000));
    const TopUpResult again = TopUp(*fdm, topUp);
    EXPECT_TRUE(again.ok) << again.message.toStdString();
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT czje FROM hy WHERE Id = 'M1'"))), Money::fromYuan(1100));
}

}  // namespace
