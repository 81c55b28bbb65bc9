#include "booking/LineRefunds.h"
#include "support/DbFixture.h"

// The billing monitor replaces a period's charge lines: a refund never outlives the line it
// refunds, and a refund that belongs to another bill or another tag keeps its line.
class ChargeLineDiscardTest : public DbTest {
protected:
    void line(const QString& key, const QString& tag, const QString& mode, const QString& amount)
    {
        fdm->Run(QStringLiteral("INSERT INTO TLbxf (Pkid, fth, Time_mode, xfje, xfkFjf) VALUES (?, ?, ?, ?, 0)"),
                 {key, tag, mode.isEmpty() ? QVariant() : QVariant(mode), amount});
    }
    QStringList open()
    {
        QStringList keys;
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT Pkid, xfkFjf FROM TLbxf ORDER BY Pkid"));
        while (q.next()) keys << q.value(0).toString().trimmed() + u':' + q.value(1).toString();
        return keys;
    }
};
DB_TEST_SUITE(ChargeLineDiscardTest);

TEST_P(ChargeLineDiscardTest, ARefundGoesWithItsLineOrKeepsItWhereItBelongsToAnotherBill)
{
    line("L1", "A01", "JBSC", "60.00");   // refunded on its own tag: both go
    line("L1T", "A01", "", "-60.00");
    line("L2", "A01", "JBSC", "60.00");   // refunded on another tag: stays, out of the open lines
    line("L2T", "B02", "", "-60.00");
    line("L3", "A01", "JBSC", "60.00");   // its refund settled with another bill: stays
    fdm->Run(QStringLiteral("INSERT INTO lbxf (Pkid, fth, xfje, JZdh) VALUES ('L3T', 'C03', -60, 'Z1')"));
    line("L4", "A01", "JBSC", "60.00");   // never refunded: goes
    line("L5", "A01", "CS", "30.00");     // another charge: not selected

    DiscardChargeLines(*fdm, QStringLiteral("Time_mode = ? AND fth = ? AND xfkFjf = 0"), {"JBSC", "A01"});

    EXPECT_EQ(open(), (QStringList{"L2:1", "L2T:0", "L3:1", "L5:0"}));
}

// A line goes with its refunds only when no refund of it was settled: the refund that another
// station settles while the line's change looks for it is found, on the open side or the settled
// one, and keeps its line.
class RefundSettledMeanwhileTest : public ChargeLineDiscardTest {
protected:
    void SetUp() override
    {
        if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
        ChargeLineDiscardTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        line("L1", "A01", "JBSC", "60.00");
        line("L1T", "B02", "JBSC", "-60.00");  // refunded on another guest's tag
        cashier = openSecond();
    }
    void TearDown() override
    {
        cashier.reset();
        ChargeLineDiscardTest::TearDown();
    }
    // The other station settles the refund's tag right after the change's first look at the
    // refund's keys.
    void settleTheRefundAfterTheFirstLook()
    {
        fdm->SetAfterStatement([this, settled = false](const QString& sql) mutable {
            if (settled || !sql.contains(QStringLiteral("Pkid >= ?"))) return;
            settled = true;
            ASSERT_TRUE(cashier->Transaction([&] {
                cashier->Run(QStringLiteral("INSERT INTO lbxf (Pkid, fth, xfje, JZdh) VALUES ('L1T', 'B02', -60, 'Z1')"));
                cashier->Run(QStringLiteral("DELETE FROM TLbxf WHERE Pkid = 'L1T'"));
            }).ok);
        });
    }
    std::unique_ptr<TFdm> cashier;
};
DB_TEST_SUITE(RefundSettledMeanwhileTest);

TEST_P(RefundSettledMeanwhileTest, TheLinesDeletionIsRefused)
{
    settleTheRefundAfterTheFirstLook();
    LineDeletion result = LineDeletion::Done;
    ASSERT_TRUE(fdm->Transaction([&] {
        result = DeleteOpenLinesWithTheirRefunds(*fdm, {QStringLiteral("A01")}, QStringLiteral("fth = ?"), {"A01"});
    }).ok);
    fdm->SetAfterStatement({});
    EXPECT_EQ(result, LineDeletion::RefundElsewhere);
    EXPECT_EQ(open(), QStringList{"L1:0"});
}

TEST_P(RefundSettledMeanwhileTest, TheMonitorKeepsTheChargeLineOutOfThePeriod)
{
    settleTheRefundAfterTheFirstLook();
    ASSERT_TRUE(fdm->Transaction([&] {
        DiscardChargeLines(*fdm, QStringLiteral("Time_mode = ? AND fth = ? AND xfkFjf = 0"), {"JBSC", "A01"});
    }).ok);
    fdm->SetAfterStatement({});
    EXPECT_EQ(open(), QStringList{"L1:1"});
}
