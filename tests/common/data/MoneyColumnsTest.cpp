/*
 * Checks that money and quantity values survive the trip into database columns and back, and that
 * values past the columns' range are refused. Every test starts with makeTable, which builds one
 * small table in the dialect of the database under test. Values go in through toVariant and come
 * out through fromVariant, so each comparison covers the conversion both ways as well as the
 * column. Refusal is tested for a bound value that is already out of range and for a sum the
 * database computes from values that are in range.
 */
#include "data/TableDef.h"
#include "schema/MoneyRangeChecks.h"
#include "support/DbFixture.h"

class MoneyColumnsTest : public DbTest {
protected:
    // The table has no key, so the same amount can fill thousands of rows. The range checks go on
    // in a second step, once the table exists, and cover both columns.
    void makeTable()
    {
        const TableDef amounts{QStringLiteral("Amounts"),
                               {{QStringLiteral("je"), ColumnType::Money}, {QStringLiteral("sl"), ColumnType::Quantity}},
                               {}};
        fdm->Run(createTableSql(fdm->Dialect(), amounts));
        AddMoneyRangeChecks(*fdm, amounts.name, amounts.columnNames());
    }
};
DB_TEST_SUITE(MoneyColumnsTest);

// Every amount at or below the entry cap, and the largest a column takes, comes back as written.
TEST_P(MoneyColumnsTest, AmountsAtTheCapReadBackAsWritten)
{
    makeTable();
    const char* const amounts[] = {"99999999.99", "-99999999.99", "99999999.95", "12345678.91", "0.01",
                                   "-0.01",       "77777777.77",  "9999999999999.99", "1234567890123.45",
                                   "-9999999999999.99"};
    const char* const quantities[] = {"99999999.999", "0.001", "-99999999.999", "999999999999.999", "12345678.905"};
    for (const char* text : amounts) {
        // Scalar reads without a condition, so the row of the previous round has to go first. The
        // comparison is on text, so a lost trailing digit or sign shows up as well as a wrong
        // value.
        fdm->Run(QStringLiteral("DELETE FROM Amounts"));
        fdm->Run(QStringLiteral("INSERT INTO Amounts (je) VALUES (?)"), {Money::fromString(QString::fromLatin1(text)).toVariant()});
        EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT je FROM Amounts"))).toString(), text);
    }
    for (const char* text : quantities) {
        fdm->Run(QStringLiteral("DELETE FROM Amounts"));
        fdm->Run(QStringLiteral("INSERT INTO Amounts (sl) VALUES (?)"),
                 {Quantity::fromString(QString::fromLatin1(text)).toVariant()});
        EXPECT_EQ(Quantity::fromVariant(fdm->Scalar(QStringLiteral("SELECT sl FROM Amounts"))).toString(), text);
    }
}

// A year of lines at the cap, 24 a day, with cents that doubles cannot hold: the exact sum a
// report takes reads back to the cent.
TEST_P(MoneyColumnsTest, AYearOfLinesAtTheCapSumsToTheCent)
{
    makeTable();
    // 8,784 rows. At 99,999,999.99 each the total is 878,399,999,912.16, which still fits both the
    // money and the quantity range.
    const int lines = 366 * 24;
    const QString each = fdm->Dialect().money();
    for (const char* text : {"99999999.99", "99999999.97", "12345678.91"}) {
        fdm->Run(QStringLiteral("DELETE FROM Amounts"));
        // The recursive query counts from 1 to the number of lines and inserts one row per step,
        // so a single statement with two bound values fills the table. The casts give the
        // placeholders the column types, which a SELECT list would not supply by itself.
        fdm->Run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "INSERT INTO Amounts (je, sl) SELECT CAST(? AS %2), CAST(? AS %3) FROM n")
                     .arg(lines)
                     .arg(each, fdm->Dialect().quantity()),
                 {Money::fromString(QString::fromLatin1(text)).toVariant(), Quantity::fromString(QString::fromLatin1(text)).toVariant()});
        const Money one = Money::fromString(QString::fromLatin1(text));
        const QVariant sum =
            fdm->Scalar(QStringLiteral("SELECT %1 FROM Amounts").arg(fdm->Dialect().exactSum(QStringLiteral("je"), 2)));
        EXPECT_EQ(Money::fromVariant(sum), one * lines) << text;
        const QVariant quantity =
            fdm->Scalar(QStringLiteral("SELECT %1 FROM Amounts").arg(fdm->Dialect().exactSum(QStringLiteral("sl"), 3)));
        // The text has two decimals, so its quantity in thousandths is ten times its cents:
        // 99999999.99 is 9,999,999,999 cents and 99,999,999,990 thousandths.
        EXPECT_EQ(Quantity::fromVariant(quantity).thousandths(), one.cents() * 10 * lines) << text;
    }
}

// A product or sum that left the range is never written: the statement is refused before it
// runs, and the whole change it belongs to is undone.
TEST_P(MoneyColumnsTest, AnAmountBeyondTheColumnsIsRefusedAndNothingIsWritten)
{
    makeTable();
    const Money most = Money::fromCents(Money::MaxCents);
    // The first insert is valid on its own. It is there so that the count of 0 below proves the
    // rollback and not merely that the second insert failed.
    const TxResult tx = fdm->Transaction([&] {
        fdm->Run(QStringLiteral("INSERT INTO Amounts (je) VALUES (?)"), {Money::fromYuan(1).toVariant()});
        fdm->Run(QStringLiteral("INSERT INTO Amounts (je) VALUES (?)"), {(most + Money::fromCents(1)).toVariant()});
    });
    EXPECT_FALSE(tx.ok);
    EXPECT_EQ(tx.message, QStringLiteral("金额超出范围！"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Amounts")).toInt(), 0);
    // Outside a transaction the refusal reaches the caller as a DbError instead of a failed
    // TxResult.
    EXPECT_THROW(fdm->Run(QStringLiteral("INSERT INTO Amounts (sl) VALUES (?)"),
                          {(Quantity::fromThousandths(decimal::MaxUnits) + Quantity::fromThousandths(1)).toVariant()}),
                 DbError);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Amounts")).toInt(), 0);
}

// A sum the statement works out itself (a balance raised by an amount) cannot leave the range
// either: the column refuses it.
TEST_P(MoneyColumnsTest, ASumWorkedOutInAStatementCannotLeaveTheColumn)
{
    makeTable();
    // The amount starts 1.00 below its maximum and the quantity exactly at its own. Adding 1.00
    // must therefore succeed and land on the limit, which shows that the limit itself is allowed.
    fdm->Run(QStringLiteral("INSERT INTO Amounts (je, sl) VALUES (?, ?)"),
             {Money::fromCents(Money::MaxCents - 100).toVariant(), Quantity::fromThousandths(decimal::MaxUnits).toVariant()});
    fdm->Run(QStringLiteral("UPDATE Amounts SET je = je + ?"), {Money::fromCents(100).toVariant()});
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT je FROM Amounts"))).cents(), Money::MaxCents);
    // The bound 0.01 and 0.001 are in range themselves, so it is the result computed in the
    // statement that gets refused. The stored amount must then still be the maximum.
    EXPECT_THROW(fdm->Run(QStringLiteral("UPDATE Amounts SET je = je + ?"), {Money::fromCents(1).toVariant()}), DbError);
    EXPECT_THROW(fdm->Run(QStringLiteral("UPDATE Amounts SET sl = sl + ?"), {Quantity::fromThousandths(1).toVariant()}), DbError);
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT je FROM Amounts"))).cents(), Money::MaxCents);
}
