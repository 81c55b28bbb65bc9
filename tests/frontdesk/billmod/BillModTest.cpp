/*
 * Settles bills on a test database, loads them back into a scratch table, edits or reprices the
 * copy, settles again and compares the tables with what should have changed. The usual path is
 * settle(), load(), an optional change of lines, figure(), resettleOf() and Resettle. The plain
 * bill from settle() comes to 88.00: one MP01 at 38.00 and two YL01 at 25.00. The steps share the
 * database and the Scratch table, so load() has to come before an edit or a figure, and a bill
 * that was settled again has to be loaded anew before the next re-settle.
 */
#include "BillModFixture.h"
#include "billmod/ProblemBills.h"
#include "handover/ShiftHandover.h"
#include "orders/OrderLines.h"
#include "slips/SlipJobs.h"
#include "support/SiteInvariants.h"
#include "support/SqliteSteps.h"

namespace {
DB_TEST_SUITE(BillModTest);

// Takes the day from the database server, so a test machine with another clock or time zone does
// not shift the range. The range runs from 00:00:00 to 23:59:59 of that day, and the cases narrow
// or move it afterwards.
ProblemBillFilter todaysBills(TFdm& fdm)
{
    const QDate today = fdm.ServerNow().date();
    ProblemBillFilter f;
    f.from = QDateTime(today, QTime(0, 0, 0));
    f.to = QDateTime(today, QTime(23, 59, 59));
    return f;
}

// Keeps the order of the result, so a comparison with an expected list checks the order of the
// bills as well as which ones were found. The numbers are trimmed because padding from a
// fixed-width column would make equal numbers differ.
QStringList numbers(const QList<QSqlRecord>& bills)
{
    QStringList found;
    for (const QSqlRecord& r : bills) found << r.value(QStringLiteral("Zdh")).toString().trimmed();
    return found;
}

TEST_P(BillModTest, BrowserFindsBillsByTimeTagNumberAndSlip)
{
    const QString first = settle();
    addLine(QStringLiteral("A01"), QStringLiteral("A01"), QStringLiteral("YL01"), "6.00", "1");
    // The slip number is put on the open line before the settle, so that it travels with the line
    // to the second bill. The filter case for slip numbers depends on it.
    fdm->Run(QStringLiteral("UPDATE TLbxf SET sjdh = 'S123' WHERE fth = 'A01'"));
    issue(QStringLiteral("A01"), QStringLiteral("A01"));
    // The second bill is settled with a request built by hand, for tag A01 instead of the usual
    // group. Cash is set to the whole balance, the single line of 6.00, so nothing is left to pay.
    SettleRequest r;
    r.bill = BuildBill(*fdm, request(QStringLiteral("A01")));
    r.groupMainTag = r.checkoutTag = QStringLiteral("A01");
    r.scratchTableName = QString::fromLatin1(Scratch);
    r.cash = r.bill.balance;
    const SettleResult second = Settle(*fdm).Run(r);
    ASSERT_TRUE(second.ok);

    struct Case { const char* name; std::function<void(ProblemBillFilter&)> set; QStringList expected; };
    // The tag case finds the first bill through G2, a side tag of the group led by G1, since "2"
    // matches a part of a tag. The slip case expects " 12 " to be trimmed and then found inside
    // S123. The text with the quote has to match no tag: were it spliced into the SQL, OR 1=1
    // would bring bills back.
    const QList<Case> cases{
        {"today", [](ProblemBillFilter&) {}, {first, second.billNumber}},
        {"yesterday", [](ProblemBillFilter& f) { f.from = f.from.addDays(-1); f.to = f.to.addDays(-1); }, {}},
        {"a tag of the group", [](ProblemBillFilter& f) { f.tag = QStringLiteral("2"); }, {first}},
        {"part of a bill number", [&](ProblemBillFilter& f) { f.billNumber = second.billNumber.right(3); }, {second.billNumber}},
        {"a manual slip number", [](ProblemBillFilter& f) { f.slipNumber = QStringLiteral(" 12 "); }, {second.billNumber}},
        {"a quote is only text", [](ProblemBillFilter& f) { f.tag = QStringLiteral("' OR 1=1 --"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new filter, because set() changes the filter in place and a tag
        // left from one case would narrow the next.
        ProblemBillFilter f = todaysBills(*fdm);
        c.set(f);
        EXPECT_EQ(numbers(FindProblemBills(*fdm, f)), c.expected);
    }
    EXPECT_EQ(SettledLinesOf(*fdm, first).size(), 2);
    EXPECT_EQ(PaymentsOf(*fdm, first).size(), 1);
}

// The bill is 88.00 and the deposit 20.00, so the reprint shows the 68.00 that was collected as
// both due and paid. Its deposit reads "0" because the 20.00 is already off the amount due;
// showing it as well would count it twice for the reader.
TEST_P(BillModTest, ReprintShowsWhatTheBillCollected)
{
    addDeposit(QStringLiteral("D1"), QStringLiteral("G1"), "20.00", QStringLiteral("*"));
    const QString bill = settle();
    const std::optional<CheckoutBillSlip> slip = PrepareBillReprint(*fdm, bill, QString::fromLatin1(Scratch));
    ASSERT_TRUE(slip);
    EXPECT_EQ(slip->title, u8("补打单"));
    EXPECT_EQ(slip->amountDue, "68.00");
    EXPECT_EQ(slip->paid, "68.00");
    EXPECT_EQ(slip->deposit, "0");
    EXPECT_EQ(slip->change, "0");
    EXPECT_EQ(slip->tag, "G1");
    EXPECT_EQ(count(QString::fromLatin1(Scratch)), 2) << "the template prints the bill's lines";
    // A number without a bill gives an empty optional, which a caller has to test before it reads
    // the slip.
    EXPECT_FALSE(PrepareBillReprint(*fdm, QStringLiteral("NONE"), QString::fromLatin1(Scratch)));
    // The shoe slip yields the time of the checkout, not of the reprint, cut to the minute. The
    // expected text is made from the header's jzsj, so the test does not depend on when it runs.
    const std::optional<QString> time = PrepareShoeSlipReprint(*fdm, bill, QString::fromLatin1(Scratch));
    ASSERT_TRUE(time);
    EXPECT_EQ(*time, dateTimeFromSql(header(bill).value(QStringLiteral("jzsj"))).toString(QStringLiteral("yyyy-MM-dd hh:mm")));
}

// The header and its tags are inserted directly, with no settled line behind them, so the group,
// the tags and the opener cannot come from lines. The bill's own tag G2 differs from the main tag
// G1 on purpose: a mix-up of the two would show in the checks below.
TEST_P(BillModTest, ABillWithoutLinesOpensWithItsGroup)
{
    fdm->Run(QStringLiteral("INSERT INTO Jzzd (Zdh, zdfth, zsp, lhsp, jzsj, yjje) VALUES ('B1', 'G2', 'G1', '|G1||G2|', ?, 5)"),
             {fdm->ServerNow()});
    // The opener checked below comes from ktr in these rows; the header inserted above names none.
    for (const char* tag : {"G1", "G2"})
        fdm->Run(QStringLiteral("INSERT INTO JzSph (spzdh, Deskcode, Deskzsp, ktr) VALUES ('B1', ?, 'G1', 'Admin')"),
                 {QString::fromLatin1(tag)});
    const BillUnderEdit bill = load(QStringLiteral("B1"));
    EXPECT_EQ(bill.groupMainTag, "G1");
    EXPECT_EQ(bill.tag, "G2");
    EXPECT_EQ(bill.relatedTags, "|G1||G2|");
    EXPECT_EQ(bill.opener, "Admin");
    EXPECT_EQ(bill.deposit, yuan("5.00"));
    EXPECT_EQ(count(QString::fromLatin1(Scratch)), 0);

    // An item added to it goes on its tag and group.
    EditAddedItem item{QStringLiteral("YL01"), QStringLiteral("6.00"), QStringLiteral("2")};
    // With no line to copy from, the new line must take its tag, group and bill number from the
    // loaded header: fth G2, xfhb G1, JZdh B1. The amount is 6.00 times 2, so 12.00, and with the
    // bill's deposit of 5.00 taken off, 7.00 is left to pay.
    const EditAddResult added = AddEditedLine(*fdm, bill, QString::fromLatin1(Scratch), QStringLiteral("Admin"), item);
    ASSERT_TRUE(added.ok()) << added.message.toStdString();
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT fth, xfhb, JZdh, xfje, xfbz FROM %1").arg(QString::fromLatin1(Scratch)));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "G2");
    EXPECT_EQ(q.value(1).toString(), "G1");
    EXPECT_EQ(q.value(2).toString(), "B1");
    EXPECT_EQ(Money::fromVariant(q.value(3)), yuan("12.00"));
    EXPECT_TRUE(q.value(4).toString().endsWith(u8("修改账单增加")));
    EXPECT_EQ(seriesCode(), added.lineId);
    EXPECT_EQ(figure(bill).balance, yuan("7.00")) << "the bill's own deposit comes off";
}

// Runs several figures over one loaded bill, so each result also shows that the figure before it
// left nothing behind. Half price on MP01 gives 19.00, and 50.00 for the two YL01 makes 69.00. Had
// the 1.00 entry for YL01 been applied, the sum would be 21.00.
TEST_P(BillModTest, FiguresOfTheEditedBill)
{
    fdm->Run(QStringLiteral("UPDATE Xfxm SET xmjc = 1 WHERE Xmbm = 'YL01'"));
    addScheme(QStringLiteral("S1"), "NORMAL", true, false, -1, 1);
    addEntry(QStringLiteral("S1"), QStringLiteral("MP01"), "折", "0.5", "0");
    addEntry(QStringLiteral("S1"), QStringLiteral("YL01"), "价", "1", "1.00");  // member prices are not applied
    addMember(QStringLiteral("M1"), "0", 3);
    const QString bill = settle();
    const BillUnderEdit loaded = load(bill);

    struct Case { const char* name; QString scheme; QString member; int uses; const char* receivable; int countUses; bool shortOfUses; };
    // The repeated scheme has to give 69.00 again. If it worked on the price the last run left
    // behind, MP01 would fall to 9.50 and the sum to 59.50. The count card pays for YL01 whole or
    // not at all: 2 uses take off 50.00 and leave 19.00, while 1 use for 2 pieces takes off
    // nothing and sets countCardShort.
    const QList<Case> cases{
        {"as settled", QString(), QString(), 0, "88.00", 0, false},
        {"scheme on the list price", QStringLiteral("S1"), QString(), 0, "69.00", 0, false},
        {"the same scheme again", QStringLiteral("S1"), QString(), 0, "69.00", 0, false},
        {"count card pays 2 uses", QStringLiteral("S1"), QStringLiteral("M1"), 2, "19.00", 2, false},
        {"1 use left for 2", QStringLiteral("S1"), QStringLiteral("M1"), 1, "69.00", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CheckoutBill b = figure(loaded, c.scheme, c.member, c.uses);
        EXPECT_EQ(b.receivable, yuan(c.receivable));
        EXPECT_EQ(b.countCardUses, c.countUses);
        EXPECT_EQ(b.countCardShort, c.shortOfUses);
        // The total stays at list price whatever the scheme or the card takes off, so the
        // reductions can be read as the gap between total and receivable.
        EXPECT_EQ(b.total, yuan("88.00"));
    }
    // From here the receivable is rounded up to whole yuan. The step brings MP01 to 2 pieces, and
    // the update then sets 38.30 as its price and 76.60 as its amount; with 50.00 for YL01 that
    // makes 126.60, a sum with a fraction to round.
    setParameter(QStringLiteral("JZYSJE"), 0, QStringLiteral("+"), QStringLiteral("0"));
    StepEditedLine(*fdm, loaded, QString::fromLatin1(Scratch),
                   fdm->Scalar(QStringLiteral("SELECT Pkid FROM %1 WHERE xmbm = 'MP01'").arg(QString::fromLatin1(Scratch)))
                       .toString(),
                   1);
    fdm->Run(QStringLiteral("UPDATE %1 SET xsdj = 38.30, dqdj = 38.30, xfje = 76.60 WHERE xmbm = 'MP01'")
                 .arg(QString::fromLatin1(Scratch)));
    EXPECT_EQ(figure(loaded).receivable, yuan("127.00")) << "126.60 rounded up to the yuan";
}

// A scheme picked in the modification prices the bought lines only: a given line stays free, as
// at the checkout, and the re-settled gift carries no amount of its own.
TEST_P(BillModTest, ASchemePickedHereLeavesAGiftFree)
{
    fdm->Run(QStringLiteral("UPDATE Xfxm SET xmzs = 1 WHERE Xmbm = 'YL01'"));
    addScheme(QStringLiteral("S1"), "NORMAL", true, false, -1, 1);
    addEntry(QStringLiteral("S1"), QStringLiteral("MP01"), "折", "0.5", "0");
    addEntry(QStringLiteral("S1"), QStringLiteral("YL01"), "折", "0.8", "0");
    bookEightyEight();
    // The id is read while the line is still open in TLbxf. The settle and the load keep it, so
    // the same id finds the gift later in the scratch table and in lbxf.
    const QString cola = fdm->Scalar(QStringLiteral("SELECT Pkid FROM TLbxf WHERE xmbm = 'YL01'")).toString().trimmed();
    ASSERT_TRUE(GiveLine(*fdm, desk, cola).ok);
    const QString bill = settle();
    const BillUnderEdit loaded = load(bill);

    // The figures have to add up with the gift kept apart: 88.00 less 50.00 given and 19.00 of
    // discount on MP01 leaves 19.00. If the 0.8 entry were applied to the given YL01, 40.00 would
    // come on top and the receivable would be 59.00.
    const CheckoutBill figures = figure(loaded, QStringLiteral("S1"));
    EXPECT_EQ(figures.total, yuan("88.00"));
    EXPECT_EQ(figures.gifts, yuan("50.00"));
    EXPECT_EQ(figures.receivable, yuan("19.00"));
    // Returns an empty list when the line is not in the table, so a lost line fails the comparison
    // instead of passing for one with zero amounts.
    const auto amountOf = [&](const QString& table) {
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT dqdj, xfje FROM %1 WHERE Pkid = ?").arg(table), {cola});
        return q.next() ? QStringList{Money::fromVariant(q.value(0)).toString(), Money::fromVariant(q.value(1)).toString()}
                        : QStringList();
    };
    EXPECT_EQ(amountOf(QString::fromLatin1(Scratch)), (QStringList{QStringLiteral("0.00"), QStringLiteral("0.00")}));

    ASSERT_TRUE(Resettle(*fdm, resettleOf(loaded, figures)).ok);
    EXPECT_EQ(amountOf(QStringLiteral("lbxf")), (QStringList{QStringLiteral("0.00"), QStringLiteral("0.00")}));
    EXPECT_EQ(payments(bill), QStringList{u8("现金=19.00")});
    EXPECT_TRUE(SiteHolds(*fdm));
}

// Edits work on the scratch table alone until the re-settle. The settled bill, the payments and
// the stock are compared with snapshots taken before the load, so the load is covered too. After
// that the same edit is settled, to show that the stock moves at that point.
TEST_P(BillModTest, EditingWithoutReSettlingChangesNoTable)
{
    fdm->Run(QStringLiteral("INSERT INTO kcmx (kcxmbm, kcxmsl) VALUES ('YL01', 10), ('MP01', 10)"));
    const QString bill = settle();
    const QStringList tables{QStringLiteral("lbxf"), QStringLiteral("Jzzd"), QStringLiteral("kcmx"), QStringLiteral("Fkmx")};
    QList<QStringList> before;
    for (const QString& t : tables) before << snapshot(t);

    const BillUnderEdit loaded = load(bill);
    const QString scratch = QString::fromLatin1(Scratch);
    // Both ids are read before the new line is added, because after it two lines have the code
    // YL01 and the query could return either.
    const QString mp01 = fdm->Scalar(QStringLiteral("SELECT Pkid FROM %1 WHERE xmbm = 'MP01'").arg(scratch)).toString();
    const QString yl01 = fdm->Scalar(QStringLiteral("SELECT Pkid FROM %1 WHERE xmbm = 'YL01'").arg(scratch)).toString();
    EditAddedItem item{QStringLiteral("YL01"), QStringLiteral("6.00"), QStringLiteral("1")};
    ASSERT_TRUE(AddEditedLine(*fdm, loaded, scratch, QStringLiteral("Admin"), item).ok());
    EXPECT_TRUE(StepEditedLine(*fdm, loaded, scratch, mp01, 1));
    // YL01 starts with 2 pieces. A step of -2 would reach 0 and is refused as a whole, not cut
    // down to 1; a step of -1 leaves 1, and one more is refused again. Taking a line away
    // altogether is the work of DeleteEditedLine.
    EXPECT_FALSE(StepEditedLine(*fdm, loaded, scratch, yl01, -2)) << "never below 1";
    EXPECT_TRUE(StepEditedLine(*fdm, loaded, scratch, yl01, -1));
    EXPECT_FALSE(StepEditedLine(*fdm, loaded, scratch, yl01, -1));
    EXPECT_TRUE(DeleteEditedLine(*fdm, loaded, scratch, yl01));
    // What is left is MP01 with 2 pieces, 76.00, and the added YL01 at 6.00, together 82.00.
    EXPECT_EQ(figure(loaded).receivable, yuan("82.00"));
    for (int i = 0; i < tables.size(); ++i) EXPECT_EQ(snapshot(tables[i]), before[i]) << tables[i].toStdString();

    // Re-settled: the stock follows the lines.
    ResettleRequest r = resettleOf(loaded, figure(loaded));
    // The stock moves by the difference between the old and the new lines. MP01 went from 1 piece
    // to 2, so 10 falls to 9; YL01 gave back 2 and took 1, so 10 rises to 11.
    r.stockKeeping = true;
    ASSERT_TRUE(Resettle(*fdm, r).ok);
    const auto stock = [&](const char* item) {
        return Quantity::fromVariant(fdm->Scalar(QStringLiteral("SELECT kcxmsl FROM kcmx WHERE kcxmbm = ?"), {QString::fromLatin1(item)}));
    };
    EXPECT_EQ(stock("MP01"), Quantity::fromInt(9));
    EXPECT_EQ(stock("YL01"), Quantity::fromInt(11)) << "two deleted, one added";
}

// The first settle takes something of each kind from the member and the customer: 50.00 from the
// card, 38.00 on account, 2 count-card uses, and it credits points. The re-settle pays in cash
// without a member, so whatever it fails to give back stays visible in the balances.
TEST_P(BillModTest, ResettleGivesBackWhatTheOldBillTook)
{
    fdm->Run(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, cusje) VALUES ('K1', ?, 100)"), {u8("甲公司")});
    fdm->Run(QStringLiteral("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, Fkfsqy, hyk) VALUES ('T9', ?, 1, ?, 1)"),
             {u8("会员储值卡"), u8("启用")});
    addMember(QStringLiteral("M1"), "100.00", 5);
    fdm->Run(QStringLiteral("UPDATE hy SET DayUse = 1 WHERE Id = 'M1'"));
    const QString bill = settle([](SettleRequest& r) {
        r.memberId = QStringLiteral("M1");
        r.memberName = QStringLiteral("张三");
        r.cash = Money();
        r.amounts[Tender::MemberCard] = Money::fromYuan(50);
        r.amounts[Tender::OnAccount] = Money::fromYuan(38);
        r.accountCustomerCode = QStringLiteral("K1");
        r.accountCustomerName = QStringLiteral("甲公司");
        r.countCardUses = 2;
        r.pointsEnabled = true;
        r.moneyPerPoint = 10;
    });
    // Checks the state after the settle first, or the later checks could pass because nothing was
    // ever taken. The card falls from 100.00 to 50.00, and 88.00 at 10 per point credits 8 whole
    // points.
    ASSERT_EQ(memberMoney(QStringLiteral("M1"), "czje"), yuan("50.00"));
    ASSERT_EQ(Quantity::fromVariant(member(QStringLiteral("M1")).value(QStringLiteral("dqjf"))), Quantity::fromInt(8));
    // The method is renamed after the settle: the card row is still found.
    fdm->Run(QStringLiteral("UPDATE Fkfs SET Fkfsmc = ? WHERE hyk = 1"), {u8("储值卡")});

    const BillUnderEdit loaded = load(bill);
    const ResettleResult result = Resettle(*fdm, resettleOf(loaded, figure(loaded)));
    ASSERT_TRUE(result.ok) << result.message.toStdString();

    const QSqlRecord m = member(QStringLiteral("M1"));
    EXPECT_EQ(Money::fromVariant(m.value(QStringLiteral("czje"))), yuan("100.00"));
    EXPECT_EQ(Money::fromVariant(m.value(QStringLiteral("xfze"))), yuan("0.00"));
    EXPECT_EQ(m.value(QStringLiteral("xfcs")).toInt(), 5);
    // DayUse is treated differently from the other counters. It started at 1, the settle made it
    // 2, and the re-settle must leave it there, while the count-card uses in xfcs go back to 5.
    EXPECT_EQ(m.value(QStringLiteral("DayUse")).toInt(), 2) << "uses today neither fall nor rise";
    EXPECT_EQ(Quantity::fromVariant(m.value(QStringLiteral("dqjf"))), Quantity()) << "the points credited are taken back";
    // The customer's amount is back at its starting 100, and the row for the charge in Cus_FKls is
    // gone with it. Giving back one without the other would leave the customer's balance and its
    // records apart.
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT cusje FROM Cus_Gz WHERE CusCode = 'K1'"))), yuan("100.00"));
    EXPECT_EQ(count(QStringLiteral("Cus_FKls")), 0);
    EXPECT_EQ(payments(bill), QStringList{u8("现金=88.00")});
    EXPECT_EQ(count(QStringLiteral("jfmx")), 0);
    EXPECT_EQ(count(QStringLiteral("lbxf"), QStringLiteral("JZdh = ?"), {bill}), 2);
}

// The re-settle finds the bill's own charge on account by the bill's number: on a site whose
// customers were charged on many bills it reads no more than on one charged on a few.
TEST_P(BillModTest, AResettleReadsOnlyItsOwnBillsChargeOnAccount)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "counts SQLite's steps";
    const QString bill = settle();
    const auto chargesOfOtherBills = [&](int from, int to) {
        // One transaction holds the whole batch, so the 2000 rows of the second call do not cost a
        // commit each. Their numbers B000000 to B002019 stand for other bills, and the expected
        // count at the end shows that the re-settles removed none of them.
        ASSERT_TRUE(fdm->Transaction([&] {
                           for (int i = from; i < to; ++i)
                               fdm->Run(QStringLiteral("INSERT INTO Cus_FKls (FKlsCode, FKlsgdje, FKlslx, FKlszdh) "
                                                       "VALUES ('K1', 10, ?, ?)"),
                                        {u8("挂单"), QStringLiteral("B%1").arg(i, 6, 10, QChar(u'0'))});
                       }).ok);
    };
    const auto stepsOfResettle = [&] {
        // The bill is loaded anew on each call, since the re-settle of the call before has changed
        // it and an old load would be refused. The counter starts after the load and the figures,
        // so the steps counted are those of Resettle.
        const BillUnderEdit loaded = load(bill);
        const ResettleRequest r = resettleOf(loaded, figure(loaded));
        SqliteSteps steps(*fdm);
        EXPECT_TRUE(Resettle(*fdm, r).ok);
        return steps.value();
    };
    chargesOfOtherBills(0, 20);
    const qint64 few = stepsOfResettle();
    chargesOfOtherBills(20, 2020);
    const qint64 many = stepsOfResettle();
    EXPECT_GT(few, 0);
    // Both measurements do the same work apart from the 2000 extra charges. A scan of the table
    // would need at least a step for each extra row, far more than the 200 allowed for small
    // differences.
    EXPECT_LT(many, few + 200) << few << " steps with few charges";
    EXPECT_EQ(count(QStringLiteral("Cus_FKls")), 2020);
}

TEST_P(BillModTest, ResettleChargesTheNewMemberAfterGivingBackHisOwnPayment)
{
    addMember(QStringLiteral("M1"), "60.00");
    fdm->Run(QStringLiteral("UPDATE hy SET kjf = 1 WHERE Id = 'M1'"));
    const QString bill = settle([](SettleRequest& r) {
        r.memberId = QStringLiteral("M1");
        r.cash = Money::fromYuan(38);
        r.amounts[Tender::MemberCard] = Money::fromYuan(50);
    });
    // 60.00 less the 50.00 paid leaves 10.00 on the card. At the re-settle the old payment is
    // given back first, so the member can pay up to 10.00 plus 50.00, which is why 60.00 passes
    // and 60.01 does not.
    ASSERT_EQ(memberMoney(QStringLiteral("M1"), "czje"), yuan("10.00"));
    const BillUnderEdit loaded = load(bill);
    const CheckoutBill figures = figure(loaded);

    struct Case { const char* name; const char* card; bool ok; };
    // The passing case has to come last. A refused re-settle leaves the bill as it was, so the one
    // load serves the three cases, but a successful one makes it out of date.
    for (const Case& c : {Case{"above balance + own payment", "60.01", false}, Case{"negative", "-1.00", false},
                          Case{"balance + own payment", "60.00", true}}) {
        SCOPED_TRACE(c.name);
        ResettleRequest r = resettleOf(loaded, figures);
        r.memberId = QStringLiteral("M1");
        r.memberName = u8("张三");
        r.amounts[Tender::MemberCard] = yuan(c.card);
        // Cash makes up the rest of the 88.00, so card and cash add up to the balance in each case
        // and the refusal can only come from the card's amount. For the negative case cash is
        // 89.00.
        r.cash = figures.balance - yuan(c.card);
        r.pointsEnabled = true;
        r.moneyPerPoint = 10;
        const ResettleResult result = Resettle(*fdm, r);
        EXPECT_EQ(result.ok, c.ok) << result.message.toStdString();
        if (!c.ok) {
            EXPECT_EQ(memberMoney(QStringLiteral("M1"), "czje"), yuan("10.00"));
            EXPECT_EQ(payments(bill), (QStringList{u8("现金=38.00"), u8("会员储值卡=50.00")}));
        }
    }
    EXPECT_EQ(memberMoney(QStringLiteral("M1"), "czje"), yuan("0.00"));
    EXPECT_EQ(memberMoney(QStringLiteral("M1"), "xfze"), yuan("60.00"));
    EXPECT_EQ(payments(bill), (QStringList{u8("现金=28.00"), u8("会员储值卡=60.00")}));
    // The points are 8 and not 16: the re-settle writes one set for the bill, 88.00 at 10 per
    // point, and jfmx holds a single row for it.
    EXPECT_EQ(Quantity::fromVariant(member(QStringLiteral("M1")).value(QStringLiteral("dqjf"))), Quantity::fromInt(8));
    EXPECT_EQ(count(QStringLiteral("jfmx"), QStringLiteral("jfzdh = ?"), {bill}), 1);

    // Without Ktz the card may not pay more than it holds; with it, it may.
    fdm->Run(QStringLiteral("UPDATE hy SET Ktz = 1 WHERE Id = 'M1'"));
    // A new load is needed after the successful re-settle above. The card holds 0.00 and gets its
    // 60.00 back, then pays 88.00, which leaves -28.00.
    const BillUnderEdit again = load(bill);
    ResettleRequest r = resettleOf(again, figure(again));
    r.memberId = QStringLiteral("M1");
    r.amounts[Tender::MemberCard] = yuan("88.00");
    r.cash = Money();
    ASSERT_TRUE(Resettle(*fdm, r).ok);
    EXPECT_EQ(memberMoney(QStringLiteral("M1"), "czje"), yuan("-28.00"));
}

// A payment past the cap of what is typed is refused as at the checkout, and the bill stays
// as it was settled.
// The re-settle takes each slot the settle does but the on-account, whose charge it only gives
// back: every slot writes its payment row under its method's name.
TEST_P(BillModTest, EachSlotPaysAtTheReSettleUnderItsMethod)
{
    addMember(QStringLiteral("M1"), "100.00");
    for (int slot = 0; slot < Tender::SlotCount; ++slot) {
        if (slot == Tender::OnAccount) continue;
        SCOPED_TRACE(slot);
        // The settle of the round before closed the group's tags, so both are issued again and
        // each slot gets a new bill of 88.00, paid as 8.00 in cash and 80.00 in the slot.
        issue(QStringLiteral("G1"), QStringLiteral("G1"));
        issue(QStringLiteral("G2"), QStringLiteral("G1"));
        const QString bill = settle();
        const BillUnderEdit loaded = load(bill);
        ResettleRequest r = resettleOf(loaded, figure(loaded));
        r.cash = yuan("8.00");
        r.amounts[slot] = yuan("80.00");
        // The card slot needs a member to charge. It comes up once in the loop, so M1 goes from
        // 100.00 to 20.00 in the check after it.
        if (slot == Tender::MemberCard) r.memberId = QStringLiteral("M1");
        const ResettleResult result = Resettle(*fdm, r);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(payments(bill), (QStringList{u8("现金=8.00"), r.slotNames[slot] + u8("=80.00")}));
    }
    EXPECT_EQ(memberMoney(QStringLiteral("M1"), "czje"), yuan("20.00"));
}

TEST_P(BillModTest, AResettlePaymentPastTheCapIsRefused)
{
    const QString bill = settle([](SettleRequest&) {});
    const BillUnderEdit loaded = load(bill);
    const QStringList before = payments(bill);
    // The value -1 stands for cash, which has a field of its own and no slot in amounts. The
    // amount tried is one cent past the cap, the smallest that must be refused, and the bill's
    // payments have to stay the same after each try.
    for (const int slot : {int(Tender::Other1), -1}) {
        ResettleRequest r = resettleOf(loaded, figure(loaded));
        Money& amount = slot < 0 ? r.cash : r.amounts[slot];
        amount = Money::fromCents(Money::EntryCapCents + 1);
        const ResettleResult result = Resettle(*fdm, r);
        EXPECT_FALSE(result.ok) << slot;
        EXPECT_EQ(result.message, u8("付款金额有误！")) << slot;
        EXPECT_EQ(payments(bill), before) << slot;
    }
}

TEST_P(BillModTest, HeaderAndLinesOfAReSettledBill)
{
    fdm->Run(QStringLiteral("UPDATE Xfxm SET xmjc = 1 WHERE Xmbm = 'YL01'"));
    addScheme(QStringLiteral("S1"), "NORMAL", true, false, -1, 1);
    addEntry(QStringLiteral("S1"), QStringLiteral("MP01"), "折", "0.5", "0");
    addMember(QStringLiteral("M1"), "0", 10);
    addDeposit(QStringLiteral("D1"), QStringLiteral("G1"), "20.00", QStringLiteral("*"));
    const QString bill = settle([](SettleRequest& r) { r.schemeName = QStringLiteral("旧方案"); });
    // These values are set on the settled lines after the checkout, so they can only be found at
    // the end if the re-settle carries the whole row over. jbbc 'B2' on lines and header makes the
    // bill look handed over.
    fdm->Run(QStringLiteral("UPDATE lbxf SET xfzzbz = 'N1', zzlsh = 'Z1', xfkFjf = 1, jbbc = 'B2'"));
    fdm->Run(QStringLiteral("UPDATE Jzzd SET jbbc = 'B2'"));
    const QDateTime firstTime = dateTimeFromSql(header(bill).value(QStringLiteral("jzsj")));

    struct Step { const char* name; QString scheme; const char* expectedScheme; };
    for (const Step& s : {Step{"the bill's own scheme", QString(), "旧方案"}, Step{"a scheme picked here", QStringLiteral("方案S1"), "方案S1"}}) {
        SCOPED_TRACE(s.name);
        const BillUnderEdit loaded = load(bill);
        const CheckoutBill figures = figure(loaded, s.scheme.isEmpty() ? QString() : QStringLiteral("S1"), QStringLiteral("M1"), 10);
        ResettleRequest r = resettleOf(loaded, figures);
        r.schemeName = s.scheme;
        r.memberId = QStringLiteral("M1");
        r.countCardUses = figures.countCardUses;
        ASSERT_TRUE(Resettle(*fdm, r).ok);
        const QSqlRecord h = header(bill);
        EXPECT_EQ(h.value(QStringLiteral("ZKms")).toString().trimmed(), u8(s.expectedScheme));
        EXPECT_EQ(Money::fromVariant(h.value(QStringLiteral("mlje"))), figures.countCardAmount);
        EXPECT_EQ(Money::fromVariant(h.value(QStringLiteral("mlje"))), yuan("50.00"));
        EXPECT_EQ(Money::fromVariant(h.value(QStringLiteral("yjje"))), yuan("20.00"));
        // The header's amounts have to fit together whatever the scheme. With the bill's own
        // prices 88.00 less 50.00 from the count card leaves 38.00 due, and 18.00 after the
        // deposit. With S1 another 19.00 comes off, so 19.00 is due and the deposit takes it to
        // -1.00.
        EXPECT_EQ(Money::fromVariant(h.value(QStringLiteral("syje"))),
                  Money::fromVariant(h.value(QStringLiteral("ysje"))) - yuan("20.00"));
        EXPECT_EQ(Money::fromVariant(h.value(QStringLiteral("xfje"))) - Money::fromVariant(h.value(QStringLiteral("yhje"))) -
                      Money::fromVariant(h.value(QStringLiteral("zsje"))) - Money::fromVariant(h.value(QStringLiteral("mlje"))),
                  Money::fromVariant(h.value(QStringLiteral("ysje"))));
        // Both times stay those of the first checkout, so a later modification does not move the
        // bill to another day in a search by time. The moment of the change is kept apart, in
        // xgsj.
        EXPECT_EQ(dateTimeFromSql(h.value(QStringLiteral("jzsj"))), firstTime);
        EXPECT_EQ(dateTimeFromSql(h.value(QStringLiteral("rjsj"))), firstTime);
        EXPECT_EQ(h.value(QStringLiteral("jbbc")).toString().trimmed(), "*") << "the bill rejoins the next handover";
        EXPECT_EQ(count(QStringLiteral("Fkmx"), QStringLiteral("fkZdh = ? AND jbbc = '*' AND Created = ?"), {bill, firstTime}), 2);
        // The row with the code ck records the count card, and its fkje is the number of uses, 2,
        // not an amount of money. Adding up fkje over a bill with such a row mixes the two.
        EXPECT_EQ(count(QStringLiteral("Fkmx"), QStringLiteral("fkZdh = ? AND fkcode = 'ck' AND fkje = 2"), {bill}), 1);
    }
    // Every column of the lines is kept; the checkout stamps are the first checkout's.
    EXPECT_EQ(count(QStringLiteral("lbxf"), QStringLiteral("xfzzbz = 'N1' AND zzlsh = 'Z1' AND xfkFjf = 1 AND jzsj = ? AND JZdh = ?"),
                    {firstTime, bill}),
              2);
    const QString texts = header(bill).value(QStringLiteral("xgms")).toString();
    // Each re-settle adds its own entry to xgms and keeps the earlier ones, so two rounds leave
    // two entries.
    EXPECT_EQ(texts.count(u8("反结账;")), 2);
    EXPECT_TRUE(texts.startsWith(QStringLiteral("Admin") + u8("于")));
    EXPECT_TRUE(dateTimeFromSql(header(bill).value(QStringLiteral("xgsj"))).isValid());
    EXPECT_EQ(count(QStringLiteral("Jzzd")), 1);
    EXPECT_EQ(count(QStringLiteral("BFYfk")) + count(QStringLiteral("Jz_BFyfk")), 1) << "deposits stay as they were";
}

// A bill without a member writes the empty text where the member's number goes, at the checkout
// and at a re-settle: reports and exports made outside the programs look for it, not for NULL.
TEST_P(BillModTest, ABillWithoutAMemberWritesTheEmptyTextNotNull)
{
    // Counts the rows with a NULL in the three tables a settle writes. Zero would also come out if
    // no row existed, so the checks for empty text below it prove that the header, the payment and
    // the two lines are there.
    const auto nulls = [&](const QString& bill) {
        return count(QStringLiteral("Jzzd"), QStringLiteral("Zdh = ? AND (zdkhbh IS NULL OR zdkhxm IS NULL OR zdxmjp IS NULL "
                                                            "OR ZKms IS NULL OR lhsp IS NULL OR zdfth IS NULL)"),
                     {bill}) +
               count(QStringLiteral("Fkmx"), QStringLiteral("fkZdh = ? AND (Fkkhbh IS NULL OR Fkkhxm IS NULL OR Fkxmjp IS NULL)"),
                     {bill}) +
               count(QStringLiteral("lbxf"), QStringLiteral("JZdh = ? AND (khbh IS NULL OR khxm IS NULL)"), {bill});
    };
    const QString bill = settle();
    EXPECT_EQ(nulls(bill), 0);
    EXPECT_EQ(count(QStringLiteral("Jzzd"), QStringLiteral("Zdh = ? AND zdkhbh = ''"), {bill}), 1);
    EXPECT_EQ(count(QStringLiteral("Fkmx"), QStringLiteral("fkZdh = ? AND Fkkhbh = ''"), {bill}), 1);
    EXPECT_EQ(count(QStringLiteral("lbxf"), QStringLiteral("JZdh = ? AND khbh = ''"), {bill}), 2);

    const BillUnderEdit loaded = load(bill);
    ASSERT_TRUE(Resettle(*fdm, resettleOf(loaded, figure(loaded))).ok);
    EXPECT_EQ(nulls(bill), 0);
    EXPECT_EQ(count(QStringLiteral("Jzzd"), QStringLiteral("Zdh = ? AND zdkhbh = ''"), {bill}), 1);
    EXPECT_EQ(count(QStringLiteral("lbxf"), QStringLiteral("JZdh = ? AND khbh = ''"), {bill}), 2);
}

TEST_P(BillModTest, AFaultAfterTheUndoLeavesEveryTableAsBefore)
{
    fdm->Run(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, cusje) VALUES ('K1', ?, 100)"), {u8("甲公司")});
    addMember(QStringLiteral("M1"), "100.00", 5);
    const QString bill = settle([](SettleRequest& r) {
        r.memberId = QStringLiteral("M1");
        r.cash = Money();
        // Card and account pay 8.00 and 80.00, and points and a count-card use are added, so the
        // undo has work to do in each of these tables before the fault strikes.
        r.amounts[Tender::MemberCard] = Money::fromYuan(8);
        r.amounts[Tender::OnAccount] = Money::fromYuan(80);
        r.accountCustomerCode = QStringLiteral("K1");
        r.countCardUses = 1;
        r.pointsEnabled = true;
        r.moneyPerPoint = 10;
    });
    const QStringList tables{QStringLiteral("Jzzd"), QStringLiteral("Fkmx"), QStringLiteral("lbxf"), QStringLiteral("jfmx"),
                             QStringLiteral("hy"), QStringLiteral("Cus_Gz"), QStringLiteral("Cus_FKls"), QStringLiteral("Ygtcmx")};
    QList<QStringList> before;
    for (const QString& t : tables) before << snapshot(t);
    const BillUnderEdit loaded = load(bill);
    ResettleRequest r = resettleOf(loaded, figure(loaded));
    // The commissions are deleted after the undo steps and the other deletes.
    fdm->Run(QStringLiteral("ALTER TABLE Ygtcmx RENAME TO Ygtcmx_away"));
    const ResettleResult failed = Resettle(*fdm, r);
    // The name is put back before the checks, because the snapshots compared below read Ygtcmx
    // too.
    fdm->Run(QStringLiteral("ALTER TABLE Ygtcmx_away RENAME TO Ygtcmx"));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, SettleFailedText.toString());
    for (int i = 0; i < tables.size(); ++i) EXPECT_EQ(snapshot(tables[i]), before[i]) << tables[i].toStdString();
}

TEST_P(BillModTest, TwoStationsModifyingOneBillGiveOneResult)
{
    const QString bill = settle();
    auto station2 = openSecond();
    const BillUnderEdit first = load(bill);
    const CheckoutBill firstFigures = figure(first);
    // The second station loads through its own connection before the first one settles, so both
    // hold the same state of the bill. The scratch name is the same for both, yet each connection
    // works on its own copy.
    const std::optional<BillUnderEdit> second = LoadBillForEdit(*station2, bill, QString::fromLatin1(Scratch));
    ASSERT_TRUE(second);
    EditFigureRequest f;
    f.scratchTableName = QString::fromLatin1(Scratch);
    f.deposit = second->deposit;
    const CheckoutBill secondFigures = RecalcEditedBill(*station2, f);

    const ResettleResult one = Resettle(*fdm, resettleOf(first, firstFigures));
    ResettleRequest late = resettleOf(*second, secondFigures);
    late.operatorCode = QStringLiteral("B");
    const ResettleResult other = Resettle(*station2, late);
    EXPECT_TRUE(one.ok) << one.message.toStdString();
    // The late request was built on a bill that has changed since, and is refused instead of
    // overwriting the first result. One entry in xgms, two lines and one payment show that it
    // added nothing.
    EXPECT_FALSE(other.ok);
    EXPECT_EQ(other.message, BillChangedText.toString());
    EXPECT_EQ(header(bill).value(QStringLiteral("xgms")).toString().count(u8("反结账;")), 1);
    EXPECT_EQ(count(QStringLiteral("lbxf")), 2);
    EXPECT_EQ(count(QStringLiteral("Fkmx")), 1);

    // Reloaded, the second station's modification goes through.
    const std::optional<BillUnderEdit> reloaded = LoadBillForEdit(*station2, bill, QString::fromLatin1(Scratch));
    ASSERT_TRUE(reloaded);
    // Replacing the loaded bill is enough here, since the first station changed no line and the
    // amounts in the request still fit the bill.
    late.loaded = *reloaded;
    EXPECT_TRUE(Resettle(*station2, late).ok);
    EXPECT_EQ(header(bill).value(QStringLiteral("xgms")).toString().count(u8("反结账;")), 2);
}
// A bill handed over and then modified rejoins the shift: the next handover takes what the
// modification changed of its payments, whoever hands over next, so each payment is on exactly one
// sheet and the sheets add up to what the payments say.
TEST_P(BillModTest, AReSettledBillIsOnTheNextHandoverSheet)
{
    struct Case { const char* name; const char* nextCashier; };
    for (const Case& c : {Case{"the same cashier hands over next", "Admin"}, Case{"another cashier's first handover", "B02"}}) {
        SCOPED_TRACE(c.name);
        issue(QStringLiteral("G1"), QStringLiteral("G1"));
        issue(QStringLiteral("G2"), QStringLiteral("G1"));
        const QString bill = settle();
        ASSERT_EQ(payments(bill), QStringList{u8("现金=88.00")});
        const QDate today = fdm->ServerNow().date();
        ShiftHandover admin(*fdm, QStringLiteral("Admin"), QStringLiteral("0000"));
        const ShiftPeriod firstShift = admin.Period();
        const HandoverOutcome first = admin.HandOver(firstShift.start, firstShift.end, today);
        ASSERT_TRUE(first.ok) << first.error.toStdString();

        const BillUnderEdit loaded = load(bill);
        const QString scratch = QString::fromLatin1(Scratch);
        // One more YL01 at 25.00 brings the bill to 113.00. The 88.00 already stands on the first
        // sheet, so the re-settle keeps that payment and adds a row for the 25.00 alone; replacing
        // it with 113.00 would put the 88.00 on a second sheet.
        ASSERT_TRUE(StepEditedLine(*fdm, loaded, scratch,
                                   fdm->Scalar(QStringLiteral("SELECT Pkid FROM %1 WHERE xmbm = 'YL01'").arg(scratch)).toString(), 1));
        const ResettleResult resettled = Resettle(*fdm, resettleOf(loaded, figure(loaded)));
        ASSERT_TRUE(resettled.ok) << resettled.message.toStdString();
        ASSERT_EQ(payments(bill), (QStringList{u8("现金=88.00"), u8("现金=25.00")}));

        // The next cashier's shift starts after the bill's first checkout.
        ShiftHandover next(*fdm, QString::fromLatin1(c.nextCashier), QStringLiteral("0000"));
        const QDateTime end = fdm->ServerNow();
        // The period starts at the end of the first shift, after the bill's checkout, so its time
        // alone would not bring the bill into this handover. It has to be picked up because the
        // re-settle left it marked as not handed over.
        const HandoverOutcome second = next.HandOver(firstShift.end, end, today);
        ASSERT_TRUE(second.ok) << second.error.toStdString();

        EXPECT_EQ(count(QStringLiteral("Fkmx"), QStringLiteral("jbbc = '*'")), 0) << "no payment is left off every sheet";
        // The sheet takes the 25.00 row alone. Header and lines move to the second number as a
        // whole, while the 88.00 keeps the number of the first sheet.
        EXPECT_EQ(count(QStringLiteral("Fkmx"), QStringLiteral("jbbc = ?"), {second.number}), 1);
        EXPECT_EQ(header(bill).value(QStringLiteral("jbbc")).toString().trimmed(), second.number);
        EXPECT_EQ(count(QStringLiteral("lbxf"), QStringLiteral("JZdh = ? AND jbbc = ?"), {bill, second.number}), 2);
        // Every sheet read again by its number: together they hold every payment once.
        Money onSheets, paid;
        QSqlQuery sheets = fdm->Run(QStringLiteral("SELECT Hbid FROM hbgl"));
        while (sheets.next())
            for (const PaymentTotal& p : HandedOverFigures(*fdm, ShiftMode::Reprint, HandoverRecord{sheets.value(0).toString()}).payments)
                onSheets += p.other + p.countCard;
        QSqlQuery rows = fdm->Run(QStringLiteral("SELECT fkje FROM Fkmx"));
        while (rows.next()) paid += Money::fromVariant(rows.value(0));
        EXPECT_EQ(onSheets, paid);
    }
}

}  // namespace
