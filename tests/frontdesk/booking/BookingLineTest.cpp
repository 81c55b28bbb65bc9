/*
 * Draws line ids from a numbered series and writes consumption lines to the database, then reads
 * both back. The series is the ZJXF row of Table_id, whose code holds the last id kept: DrawLineId
 * moves it on by one, DrawLineIds by a whole block, and KeepLineIdsUpTo sets it back to the last
 * key used. All draws belong inside a transaction. The insert tests set their own keys instead of
 * drawing them, so they do not depend on the series.
 */
#include "../BookingFixture.h"
#include "booking/LineId.h"
#include "schema/Tables.h"

namespace {

TEST(ConsumptionLineRecord, NamesEveryColumnOfTheLayoutInItsOrder)
{
    QStringList names;
    for (const auto& [name, value] : ConsumptionLine().columnValues()) names << name;
    // Both sides are ordered lists, so a column that is missing, added or swapped on one side
    // fails here.
    EXPECT_EQ(names, ConsumptionLineTable().columnNames());
}

class BookingLineTest : public BookingTest {};
DB_TEST_SUITE(BookingLineTest);

TEST_P(BookingLineTest, LineIdsRunThroughTheServerDay)
{
    const QString day = today();
    // An id is the day as yyMMdd followed by a number of at least four digits; yesterday's prefix
    // is taken from the server's clock.
    const QString yesterday = fdm->ServerNow().addDays(-1).toString(QStringLiteral("yyMMdd"));
    struct Case { QString lastKept; QStringList drawn; };
    const Case cases[] = {
        {QStringLiteral("0000000000"), {day + "0000", day + "0001"}},  // the day's first and next
        {yesterday + "0042", {day + "0000"}},                            // a new day starts again
        {day + "0009", {day + "0010", day + "0011"}},
        {day + "9999", {day + "10000"}},                                 // widened, never repeated
    };
    for (const Case& c : cases) {
        // Puts the series at a known last id, so a case does not depend on where the one before it
        // stopped.
        fdm->Run(QStringLiteral("UPDATE Table_id SET code = ? WHERE lb = 'ZJXF'"), {c.lastKept});
        QStringList drawn;
        ASSERT_TRUE(fdm->Transaction([&] {
            for (qsizetype i = 0; i < c.drawn.size(); ++i) drawn << DrawLineId(*fdm);
        }));
        EXPECT_EQ(drawn, c.drawn) << c.lastKept.toStdString();
        // The series keeps the last id drawn, not the next free one: after drawing 0010 and 0011
        // it stands at 0011.
        EXPECT_EQ(seriesCode(), c.drawn.constLast());
    }
}

TEST_P(BookingLineTest, ABlockOfLineIdsRunsOnFromTheSeriesAndGivesBackTheKeysNotUsed)
{
    const QString day = today();
    const QString yesterday = fdm->ServerNow().addDays(-1).toString(QStringLiteral("yyMMdd"));
    struct Case { QString lastKept; QStringList block; };
    const Case cases[] = {
        {QStringLiteral("0000000000"), {day + "0000", day + "0001", day + "0002"}},
        {yesterday + "0042", {day + "0000", day + "0001", day + "0002"}},
        {day + "9998", {day + "9999", day + "10000", day + "10001"}},
    };
    for (const Case& c : cases) {
        fdm->Run(QStringLiteral("UPDATE Table_id SET code = ? WHERE lb = 'ZJXF'"), {c.lastKept});
        QStringList block;
        ASSERT_TRUE(fdm->Transaction([&] { block = DrawLineIds(*fdm, 3); }));
        // From 9998 a block of three crosses the four-digit limit inside the block: 9999, 10000,
        // 10001.
        EXPECT_EQ(block, c.block) << c.lastKept.toStdString();
        // A block moves the series to its last id at once, whether or not the caller uses all the
        // keys.
        EXPECT_EQ(seriesCode(), c.block.constLast());
    }

    // Single draws and a block given back in part share one series, in one transaction and after it.
    fdm->Run(QStringLiteral("UPDATE Table_id SET code = ? WHERE lb = 'ZJXF'"), {day + "0009"});
    QStringList drawn;
    ASSERT_TRUE(fdm->Transaction([&] {
        // Starting from 0009, this draw gives 0010; the block after it takes 0011 to 0013 and
        // leaves the series at 0013.
        drawn << DrawLineId(*fdm);
        const QStringList block = DrawLineIds(*fdm, 3);
        drawn << block.first();
        // Sets the series back to 0011, the one key of the block in use. The next draw then gives
        // 0012; without this step it would give 0014.
        KeepLineIdsUpTo(*fdm, block.first());
        drawn << DrawLineId(*fdm);
    }));
    // A second transaction goes on from the committed 0012. The chained << runs from left to
    // right, so the single draw gets 0013 and the block of one gets 0014.
    ASSERT_TRUE(fdm->Transaction([&] { drawn << DrawLineId(*fdm) << DrawLineIds(*fdm, 1); }));
    EXPECT_EQ(drawn, QStringList({day + "0010", day + "0011", day + "0012", day + "0013", day + "0014"}));
    EXPECT_EQ(seriesCode(), day + "0014");
    EXPECT_THROW(DrawLineIds(*fdm, 2), DbError);
}

TEST_P(BookingLineTest, LineIdsAreDrawnOnlyInsideATransactionAndNeedTheSeries)
{
    EXPECT_THROW(DrawLineId(*fdm), DbError);
    fdm->Run(QStringLiteral("DELETE FROM Table_id"));
    // Inside Transaction the error does not reach the caller as an exception: it comes back as a
    // result with ok false and a message that names the series.
    const TxResult tx = fdm->Transaction([&] { DrawLineId(*fdm); });
    EXPECT_FALSE(tx.ok);
    EXPECT_TRUE(tx.error.contains("ZJXF"));
}

TEST_P(BookingLineTest, ALineGoesInAndComesBackColumnForColumn)
{
    // Booked() fills in the defaults checked further down though nothing here sets them, such as
    // khbh, khxm, jbbc, zdsp and the ratio dzbl.
    ConsumptionLine line = ConsumptionLine::Booked();
    line.Pkid = QStringLiteral(" 2401010007 ");
    line.fth = QStringLiteral("A01");
    line.xmbm = QStringLiteral("YL01");
    line.xmmc = QStringLiteral("可乐");
    line.xsdj = Money::fromString(QStringLiteral("6.5"));
    line.dqdj = Money::fromCents(550);
    line.xssl = Quantity::fromString(QStringLiteral("1.25"));
    // 5.50 x 1.25 is 6.875, entered here as 6.88; the amount is expected back as given.
    line.xfje = Money::fromCents(688);
    line.xfsj = QDateTime(QDate(2024, 1, 1), QTime(13, 45, 10));
    line.xfdz = true;
    line.Time_fee = 2;
    line.Time_mode = QStringLiteral("JBSC");
    InsertConsumptionLine(*fdm, line);

    const QList<ConsumptionLine> back = linesOn(QStringLiteral("A01"));
    ASSERT_EQ(back.size(), 1);
    const ConsumptionLine& b = back.first();
    EXPECT_EQ(b.Pkid, "2401010007");  // stored trimmed
    EXPECT_EQ(b.xmmc, "可乐");
    EXPECT_EQ(b.xsdj, Money::fromCents(650));
    EXPECT_EQ(b.dqdj, Money::fromCents(550));
    EXPECT_EQ(b.xssl, Quantity::fromThousandths(1250));
    EXPECT_EQ(b.xfje, Money::fromCents(688));
    EXPECT_EQ(b.xfsj, line.xfsj);
    EXPECT_TRUE(b.xfdz);
    EXPECT_FALSE(b.xfjb);
    EXPECT_EQ(b.Time_fee, 2);
    EXPECT_EQ(b.Time_mode, "JBSC");
    // Compared by value, so the number of decimals in the text that comes back does not matter.
    EXPECT_EQ(Money::fromString(b.dzbl), Money::fromYuan(1));
    EXPECT_EQ(b.khbh, "0000000000");
    EXPECT_EQ(b.khxm, "普通宾客");
    EXPECT_EQ(b.jbbc, "*");
    EXPECT_EQ(b.zdsp, "*");
    EXPECT_EQ(b.JZdh, "");
    // Columns the line does not name stay NULL or take their defaults.
    EXPECT_TRUE(b.jsgh.isNull());
    EXPECT_FALSE(b.jzsj.isValid());
    EXPECT_EQ(b.Time_md, 0);
    EXPECT_FALSE(b.xfkFjf);

    EXPECT_THROW(InsertConsumptionLine(*fdm, line), DbError);  // the key is unique
    // The third argument names the target table; text that is more than a table name must end in a
    // DbError.
    EXPECT_THROW(InsertConsumptionLine(*fdm, line, QStringLiteral("TLbxf; DROP TABLE Sph")), DbError);
}

// Many lines go in a few statements of several rows; a line that names other columns breaks a
// run, and every line still comes back with its own values.
TEST_P(BookingLineTest, ManyLinesGoInTogetherEachWithItsOwnColumns)
{
    QList<ConsumptionLine> lines;
    for (int i = 0; i < 45; ++i) {
        ConsumptionLine line = ConsumptionLine::Booked();
        // The last two digits of the key are the line's index, 2401017000 to 2401017044, which
        // lets the check below find the line a row came from.
        line.Pkid = QStringLiteral("24010170%1").arg(i, 2, 10, QLatin1Char('0'));
        line.fth = QStringLiteral("A01");
        line.xmbm = QStringLiteral("YL01");
        line.xfje = Money::fromCents(100 + i);
        line.xfsj = QDateTime(QDate(2024, 1, 1), QTime(13, 0)).addSecs(i);
        // Setting jsgh splits the list into five runs: 0 to 8, 9 and 10 together, 11 to 39, 40
        // alone, and 41 to 44. That covers a run of several lines, a run of one, and the return to
        // the usual columns after each.
        if (i == 9 || i == 10 || i == 40) line.jsgh = QStringLiteral("J%1").arg(i);  // another column set
        lines << line;
    }
    InsertConsumptionLines(*fdm, lines);

    const QList<ConsumptionLine> back = linesOn(QStringLiteral("A01"));
    ASSERT_EQ(back.size(), lines.size());
    for (const ConsumptionLine& b : back) {
        // The index comes from the key, so the check does not depend on the order in which the
        // rows are read.
        const int i = b.Pkid.right(2).toInt();
        EXPECT_EQ(b.xfje, Money::fromCents(100 + i)) << i;
        EXPECT_EQ(b.xfsj, lines[i].xfsj) << i;
        EXPECT_EQ(b.jsgh, lines[i].jsgh.isNull() ? QString() : lines[i].jsgh) << i;
    }
    const int before = lineCount();
    lines = {lines.first()};
    // 99 lies outside the 00 to 44 already stored, so the first copy would go in by itself and the
    // second is the one that collides.
    lines.first().Pkid = QStringLiteral("2401017099");
    lines << lines.first();  // the second copy breaks the key: neither goes in
    EXPECT_FALSE(fdm->Transaction([&] { InsertConsumptionLines(*fdm, lines); }).ok);
    EXPECT_EQ(lineCount(), before);
}

}  // namespace
