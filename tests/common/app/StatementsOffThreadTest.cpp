#include "app/StatementsOffThread.h"
#include "support/DbFixture.h"
#include "support/TableHeld.h"
#include <QSqlRecord>
#include <functional>

// A window's statements run off its thread on a connection of their own and come back exactly as
// the data module's own connection gives them; the operator's stop ends the server's statement.
namespace {
struct Read {
    QStringList fields;
    QList<QVariantList> rows;
    QList<QList<bool>> nulls;
};

Read ReadAll(QSqlQuery& q)
{
    Read read;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i) read.fields << record.fieldName(i);
    while (q.next()) {
        QVariantList row;
        QList<bool> nulls;
        for (int i = 0; i < record.count(); ++i) {
            row << q.value(i);
            nulls << q.isNull(i);
        }
        read.rows << row;
        read.nulls << nulls;
    }
    return read;
}

// A progress that does what it is given each time it is asked.
class AskedProgress final : public WorkProgress {
public:
    explicit AskedProgress(std::function<bool()> asked) : m_asked(std::move(asked)) {}
    void Show(const QString&, qint64, qint64) override {}
    bool StopAsked() override { return m_asked(); }
    void NoLongerStoppable() override {}

private:
    std::function<bool()> m_asked;
};

class StatementsOffThreadTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const QDateTime at(QDate(2026, 3, 10), QTime(23, 59, 58));
        fdm->Run(QStringLiteral("INSERT INTO lbxf (Pkid, xmbm, xmmc, xssl, xfje, xfsj) VALUES (?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("L1"), QStringLiteral("01"), QStringLiteral("桑拿"), QVariant::fromValue(Quantity::fromThousandths(1500)), QVariant::fromValue(Money::fromCents(-1234)), at});
        fdm->Run(QStringLiteral("INSERT INTO lbxf (Pkid, xmbm, xmmc, xssl, xfje) VALUES (?, ?, ?, ?, ?)"),
                 {QStringLiteral("L2"), QStringLiteral("02"), QString(), QVariant::fromValue(Quantity::fromThousandths(0)), QVariant::fromValue(Money::fromCents(99999))});
    }
    // The server's id of the session that runs the data module's statements; empty on SQLite.
    QString sessionId() { return kind() == DbKind::Postgres ? fdm->Scalar(fdm->Dialect().sessionId()).toString() : QString(); }
};
DB_TEST_SUITE(StatementsOffThreadTest);

TEST_P(StatementsOffThreadTest, RowsComeBackAsTheWindowsConnectionGivesThem)
{
    struct Case {
        const char* what;
        QString sql;
        SqlParams params;
    };
    const QList<Case> cases{
        {"every kind of column, a NULL and an empty text", QStringLiteral("SELECT * FROM lbxf ORDER BY Pkid")},
        {"bound values", QStringLiteral("SELECT Pkid, xfje, xfsj FROM lbxf WHERE xfsj >= ? AND xfje < ?"),
         {QDateTime(QDate(2026, 3, 10), QTime(0, 0)), QVariant::fromValue(Money::fromCents(0))}},
        {"totals", QStringLiteral("SELECT COUNT(*) AS row_count, SUM(xfje) AS xfje, SUM(xssl) AS xssl FROM lbxf")},
        {"no rows", QStringLiteral("SELECT Pkid, xfsj FROM lbxf WHERE 1 = 0")},
        {"the server's clock in the session's zone", QStringLiteral("SELECT CAST(%1 AS DATE)").arg(fdm->Dialect().now())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSqlQuery own = fdm->Run(c.sql, c.params);
        const Read expected = ReadAll(own);
        QSqlQuery& ownKept = fdm->RunKept(c.sql, c.params);
        const Read expectedKept = ReadAll(ownKept);
        NoProgress progress;
        StatementsOffThread offThread(*fdm);
        StatementsOffThread::Use use(offThread, progress);
        QSqlQuery elsewhere = fdm->Run(c.sql, c.params);
        const Read read = ReadAll(elsewhere);
        const Read kept = ReadAll(fdm->RunKept(c.sql, c.params));
        for (const auto& [mine, theirs] : {std::pair{&read, &expected}, std::pair{&kept, &expectedKept}}) {
            EXPECT_EQ(mine->fields, theirs->fields);
            EXPECT_EQ(mine->nulls, theirs->nulls);
            ASSERT_EQ(mine->rows.size(), theirs->rows.size());
            for (qsizetype r = 0; r < mine->rows.size(); ++r)
                for (qsizetype i = 0; i < mine->rows[r].size(); ++i) {
                    EXPECT_EQ(mine->rows[r][i], theirs->rows[r][i]) << r << ' ' << qPrintable(theirs->fields.value(i));
                    EXPECT_EQ(mine->rows[r][i].metaType(), theirs->rows[r][i].metaType()) << r << ' ' << qPrintable(theirs->fields.value(i));
                }
        }
    }
}

// On PostgreSQL the statements go to another session, which keeps a window's scratch table from
// one statement to the next; when it has gone, the window's own connection has them again.
TEST_P(StatementsOffThreadTest, StatementsGoToASessionOfTheirOwnWhileItLives)
{
    const QString own = sessionId();
    {
        NoProgress progress;
        StatementsOffThread offThread(*fdm);
        StatementsOffThread::Use use(offThread, progress);
        if (kind() == DbKind::Postgres) {
            EXPECT_NE(sessionId(), own);
        }
        fdm->CreateScratchTable(QStringLiteral("Ls_report"), QStringLiteral("n INTEGER"));
        const QString table = fdm->Dialect().temporaryTable(QStringLiteral("Ls_report"));
        fdm->Run(QStringLiteral("INSERT INTO %1 (n) SELECT xssl FROM lbxf").arg(table));
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 2);
    }
    EXPECT_EQ(sessionId(), own);
}

// The window's connection is kept from one use to the next; one the server ended leaves the
// statement to the data module's own connection, and the next use opens it again.
TEST_P(StatementsOffThreadTest, TheConnectionIsKeptAndOpenedAgainOnceLost)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite's statements stay on the window's connection";
    const QString own = sessionId();
    NoProgress progress;
    StatementsOffThread offThread(*fdm);
    auto sessionOfAUse = [&] {
        StatementsOffThread::Use use(offThread, progress);
        return sessionId();
    };
    const QString first = sessionOfAUse();
    EXPECT_EQ(sessionOfAUse(), first);
    fdm->Run(QStringLiteral("SELECT pg_terminate_backend(?)"), {first.toLongLong()});
    EXPECT_EQ(sessionOfAUse(), own);
    EXPECT_FALSE(fdm->LinkLost());
    const QString again = sessionOfAUse();
    EXPECT_NE(again, first);
    EXPECT_NE(again, own);
}

// A statement the window's events run while one waits goes to the window's own connection.
TEST_P(StatementsOffThreadTest, AStatementOfAnEventMeanwhileRunsOnTheWindowsConnection)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite's statements stay on the window's connection";
    const QString own = sessionId();
    QString meanwhile;
    AskedProgress progress([&] {
        if (meanwhile.isEmpty()) meanwhile = sessionId();
        return false;
    });
    StatementsOffThread offThread(*fdm);
        StatementsOffThread::Use use(offThread, progress);
    const TableHeld held(settings(), QStringLiteral("lbxf"), 300);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM lbxf")).toInt(), 2);
    EXPECT_EQ(meanwhile, own);
}

// The stop ends the statement on the server, whether it came while the statement waited (the
// table it reads held by another connection, which still holds it when the statement is back) or
// before it started; the connection goes on.
TEST_P(StatementsOffThreadTest, TheOperatorsStopEndsTheStatement)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite's statements stop by the progress they ask themselves";
    for (const int stopAtQuestion : {1, 5}) {
        SCOPED_TRACE(stopAtQuestion);
        int asked = 0;
        AskedProgress progress([&] { return ++asked >= stopAtQuestion; });
        StatementsOffThread offThread(*fdm);
        {
            StatementsOffThread::Use use(offThread, progress);
            TableHeld held(settings(), QStringLiteral("lbxf"), 60000);
            EXPECT_THROW(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM lbxf")), DbError);
            EXPECT_TRUE(held.StillHeld()) << "the statement ran until the table was free";
        }
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM lbxf")).toInt(), 2);
    }
}
}  // namespace
