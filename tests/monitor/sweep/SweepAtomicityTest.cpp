/*
 * Checks that a charge is all or nothing and is made once, even with several connections at work.
 * Tags are issued at 10:00 with a bath-fee rule in whole hours, then swept when the fee falls due;
 * a charge books lines, draws their keys from one series and moves the tag's yzsj on. The tests
 * break that move for one tag, sweep from two monitors, or let a cashier draw keys between sweeps.
 */
#include "../MonitorFixture.h"
#include "booking/LineId.h"
#include "sweep/TimedChargeSweep.h"
#include <QSet>
#include <thread>

namespace {

class SweepAtomicityTest : public MonitorTest {
protected:
    QStringList keys() const
    {
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT Pkid FROM TLbxf ORDER BY Pkid"));
        QStringList all;
        while (q.next()) all << q.value(0).toString();
        return all;
    }

    // Makes every move of a bath-fee clock fail inside the database.
    void failClockMoves()
    {
        // The trigger refuses updates of yzsj for B01 alone, so the other tags can still be
        // charged. Postgres needs the trigger's body as a function, created first.
        if (kind() == DbKind::Sqlite) {
            fdm->Run(QStringLiteral("CREATE TRIGGER no_move BEFORE UPDATE OF yzsj ON Sph "
                                    "WHEN NEW.Deskcode = 'B01' BEGIN SELECT RAISE(ABORT, 'injected'); END"));
        } else {
            fdm->Run(QStringLiteral("CREATE FUNCTION no_move() RETURNS trigger AS $$ BEGIN "
                                    "IF NEW.Deskcode = 'B01' THEN RAISE EXCEPTION 'injected'; END IF; RETURN NEW; END $$ "
                                    "LANGUAGE plpgsql"));
            fdm->Run(QStringLiteral("CREATE TRIGGER no_move BEFORE UPDATE OF yzsj ON Sph FOR EACH ROW EXECUTE FUNCTION no_move()"));
        }
    }
};

// B01 stands between two healthy tags, so C01's line shows that the sweep went on after the
// failure. The report stays ok and names the tag under failures.
TEST_P(SweepAtomicityTest, AFailedChargeLeavesNeitherLineNorClockMoveAndTheSweepGoesOn)
{
    for (const char* tag : {"A01", "B01", "C01"}) issue(QString::fromLatin1(tag), QStringLiteral("男宾"), at(1, "10:00:00"));
    failClockMoves();
    const QString before = seriesCode();

    const SweepReport report = sweepAt(at(1, "13:00:00"), bathFee(3, 0));
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.booked, 2);
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_TRUE(report.failures.first().contains(QStringLiteral("B01"))) << report.failures.first().toStdString();
    EXPECT_TRUE(linesOn(QStringLiteral("B01")).isEmpty());
    EXPECT_EQ(clock(QStringLiteral("B01"), "yzsj"), at(1, "10:00:00"));
    EXPECT_EQ(linesOn(QStringLiteral("A01")).size(), 1);
    EXPECT_EQ(linesOn(QStringLiteral("C01")).size(), 1);
    // The rolled-back charge gave its key back: the two lines hold the series' last two keys.
    EXPECT_EQ(keys().last(), seriesCode());
    // Proves that the series moved at all, so the match above is not just the old code.
    EXPECT_NE(seriesCode(), before);

    // The next sweep tries again.
    fdm->Run(QStringLiteral("DROP TRIGGER no_move") + (kind() == DbKind::Postgres ? QStringLiteral(" ON Sph") : QString()));
    // A01 and C01 have had their clocks moved on; B01 still stands at 10:00 and is the one tag
    // due.
    EXPECT_EQ(sweepAt(at(1, "13:00:01"), bathFee(3, 0)).booked, 1);
    EXPECT_EQ(linesOn(QStringLiteral("B01")).size(), 1);
}

// These tags get two lines each, so three make 6. The second monitor sweeps after the first has
// finished and must find the clocks already moved.
TEST_P(SweepAtomicityTest, TwoMonitorsOnTwoConnectionsChargeEachTagOnce)
{
    for (const char* tag : {"A01", "A02", "A03"}) issue(QString::fromLatin1(tag), QStringLiteral("双项"), at(1, "10:00:00"));
    std::unique_ptr<TFdm> second = openSecond();
    const TagRules rules = bathFee(3, 0);
    const int first = sweepAt(at(1, "13:00:00"), rules).booked;
    const int other = sweepAt(at(1, "13:00:00"), rules, second.get()).booked;
    EXPECT_EQ(first + other, 6);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(lineCount(), 6);
}

// How the two monitors share the 30 tags is open, so the sum is checked. A tag charged twice would
// also have its clock past 16:00, one step of three hours after 13:00.
TEST_P(SweepAtomicityTest, TwoMonitorsSweepingAtTheSameMomentChargeEachTagOnce)
{
    for (int i = 0; i < 30; ++i) issue(QStringLiteral("T%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("双项"), at(1, "10:00:00"));
    const TagRules rules = bathFee(3, 0);
    const std::array<int, 2> booked = twoMonitorsSweepAt(at(1, "13:00:00"), rules);
    EXPECT_EQ(booked[0] + booked[1], 60);
    EXPECT_EQ(lineCount(), 60);
    const QStringList all = keys();
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 60);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Sph WHERE yzsj = ?"), {at(1, "16:00:00")}).toInt(), 30);
}

// Three cashier lines alternate with two hourly sweeps over two tags, 3 + 4 = 7 keys. The cashier
// draws the key and inserts its line in one transaction.
TEST_P(SweepAtomicityTest, CashierAndMonitorDrawDistinctKeysFromTheOneSeries)
{
    for (const char* tag : {"A01", "A02"}) issue(QString::fromLatin1(tag), QStringLiteral("男宾"), at(1, "10:00:00"));
    std::unique_ptr<TFdm> cashier = openSecond();
    QStringList drawn;
    const auto cashierDraws = [&] {
        ASSERT_TRUE(cashier->Transaction([&] {
            ConsumptionLine line = ConsumptionLine::Booked();
            line.Pkid = DrawLineId(*cashier);
            line.fth = QStringLiteral("K01");
            InsertConsumptionLine(*cashier, line);
            drawn << line.Pkid;
        }).ok);
    };
    cashierDraws();
    sweepAt(at(1, "11:00:00"), bathFee(1, 0));
    cashierDraws();
    sweepAt(at(1, "12:00:00"), bathFee(1, 0));
    cashierDraws();

    const QStringList all = keys();
    EXPECT_EQ(all.size(), 7);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    EXPECT_EQ(all.last(), seriesCode());
}

DB_TEST_SUITE(SweepAtomicityTest);

}  // namespace
