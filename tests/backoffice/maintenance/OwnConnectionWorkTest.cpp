#include "maintenance/OwnConnectionWork.h"
#include "support/DbFixture.h"
#include "support/Eventually.h"
#include <QCoreApplication>
#include <QThread>
#include <atomic>

// Work beside the window: its stages and the end of stopping reach the caller's progress on the
// caller's thread before it goes on, a stop the caller asked reaches it until it can no longer
// stop, and what goes wrong there comes back to the caller.
namespace {
class OwnConnectionWorkTest : public DbTest {};
DB_TEST_SUITE(OwnConnectionWorkTest);

// The caller's progress; its stop, once asked at a stage, stays asked.
class CallersProgress final : public WorkProgress {
public:
    explicit CallersProgress(QString stopAt) : m_stopAt(std::move(stopAt)) {}
    void Show(const QString& what, qint64 done, qint64 total) override
    {
        onCallersThread();
        Told << QStringLiteral("%1 %2/%3").arg(what).arg(done).arg(total);
        if (what == m_stopAt) m_stop = true;
    }
    bool StopAsked() override
    {
        onCallersThread();
        ++Asks;
        return m_stop;
    }
    void NoLongerStoppable() override
    {
        onCallersThread();
        Told << QStringLiteral("unstoppable");
    }
    QStringList Told;
    // Each question lets the caller's events run.
    std::atomic<int> Asks = 0;

private:
    static void onCallersThread() { EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread()); }
    QString m_stopAt;
    bool m_stop = false;
};

TEST_P(OwnConnectionWorkTest, StagesAndStopsPassBetweenTheWorkAndItsCaller)
{
    CallersProgress progress(QStringLiteral("B"));
    QStringList asked;
    RunOnOwnConnection(*fdm, progress, [&](TFdm& own, WorkProgress& relayed) {
        EXPECT_NE(QThread::currentThread(), QCoreApplication::instance()->thread());
        const auto ask = [&](const char* at) { asked << QStringLiteral("%1:%2").arg(QLatin1StringView(at)).arg(relayed.StopAsked()); };
        // A long step, stoppable or not, asks nothing itself: the caller keeps its events running,
        // asking its progress again and again meanwhile.
        const auto longStep = [&] {
            const int before = progress.Asks;
            for (int waited = 0; progress.Asks < before + 3 && waited < EventuallyMs; waited += 5) QThread::msleep(5);
            EXPECT_GE(progress.Asks, before + 3);
        };
        longStep();
        relayed.Show(QStringLiteral("A"), 1, 3);
        ask("A");
        relayed.Show(QStringLiteral("B"));
        ask("B");
        relayed.NoLongerStoppable();
        longStep();
        ask("end");
        own.Run("INSERT INTO Sph (Deskcode, Deskstatus, Deskzsp) VALUES ('777', 1, '777')");
    });
    EXPECT_EQ(progress.Told, (QStringList{"A 1/3", "B 0/0", "unstoppable"}));
    EXPECT_EQ(asked, (QStringList{"A:0", "B:1", "end:0"}));
    EXPECT_EQ(fdm->Scalar("SELECT count(*) FROM Sph WHERE Deskcode = '777'").toInt(), 1);
}

TEST_P(OwnConnectionWorkTest, WhatWentWrongBesideTheWindowComesBackToTheCaller)
{
    struct Case {
        const char* name;
        bool reachable;     // the work's connection opens
        const char* thrown; // by the work
    };
    const Case cases[] = {{"the work fails", true, "磁盘空间不足"}, {"its connection does not open", false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFdm caller(exeDir());
        DbSettings site = settings();
        if (!c.reachable) {
            if (kind() == DbKind::Sqlite) site.database = exeDir() + QStringLiteral("no such folder/site.db");
            else site.port = 1;
        }
        ASSERT_EQ(caller.ConnectWith(site), c.reachable) << qPrintable(caller.LastError());
        NoProgress progress;
        bool ran = false;
        try {
            RunOnOwnConnection(caller, progress, [&](TFdm&, WorkProgress&) {
                ran = true;
                throw DbError(QString::fromUtf8(c.thrown), QStringLiteral("database or disk is full"));
            });
            ADD_FAILURE() << "nothing came back";
        } catch (const DbError& e) {
            EXPECT_EQ(ran, c.reachable);
            if (c.thrown) EXPECT_EQ(e.message(), QString::fromUtf8(c.thrown));
            else EXPECT_FALSE(e.message().isEmpty());
        }
    }
}
}  // namespace
