#include "maintenance/LongWork.h"
#include "support/DbFixture.h"
#include <QThread>

// The back office's long work (WithProgress: a backup, a clearing, an initialisation) may sit in
// its transaction between two statements longer than a station's session may, and is not ended
// for that; the station's bounds are back after it.
namespace {

class LongWorkSessionTest : public DbTest {};
DB_TEST_SUITE(LongWorkSessionTest);

TEST_P(LongWorkSessionTest, LongWorkIdlingInItsTransactionIsNotEnded)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "the server's bound on a session idle in its transaction";
    const QString log = QStringLiteral("INSERT INTO xtrz (xtrz_Czy, xtrz_nr) VALUES ('t', 'long work')");
    int tries = 0;
    const TxResult tx = WithProgress(nullptr, *fdm, QStringLiteral("正在清理数据，请稍候……"), false, [&](WorkProgress&) {
        return fdm->Transaction([&] {
            ++tries;
            fdm->Run(log);
            QThread::msleep(SiteLink::IdleInTransactionMs + 1000);
            fdm->Run(log);
        });
    });
    EXPECT_TRUE(tx.ok) << tx.message.toStdString();
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_Czy = 't'")).toInt(), 2);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT setting FROM pg_settings WHERE name = 'idle_in_transaction_session_timeout'"))
                  .toInt(),
              SiteLink::IdleInTransactionMs);
}

}  // namespace
