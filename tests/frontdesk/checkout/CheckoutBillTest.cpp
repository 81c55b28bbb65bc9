/*
 * Checks how a group's open lines become a bill and how that bill reaches the scratch table
 * LsAdmin. BuildBill prices the lines by a discount scheme, sets gifts and the count card apart,
 * rounds the amount due and then takes off the deposit. WriteBillScratchIfCurrent copies the bill
 * to LsAdmin, provided the group's lines are still the ones it shows. Through all of this, total
 * less discount, gifts and count card amount must equal receivable. The rounding and line pricing
 * rules are also tested without a database, and the last test covers which schemes are offered on
 * a day.
 */
#include "../CheckoutFixture.h"
#include "checkout/BillPricing.h"
#include "checkout/DiscountSchemes.h"
#include "support/SqliteStatements.h"

namespace {

// Amounts are given as decimal text, so no floating-point literal enters the tables below.
Money m(const char* text) { return Money::fromString(QString::fromUtf8(text)); }

TEST(CheckoutDueRounding, RoundsToTheUnitAndDirectionOfTheSetting)
{
    // The decimals in digits give the unit: "0" is whole yuan, "0.0" tenths, while "0.00" or
    // nothing keeps the cents. Mode "+" goes up, "-" goes down, and "" or "45" goes to the nearest
    // with halves up, so 123.45 in tenths becomes 123.50. These directions hold for positive
    // amounts; a negative one is cut towards zero in each mode.
    struct Case { const char *digits, *mode, *amount, *due; };
    const Case cases[] = {
        {"0", "+", "123.45", "124.00"},   {"0", "-", "123.45", "123.00"},   {"0.0", "+", "123.45", "123.50"},
        {"0.0", "-", "123.45", "123.40"}, {"0.0", "+", "123.40", "123.40"}, {"0.0", "45", "123.45", "123.50"},
        {"0", "", "123.45", "123.00"},    {"0", "", "123.50", "124.00"},
        // Whole yuan rounds the amount itself, not its tenths.
        {"0", "+", "123.04", "124.00"},   {"0", "+", "123.96", "124.00"},   {"0", "-", "123.96", "123.00"},
        {"0.00", "+", "123.45", "123.45"}, {"", "-", "123.45", "123.45"},   {"0", "+", "0.00", "0.00"},
        {"0", "-", "-12.50", "-12.00"},
        // A negative amount due is handed back: never rounded away from zero.
        {"0", "+", "-12.30", "-12.00"},   {"0.0", "+", "-12.34", "-12.30"}, {"0", "", "-12.50", "-12.00"},
        {"0", "", "-12.60", "-12.00"},    {"0.0", "", "-12.35", "-12.30"},  {"0.0", "-", "-12.39", "-12.30"},
        {"0", "+", "-12.00", "-12.00"},
    };
    for (const Case& c : cases) {
        const DueRounding rounding{QString::fromUtf8(c.digits), QString::fromUtf8(c.mode)};
        EXPECT_EQ(rounding.apply(m(c.amount)), m(c.due)) << c.digits << " " << c.mode << " " << c.amount;
    }
}

TEST(CheckoutPricing, RatioAndMemberPriceEntriesRepriceTheLine)
{
    // An entry of kind 折 multiplies the list price by its ratio: 38.00 x 0.85 = 32.30, and 1.5 of
    // them cost 48.45. An entry of kind 价 sets the member price and derives the ratio from it:
    // 30.00 / 38.00 = 0.789474. With a list price of zero there is nothing to divide by, hence the
    // fixed ratio.
    struct Case { const char *kind, *ratio, *memberPrice, *listPrice, *quantity, *dzbl, *dqdj, *xfje; };
    const Case cases[] = {
        {"折", "0.85", "0", "38.00", "1.5", "0.850000", "32.30", "48.45"},
        {"折", "0.333", "0", "3.33", "3", "0.333000", "1.11", "3.33"},  // 3 x 0.333 x 3.33 = 3.32667
        {"价", "0", "30.00", "38.00", "2", "0.789474", "30.00", "60.00"},
        {"价", "0", "12.00", "0.00", "1", "1", "12.00", "12.00"},      // nothing listed: ratio 1
        {"折", "0.5", "0", "6.00", "-1", "0.500000", "3.00", "-3.00"},  // a refund line too
    };
    for (const Case& c : cases) {
        ConsumptionLine line = ConsumptionLine::Booked();
        line.xsdj = line.dqdj = m(c.listPrice);
        line.xssl = Quantity::fromString(QString::fromUtf8(c.quantity));
        // The line starts at its list value, as a booking without a discount would; PriceLine has
        // to replace this amount along with the price.
        line.xfje = *line.xsdj * *line.xssl;
        // The ratio is read with six decimals, the same precision dzbl shows: 0.85 comes out as
        // 0.850000.
        DiscountEntry entry{QString::fromUtf8(c.kind), decimal::scaledFromVariant(QString::fromUtf8(c.ratio), 6),
                            m(c.memberPrice)};
        PriceLine(line, entry);
        // Compared as text, so the form counts too: a worked-out ratio has six decimals, while the
        // line without a list price must read exactly 1.
        EXPECT_EQ(line.dzbl, QString::fromUtf8(c.dzbl)) << c.kind << c.listPrice;
        EXPECT_EQ(line.dzzt, QString::fromUtf8(c.kind));
        EXPECT_EQ(line.dqdj, m(c.dqdj)) << c.kind << c.listPrice;
        EXPECT_EQ(line.xfje, m(c.xfje)) << c.kind << c.listPrice;
    }
}

TEST(CheckoutPricing, NoRoundingRuleLeavesTheAmountToTheCent)
{
    EXPECT_EQ(DueRounding().apply(m("7.77")), m("7.77"));
}

class CheckoutBillTest : public CheckoutTest {};
DB_TEST_SUITE(CheckoutBillTest);

TEST_P(CheckoutBillTest, RoundingIsReadFromTheParameter)
{
    // Without the JZYSJE row the unit falls back to 0.00, which leaves the cents alone.
    EXPECT_EQ(DueRounding::Read(*fdm).digits, "0.00");  // no row
    // The mode and the digits are stored with blanks around them and must be read without them, or
    // neither would match a known setting.
    setParameter(QStringLiteral("JZYSJE"), 0, QStringLiteral("- "), QStringLiteral(" 0"));
    const DueRounding read = DueRounding::Read(*fdm);
    EXPECT_EQ(read.digits, "0");
    EXPECT_EQ(read.mode, "-");
}

TEST_P(CheckoutBillTest, SchemePricesOnlyItsItemsAndTheFiguresAddUp)
{
    // The arguments are tag, group, item, list price and quantity, with an optional gift flag at
    // the end. Tag G2 belongs to group G1 here, so its lines land on the same bill.
    addLine("G1", "G1", "MP01", "38.00", "1");
    addLine("G2", "G1", "YL01", "6.00", "2");
    addLine("G2", "G1", "YL02", "3.33", "1", true);   // gift: the scheme leaves it as booked, counted at list value
    addLine("G1", "G1", "MP02", "5.50", "-1");       // refund, no entry: keeps its prices
    addLine("A01", "A01", "YL01", "6.00", "5");      // another group
    addScheme("S1", "NORMAL", true, false, 0, 0);
    addEntry("S1", "MP01", "价", "0", "30.00");
    addEntry("S1", "YL01", "折", "0.5", "0");
    addEntry("S1", "YL02", "折", "0.5", "0");

    struct Case { QString scheme; const char *total, *discount, *gifts, *receivable; };
    // The total is at list prices: 38.00 + 12.00 + 3.33 - 5.50 = 47.83. Under S1 the ticket drops
    // by 8.00 and the two drinks by 6.00, which makes the discount 14.00; 47.83 - 14.00 - 3.33
    // leaves 30.50.
    const Case cases[] = {
        {QString(), "47.83", "0.00", "3.33", "44.50"},
        {QStringLiteral("S1"), "47.83", "14.00", "3.33", "30.50"},
    };
    for (const Case& c : cases) {
        const CheckoutBill bill = BuildBill(*fdm, request(QStringLiteral("G1"), c.scheme));
        EXPECT_EQ(bill.total, m(c.total)) << c.scheme.toStdString();
        EXPECT_EQ(bill.discount, m(c.discount));
        EXPECT_EQ(bill.gifts, m(c.gifts));
        EXPECT_EQ(bill.receivable, m(c.receivable));
        EXPECT_EQ(bill.balance, bill.receivable);
        EXPECT_EQ(bill.lines.size(), 4);
        // Written for the slips, the scratch table holds the priced bill.
        ASSERT_TRUE(WriteBillScratchIfCurrent(*fdm, QString::fromLatin1(Scratch), QStringLiteral("G1"), bill));
        // Gift rows carry xmzs = 1 and keep their amount, so they have to be left out for the sum
        // to match what is due.
        EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT SUM(xfje) FROM LsAdmin WHERE xmzs = 0"))),
                  bill.receivable);
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM LsAdmin")).toInt(), 4);
    }
    // The open lines keep their booked prices.
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT SUM(xfje) FROM TLbxf WHERE xfhb = 'G1'"))), m("47.83"));

    const CheckoutBill priced = BuildBill(*fdm, request(QStringLiteral("G1"), QStringLiteral("S1")));
    ASSERT_EQ(priced.categories.size(), 2);
    EXPECT_EQ(priced.categories[0].name, "门票");
    EXPECT_EQ(priced.categories[0].amount, m("24.50"));   // 30 - 5.50
    EXPECT_EQ(priced.categories[0].discount, m("8.00"));
    EXPECT_EQ(priced.categories[1].name, "饮料");
    // Two drinks and the gift make 3. A category counts gifts in both quantity and amount, so the
    // categories add up to 24.50 + 9.33 = 33.83, which is the receivable 30.50 plus the gift's
    // 3.33.
    EXPECT_EQ(priced.categories[1].quantity, Quantity::fromInt(3));
    EXPECT_EQ(priced.categories[1].amount, m("9.33"));  // 6.00 + the gift as booked
    // LsAdmin still holds the loop's last bill, priced by S1. The gift stays at 3.33 although S1
    // has an entry of 0.5 for its item.
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT xfje FROM LsAdmin WHERE xmzs = 1"))), m("3.33"));
}

// More repriced lines than one statement writes, then the same lines priced by another scheme
// and by none: each line of the scratch carries the prices of the bill just built, none left over
// from the one before.
TEST_P(CheckoutBillTest, TheScratchHoldsTheBillJustPricedWhateverItsSize)
{
    // 70 rounds of two lines give 140 lines: S1 has entries for both items and reprices them all,
    // S2 reprices the 70 drinks.
    for (int i = 0; i < 70; ++i) {
        addLine("G1", "G1", "MP01", "38.00", "1");
        addLine("G2", "G1", "YL01", "6.00", "1");
    }
    addScheme("S1", "NORMAL", true, false, 0, 0);
    addEntry("S1", "MP01", "价", "0", "30.00");
    addEntry("S1", "YL01", "折", "0.5", "0");
    addScheme("S2", "NORMAL", true, false, 0, 0);
    addEntry("S2", "YL01", "折", "0.8", "0");
    struct Case { QString scheme; qsizetype repriced; const char *mp01, *yl01; };
    // The order matters: each scheme reprices fewer lines than the one before. A price left over
    // from S1 would show under S2 as 30.00 on MP01, where 38.00 is due.
    const Case cases[] = {{QStringLiteral("S1"), 140, "30.00", "3.00"},
                          {QStringLiteral("S2"), 70, "38.00", "4.80"},
                          {QString(), 0, "38.00", "6.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme.toStdString());
        const CheckoutBill bill = BuildBill(*fdm, request(QStringLiteral("G1"), c.scheme));
        EXPECT_EQ(bill.repriced.size(), c.repriced);
        ASSERT_TRUE(WriteBillScratchIfCurrent(*fdm, QString::fromLatin1(Scratch), QStringLiteral("G1"), bill));
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM LsAdmin")).toInt(), 140);
        EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT SUM(xfje) FROM LsAdmin"))), bill.receivable);
        for (const auto& [item, price] : {std::pair{"MP01", c.mp01}, std::pair{"YL01", c.yl01}}) {
            // When the lowest and the highest price are the same, all 70 rows of the item carry
            // that price; a single stale row would pull the two apart.
            QSqlQuery q = fdm->Run(QStringLiteral("SELECT MIN(dqdj), MAX(dqdj) FROM LsAdmin WHERE xmbm = ?"),
                                   {QString::fromLatin1(item)});
            ASSERT_TRUE(q.next());
            EXPECT_EQ(Money::fromVariant(q.value(0)), m(price)) << item;
            EXPECT_EQ(Money::fromVariant(q.value(1)), m(price)) << item;
        }
    }
}

// The repriced lines' keyed table is made by the connection's first repriced bill: a later one
// only empties it and writes its lines (seen on SQLite, which runs the statements a server would).
TEST_P(CheckoutBillTest, ARepricedBillAfterTheFirstMakesNoTable)
{
    addLine("G1", "G1", "MP01", "38.00", "1");
    addLine("G2", "G1", "YL01", "6.00", "1");
    addScheme("S1", "NORMAL", true, false, 0, 0);
    addEntry("S1", "MP01", "价", "0", "30.00");
    const CheckoutBill bill = BuildBill(*fdm, request(QStringLiteral("G1"), QStringLiteral("S1")));
    ASSERT_EQ(bill.repriced.size(), 1);
    // The first write happens before the trace starts, so the tables it makes are not recorded.
    ASSERT_TRUE(WriteBillScratchIfCurrent(*fdm, QString::fromLatin1(Scratch), QStringLiteral("G1"), bill));
    QStringList made;
    {
        // For SQLITE_TRACE_STMT the last argument points to the text of the statement. The trace
        // lives until the end of this block and so covers the second write alone.
        const SqliteTrace trace(*fdm, SQLITE_TRACE_STMT, [&](unsigned, void*, void* sql) {
            const QString text = QString::fromUtf8(static_cast<const char*>(sql)).trimmed();
            if (text.startsWith(u"CREATE", Qt::CaseInsensitive)) made << text;
        });
        ASSERT_TRUE(WriteBillScratchIfCurrent(*fdm, QString::fromLatin1(Scratch), QStringLiteral("G1"), bill));
    }
    EXPECT_EQ(made, QStringList());
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT SUM(xfje) FROM LsAdmin"))), bill.receivable);
}

// A line's list value is rounded as its amount is: 1.5 x 0.33 lists 0.50 and is charged 0.50.
TEST_P(CheckoutBillTest, TheFiguresAddUpToTheCent)
{
    addLine("G1", "G1", "MP01", "103.00", "1");
    addLine("G2", "G1", "YL01", "0.33", "1.5");
    const CheckoutBill bill = BuildBill(*fdm, request());
    EXPECT_EQ(bill.total, m("103.50"));
    EXPECT_EQ(bill.discount, m("0.00"));
    EXPECT_EQ(bill.receivable, m("103.50"));
    // The rule that ties the figures together: whatever is listed but not charged must appear as
    // discount, gift or count card amount, to the cent.
    EXPECT_EQ(bill.total - bill.discount - bill.gifts - bill.countCardAmount, bill.receivable);

    addLine("G2", "G1", "YL02", "0.33", "1.5", true);  // a gift of the same
    addLine("G2", "G1", "MP02", "0.33", "-1.5");       // and a refund
    const CheckoutBill more = BuildBill(*fdm, request());
    // The gift adds 0.50 to the total and the refund takes 0.50 off, so the total stays at 103.50.
    // The gift is then taken off once more as a gift, which leaves 103.00 to pay.
    EXPECT_EQ(more.total, m("103.50"));
    EXPECT_EQ(more.gifts, m("0.50"));
    EXPECT_EQ(more.discount, m("0.00"));
    EXPECT_EQ(more.receivable, m("103.00"));
    EXPECT_EQ(more.total - more.discount - more.gifts - more.countCardAmount, more.receivable);

    // A negative bill (refunds above the lines) under "+" rounding is handed back cut, not rounded up.
    fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
    // The earlier lines are gone, so this single negative price makes the whole bill negative.
    addLine("G1", "G1", "MP01", "-12.30", "1");
    setParameter(QStringLiteral("JZYSJE"), 0, QStringLiteral("+"), QStringLiteral("0"));
    BillRequest r = request();
    r.rounding = DueRounding::Read(*fdm);
    const CheckoutBill refund = BuildBill(*fdm, r);
    EXPECT_EQ(refund.receivable, m("-12.00"));
    // The lines come to -12.30 and the amount due is -12.00. The 0.30 cut off by rounding must
    // therefore be carried by one of the figures on the left, or the bill would not add up.
    EXPECT_EQ(refund.total - refund.discount - refund.gifts - refund.countCardAmount, refund.receivable);
}

// Each line's list value is rounded to the cent once, then the cents are added: lines whose values
// lie between two cents make a total apart from the rounded sum of the exact values (1.5 x 0.33
// twice lists 1.00, not 0.99), and the bill shows the lines' cents.
TEST_P(CheckoutBillTest, EachLineCountsItsOwnCents)
{
    struct Line {
        const char* price;
        const char* quantity;
        bool gift;
    };
    struct Case {
        std::vector<Line> lines;
        const char* total;
        const char* gifts;
    };
    // In the third case each line is 2.00 x 0.333 = 0.666, rounded to 0.67, and three of them make
    // 2.01. In the last, two refunds of 0.495 round to 0.50 each, so 6.00 - 1.00 gives 5.00.
    const Case cases[] = {
        {{{"0.33", "1.5", false}, {"0.33", "1.5", false}}, "1.00", "0.00"},          // exact sum 0.99
        {{{"0.33", "1.5", false}, {"0.33", "1.5", false}, {"0.33", "1.5", false}}, "1.50", "0.00"},  // 1.485
        {{{"2.00", "0.333", false}, {"2.00", "0.333", false}, {"2.00", "0.333", false}}, "2.01", "0.00"},  // 1.998
        {{{"0.33", "1.5", true}, {"0.33", "1.5", true}, {"6.00", "1", false}}, "7.00", "1.00"},  // gifts 0.99
        {{{"0.33", "-1.5", false}, {"0.33", "-1.5", false}, {"6.00", "1", false}}, "5.00", "0.00"},  // refunds -0.99
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // All cases book on the same tag, so the lines of the one before must go first.
        fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
        for (const Line& line : c.lines) addLine("G1", "G1", "YL01", line.price, line.quantity, line.gift);
        const CheckoutBill bill = BuildBill(*fdm, request());
        EXPECT_EQ(bill.total, m(c.total));
        EXPECT_EQ(bill.gifts, m(c.gifts));
        // Works the total out again from the bill's own lines: each product is rounded to the cent
        // before it is added, so the sum can be set against bill.total.
        Money lineCents;
        for (const ConsumptionLine& line : bill.lines)
            lineCents += (*line.xsdj * *line.xssl);
        EXPECT_EQ(bill.total, lineCents);
        EXPECT_EQ(bill.total - bill.discount - bill.gifts - bill.countCardAmount, bill.receivable);
    }
}

TEST_P(CheckoutBillTest, DepositTagsAndNotes)
{
    addLine("G1", "G1", "MP01", "38.00", "1");
    issue("C01", "G1", "02");  // another area: unlisted, its lines billed
    addLine("C01", "G1", "YL01", "6.00", "1");
    fdm->Run(QStringLiteral("UPDATE Sph SET sptip = ?, Remark = ? WHERE Deskcode = 'G1'"), {QStringLiteral(" 醒酒 "), QStringLiteral("r")});
    fdm->Run(QStringLiteral("UPDATE Sph SET sptip = ? WHERE Deskcode = 'G2'"), {QStringLiteral("叫醒")});
    // The last argument is the bill that settled the deposit, and * marks one still open. Only
    // open deposits of the group's tags lower the balance.
    addDeposit("D1", "G2", "100.00", "*");
    addDeposit("D2", "G1", "20.00", "2405010001");  // settled: not counted
    setParameter(QStringLiteral("JZYSJE"), 0, QStringLiteral("+"), QStringLiteral("0"));

    BillRequest r = request();
    r.rounding = DueRounding::Read(*fdm);
    const CheckoutBill bill = BuildBill(*fdm, r);
    // Each tag code stands between its own pair of bars, so |G1| can be looked up without also
    // matching a longer code that begins with G1.
    EXPECT_EQ(bill.tagCodes, "|G1||G2|");
    ASSERT_EQ(bill.tags.size(), 2);
    EXPECT_EQ(bill.tags[0].remark, "r");
    // A note is the tag, the word 提示 and the tag's sptip text without outer blanks. The Remark of
    // G1 shows up in its tag entry and not among the notes.
    EXPECT_EQ(bill.notes, QStringList({QStringLiteral("G1提示:醒酒"), QStringLiteral("G2提示:叫醒")}));
    EXPECT_EQ(bill.lines.size(), 2);
    // 38.00 and the 6.00 of the unlisted tag C01. The sum is already in whole yuan, so the
    // rounding changes nothing, and 44.00 - 100.00 gives the balance of -56.00.
    EXPECT_EQ(bill.receivable, m("44.00"));
    EXPECT_EQ(bill.deposit, m("100.00"));
    EXPECT_EQ(bill.balance, m("-56.00"));  // rounded before the deposit; may be negative

    const CheckoutBill empty = BuildBill(*fdm, request(QStringLiteral("A01")));
    EXPECT_TRUE(empty.lines.isEmpty());
    EXPECT_EQ(empty.total, Money());
    EXPECT_EQ(empty.balance, Money());
    // This is the first write in this test. A bill without lines must still make the table, or the
    // count below would fail instead of reading 0.
    ASSERT_TRUE(WriteBillScratchIfCurrent(*fdm, QString::fromLatin1(Scratch), QStringLiteral("A01"), empty));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM LsAdmin")).toInt(), 0);
}

// Lines, items, tags, deposits, the count card's limit and the scheme's entries come in one
// statement: one round trip to the server, and all of them read at one moment.
TEST_P(CheckoutBillTest, TheBillIsReadInOneStatementWhateverItHolds)
{
    addLine("G1", "G1", "MP01", "38.00", "1");
    addLine("G2", "G1", "MP03", "2.00", "3");  // count-billed
    fdm->Run(QStringLiteral("UPDATE Sph SET sptip = ? WHERE Deskcode = 'G2'"), {QStringLiteral("叫醒")});
    addDeposit("D1", "G2", "10.00", "*");
    setParameter(QStringLiteral("USEYZK"), 5);
    addScheme("S1", "NORMAL", true, false, 0, 0);
    addEntry("S1", "MP01", "价", "0", "30.00");
    // The request touches each source at once: two tags, a note, an open deposit, a scheme entry
    // and a member card whose 9 uses and daily limit of 5 both cover the 3 needed.
    BillRequest r = request(QStringLiteral("G1"), QStringLiteral("S1"));
    r.memberId = QStringLiteral("M1");
    r.cardUsesLeft = 9;

    // Created after the set-up and right before BuildBill, so that the statements which booked the
    // lines are not counted.
    const SqliteStatements statements(*fdm);
    const CheckoutBill bill = BuildBill(*fdm, r);
    // Where the statements cannot be counted, the test still checks the figures below.
    if (statements.counts()) {
        EXPECT_EQ(statements.value(), 1);
    }
    EXPECT_EQ(bill.lines.size(), 2);
    EXPECT_EQ(bill.tagCodes, "|G1||G2|");
    EXPECT_EQ(bill.notes, QStringList{QStringLiteral("G2提示:叫醒")});
    EXPECT_EQ(bill.deposit, m("10.00"));
    ASSERT_EQ(bill.repriced.size(), 1);
    EXPECT_EQ(bill.repriced[0].dqdj, m("30.00"));
    EXPECT_EQ(bill.countCardUses, 3);
    EXPECT_EQ(bill.countCardAmount, m("6.00"));
    // The ticket at its member price is 30.00 and the three count-billed items come to 6.00, which
    // the card pays in full.
    EXPECT_EQ(bill.receivable, m("30.00"));
}

TEST_P(CheckoutBillTest, TwoScratchBillsOfOneOperatorNeverMeet)
{
    addLine("G1", "G1", "MP01", "38.00", "1");
    addLine("G2", "G1", "YL01", "6.00", "2");
    issue("A01", "A01");
    addLine("A01", "A01", "YL02", "3.33", "1");
    auto second = openSecond();  // the same operator at another station
    ASSERT_TRUE(second);
    // Lists the scratch rows as tag/group in tag order, trimmed, as seen through the given
    // station's connection.
    auto scratchTags = [](TFdm& station) {
        QStringList tags;
        QSqlQuery q = station.Run(QStringLiteral("SELECT fth, xfhb FROM LsAdmin ORDER BY fth"));
        while (q.next()) tags << q.value(0).toString().trimmed() + u'/' + q.value(1).toString().trimmed();
        return tags;
    };
    // Builds and writes a bill on one station. It uses EXPECT because GoogleTest's ASSERT macros
    // return without a value and so do not compile in a function that returns one.
    const auto printed = [this](TFdm& station, const QString& group) {
        const CheckoutBill bill = BuildBill(station, request(group));
        EXPECT_TRUE(WriteBillScratchIfCurrent(station, QString::fromLatin1(Scratch), group, bill));
        return bill;
    };
    // In turn, twice: the second bill of each station replaces its first.
    for (int round = 1; round <= 2; ++round) {
        // Both stations write before either is read. If they shared one LsAdmin, the first would
        // now show A01, the bill of the second.
        printed(*fdm, QStringLiteral("G1"));
        printed(*second, QStringLiteral("A01"));
        EXPECT_EQ(scratchTags(*fdm), QStringList({"G1/G1", "G2/G1"})) << round;
        EXPECT_EQ(scratchTags(*second), QStringList{"A01/A01"}) << round;
    }
    // Another action of the operator made the table with other columns in between.
    second->CreateScratchTable(QString::fromLatin1(Scratch), QStringLiteral("Fth %1").arg(second->Dialect().text(20)));
    const CheckoutBill bill = printed(*second, QStringLiteral("G1"));
    EXPECT_EQ(scratchTags(*second), QStringList({"G1/G1", "G2/G1"}));
    EXPECT_EQ(Money::fromVariant(second->Scalar(QStringLiteral("SELECT SUM(xfje) FROM LsAdmin"))), bill.receivable);
    // The groups change places, so each station ends with the bill the other one held before.
    printed(*fdm, QStringLiteral("A01"));
    EXPECT_EQ(scratchTags(*fdm), QStringList{"A01/A01"});
}

// A bill written to the scratch table by a change that was then undone: the table of other
// columns it replaced is back, and the next bill makes its own again.
TEST_P(CheckoutBillTest, AScratchBillOfAnUndoneChangeLeavesTheTableAsItWas)
{
    addLine("G1", "G1", "MP01", "38.00", "1");
    const QString scratch = QString::fromLatin1(Scratch);
    fdm->CreateScratchTable(scratch, QStringLiteral("Fth %1").arg(fdm->Dialect().text(20)));  // the shoe slips'
    // This row identifies the old table: the bill below has a line on G1 and none on A01.
    fdm->Run(QStringLiteral("INSERT INTO LsAdmin (Fth) VALUES ('A01')"));
    const CheckoutBill bill = BuildBill(*fdm, request());
    const TxResult undone = fdm->Transaction([&] {
        // WriteBillScratch is used here because the write has to be part of the transaction that
        // is undone.
        WriteBillScratch(*fdm, scratch, QStringLiteral("G1"), bill);
        // A DbError thrown in the body makes Transaction roll back and return ok false, which
        // undoes the table change as well.
        throw DbError(QStringLiteral("undone"));
    });
    ASSERT_FALSE(undone.ok);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT Fth FROM LsAdmin")).toString(), QStringLiteral("A01"));
    // The undo also took back the table with the bill's columns. A connection that went by its
    // memory of having made that table would now write into the one-column table and fail.
    ASSERT_TRUE(WriteBillScratchIfCurrent(*fdm, scratch, QStringLiteral("G1"), bill));
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT SUM(xfje) FROM LsAdmin"))), bill.receivable);
}

// A bill printed before the settle goes to the scratch table only while the group's lines are the
// ones it shows.
TEST_P(CheckoutBillTest, APrintedBillIsTheOneShown)
{
    addLine("G1", "G1", "MP01", "38.00", "1");
    const QString scratch = QString::fromLatin1(Scratch);
    const CheckoutBill shown = BuildBill(*fdm, request());
    ASSERT_TRUE(WriteBillScratchIfCurrent(*fdm, scratch, QStringLiteral("G1"), shown));
    addLine("G2", "G1", "YL01", "6.00", "2");  // booked meanwhile at another station
    // A refused write must leave the scratch table alone: it still holds the one row of the
    // earlier bill.
    EXPECT_FALSE(WriteBillScratchIfCurrent(*fdm, scratch, QStringLiteral("G1"), shown));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM LsAdmin")).toInt(), 1);
    // Building the bill again takes in the new line, after which the write is accepted with both
    // rows.
    const CheckoutBill rebuilt = BuildBill(*fdm, request());
    ASSERT_TRUE(WriteBillScratchIfCurrent(*fdm, scratch, QStringLiteral("G1"), rebuilt));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM LsAdmin")).toInt(), 2);
}

TEST_P(CheckoutBillTest, CountCardPaysAllCountBilledItemsOrNone)
{
    addLine("G1", "G1", "MP03", "2.00", "3");  // count-billed
    addLine("G1", "G1", "MP01", "38.00", "1");
    // left and today are the card's remaining uses and those already spent today, limit is the
    // USEYZK setting, and the bill needs 3 uses. previousUses, with a fixed amount of 1.00, is
    // what an earlier count card payment had recorded.
    struct Case {
        const char* what; QString member; int left; int today; int limit; int previousUses;
        int uses; const char* amount; bool isShort;
    };
    // The card pays for all three items, 3 x 2.00 = 6.00, or for none: with 2 uses left nothing is
    // paid and the bill is marked short. Once the daily limit is reached, or when there is none,
    // the recorded 7 uses and 1.00 stand instead of a new payment. Without a member or without
    // uses left, the recorded values are dropped too.
    const Case cases[] = {
        {"no member", QString(), 9, 0, 5, 7, 0, "0", false},
        {"no uses left", QStringLiteral("M1"), 0, 0, 5, 7, 0, "0", false},
        {"pays", QStringLiteral("M1"), 3, 0, 5, 0, 3, "6.00", false},
        {"2 left, 3 needed", QStringLiteral("M1"), 2, 0, 5, 0, 0, "0", true},
        {"daily limit reached: kept", QStringLiteral("M1"), 9, 5, 5, 7, 7, "1.00", false},
        {"no USEYZK: kept", QStringLiteral("M1"), 9, 0, 0, 7, 7, "1.00", false},
    };
    for (const Case& c : cases) {
        // A limit of 0 stands for the setting being absent, so the row written by an earlier case
        // has to be deleted.
        if (c.limit > 0)
            setParameter(QStringLiteral("USEYZK"), c.limit);
        else
            fdm->Run(QStringLiteral("DELETE FROM xtcs WHERE code = 'USEYZK'"));
        BillRequest r = request();
        r.memberId = c.member;
        r.cardUsesLeft = c.left;
        r.cardUsesToday = c.today;
        r.previousCountCardUses = c.previousUses;
        r.previousCountCardAmount = m("1.00");
        const CheckoutBill bill = BuildBill(*fdm, r);
        EXPECT_EQ(bill.countCardUses, c.uses) << c.what;
        EXPECT_EQ(bill.countCardAmount, m(c.amount)) << c.what;
        EXPECT_EQ(bill.countCardShort, c.isShort) << c.what;
        // The lines come to 38.00 + 6.00 = 44.00, so the due amount is 38.00 when the card pays
        // and 43.00 where the recorded 1.00 is kept.
        EXPECT_EQ(bill.receivable, m("44.00") - m(c.amount)) << c.what;
    }
}

TEST_P(CheckoutBillTest, DefaultSchemeIsValidTodayAndGranted)
{
    // from and to are days counted from today, and both ends belong to the period: a scheme that
    // ends today or starts today is still found.
    struct Case { const char* what; int from; int to; bool granted; bool isDefault; bool found; };
    const Case cases[] = {
        {"valid today", -1, 1, true, true, true},   {"ends today", -3, 0, true, true, true},
        {"starts today", 0, 3, true, true, true},   {"starts tomorrow", 1, 3, true, true, false},
        {"ended yesterday", -3, -1, true, true, false}, {"not granted", -1, 1, false, true, false},
        {"not a default", -1, 1, true, false, false},
    };
    const QDate today = fdm->ServerNow().date();
    for (const Case& c : cases) {
        // Each case adds S1 again, so both the scheme and its grant from the case before have to
        // go.
        fdm->Run(QStringLiteral("DELETE FROM zkfs"));
        fdm->Run(QStringLiteral("DELETE FROM ZKQx"));
        addScheme(QStringLiteral("S1"), "NORMAL", true, c.isDefault, c.from, c.to);
        if (c.granted) grant(QStringLiteral("Admin"), QStringLiteral("S1"));
        const auto found = ReadDefaultScheme(*fdm, QStringLiteral("Admin"), today);
        EXPECT_EQ(found.has_value(), c.found) << c.what;
        // The list does not ask for the default flag. The scheme that is valid and granted but not
        // a default is listed though not found as the default; in the other cases the two answers
        // agree.
        EXPECT_EQ(ListCheckoutSchemes(*fdm, today, QStringLiteral("Admin")).size(), c.found || !c.isDefault ? 1 : 0)
            << c.what;
        if (found) {
            EXPECT_EQ(found->name, "方案S1");
        }
    }
    // VIP levels are never offered; the modification's list ignores the grants.
    fdm->Run(QStringLiteral("DELETE FROM zkfs"));
    addScheme(QStringLiteral("V1"), "VIP", true, true, -1, 1);
    addScheme(QStringLiteral("S3"), "NORMAL", true, false, -1, 1);
    addScheme(QStringLiteral("S2"), "NORMAL", true, false, -2, 1);
    addScheme(QStringLiteral("S4"), "NORMAL", false, false, -2, 1);  // not offered at checkout
    // The grant left from the last case is for S1, which was just deleted, so none of the four new
    // schemes is granted to Admin.
    EXPECT_TRUE(ListCheckoutSchemes(*fdm, today, QStringLiteral("Admin")).isEmpty());
    const QList<DiscountScheme> all = ListCheckoutSchemes(*fdm, today);
    // Without an operator the grants are not looked at. V1 drops out as a VIP level and S4 by its
    // flag, which leaves S2 and S3.
    ASSERT_EQ(all.size(), 2);
    // S2 started two days ago and S3 yesterday, so S2 comes first although it was added later.
    EXPECT_EQ(all[0].code, "S2");  // by start date
}

}  // namespace
