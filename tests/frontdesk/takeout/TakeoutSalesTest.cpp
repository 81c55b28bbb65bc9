/*
 * Tests the take-out service without its windows, from booking and rounding to settling, deleting
 * and searching. Most tests open a bill, which is a copy of the basket at that moment, then change
 * something and settle that copy. What counts is what the tables hold afterwards: a settle either
 * writes the bill and its payment and moves the billed lines from TLbxf to lbxf, or it refuses and
 * leaves everything as it was. The stock is taken when a line is booked and given back when it is
 * deleted, so settling does not touch it.
 */
#include "TakeoutFixture.h"
#include "takeout/TakeoutBillCheck.h"
#include "checkout/Settle.h"
#include "orders/ItemSearch.h"
#include "payments/PaymentMethodRule.h"
#include "data/Fdm.h"
#include <QSqlRecord>

namespace {

DB_TEST_SUITE(TakeoutTest);

TEST_P(TakeoutTest, TotalsTheBasketCopy)
{
    const TakeoutBill bill = openBill();
    // xf leaves the gift out: 12.00 + 38.00 = 50.00. The gift's 2.00 is held in zs and joins both
    // totals below, so consumption is 52.00, discount is 3.80 + 2.00 = 5.80, and the due is their
    // difference, 46.20.
    EXPECT_EQ(bill.xf.toString(), "50.00");
    EXPECT_EQ(bill.yh.toString(), "3.80");
    EXPECT_EQ(bill.zs.toString(), "2.00");
    EXPECT_EQ(bill.consumption().toString(), "52.00");
    EXPECT_EQ(bill.discount().toString(), "5.80");
    EXPECT_EQ(bill.due.toString(), "46.20");
    EXPECT_EQ(bill.lineIds.size(), 3);
    // The basket, newest first, and the stock the booking took.
    const QList<ConsumptionLine> basket = ReadTakeoutBasket(*fdm, QStringLiteral("001"));
    ASSERT_EQ(basket.size(), 3);
    EXPECT_EQ(basket.first().Pkid, discounted);
    EXPECT_EQ(basket.first().fth, TakeoutTag.toString());
    EXPECT_EQ(basket.first().xfhb, TakeoutTag.toString());
    // 10 less the 2 booked in SetUp.
    EXPECT_EQ(stock().toString(), "8.000");
}

TEST_P(TakeoutTest, TheQuantityIsTakenAsTypedButMustBeANumber)
{
    BookingContext context = stockDesk;
    EXPECT_EQ(AddToTakeoutBasket(*fdm, context, QStringLiteral("YL01"), QStringLiteral("x")).message,
              TakeoutQuantityNotNumberText);
    // A negative quantity is a valid line and works as a return: it adds a fourth line and puts
    // one back in stock, from 8 to 9. The refused "x" before it left no line.
    EXPECT_TRUE(AddToTakeoutBasket(*fdm, context, QStringLiteral("YL01"), QStringLiteral("-1")).ok);
    EXPECT_EQ(basketSize(), 4);
    EXPECT_EQ(stock().toString(), "9.000");
}

// A basket of 浴资 38.00 and 果汁 3.33, due 41.33, under each rounding; the rest goes to mlje so
// that xfje - yhje - mlje = ysje.
TEST_P(TakeoutTest, RoundsTheDueAndKeepsTheWholeRestInTheBill)
{
    // A null digits stands for a site with no rounding row at all, where the due stays to the
    // cent.
    struct Case { const char* digits; const char* mode; const char* due; const char* rest; };
    // "+" rounds up, "-" down and "*" to the nearest. To one decimal, 41.33 goes up to 41.40 with
    // a rest of -0.07, or down to 41.30 with 0.03. The rest is negative whenever the customer pays
    // more than the exact sum.
    const Case cases[] = {{"0.00", "+", "41.33", "0.00"}, {"0.0", "+", "41.40", "-0.07"}, {"0.0", "-", "41.30", "0.03"},
                          {"0.0", "*", "41.30", "0.03"},  {"0", "+", "42.00", "-0.67"},   {"0", "-", "41.00", "0.33"},
                          {"0", "", "41.00", "0.33"},     {nullptr, nullptr, "41.33", "0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits ? c.digits : "no row");
        // Clears the lines SetUp booked and what the previous case settled, so each case bills
        // just the two lines booked next.
        for (const char* table : {"TLbxf", "Jzzd", "Fkmx", "lbxf"}) fdm->Run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        bookTakeout(QStringLiteral("MP01"), QStringLiteral("1"));
        bookTakeout(QStringLiteral("YL02"), QStringLiteral("1"));
        if (c.digits) setRounding(QString::fromUtf8(c.digits), QString::fromUtf8(c.mode));
        else fdm->Run(QStringLiteral("DELETE FROM xtcs WHERE code = 'JZYSJE'"));
        const TakeoutBill bill = openBill();
        EXPECT_EQ(bill.due.toString(), c.due);
        EXPECT_EQ(bill.roundingRest().toString(), c.rest);
        // 100 covers the highest due of the cases, 42.00, so none is refused as short.
        const TakeoutSettleResult r = settle(bill, QStringLiteral("现金"), QStringLiteral("100"));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT xfje, yhje, mlje, ysje FROM Jzzd WHERE Zdh = ?"), {r.billNumber});
        ASSERT_TRUE(q.next());
        const Money xfje = Money::fromVariant(q.value(0)), yhje = Money::fromVariant(q.value(1));
        const Money mlje = Money::fromVariant(q.value(2)), ysje = Money::fromVariant(q.value(3));
        EXPECT_EQ(ysje.toString(), c.due);
        EXPECT_EQ(mlje.toString(), c.rest);
        // With "+" to one decimal: 41.33 - 0 - (-0.07) = 41.40.
        EXPECT_EQ((xfje - yhje - mlje).toString(), ysje.toString());
    }
}

TEST_P(TakeoutTest, ChangeOnlyForCashAboveTheDue)
{
    const Money due = Money::fromString(QStringLiteral("46.20"));
    // 50 - 46.20 = 3.80. Cash below the due gives zero and not a negative change, and a bank card
    // gives none even above the due.
    EXPECT_EQ(TakeoutChange(QStringLiteral("现金"), Money::fromYuan(50), due).toString(), "3.80");
    EXPECT_EQ(TakeoutChange(QStringLiteral("现金"), Money::fromYuan(40), due).toString(), "0.00");
    EXPECT_EQ(TakeoutChange(QStringLiteral("银行卡"), Money::fromYuan(50), due).toString(), "0.00");
}

TEST_P(TakeoutTest, SettleWritesTheBillItsPaymentAndArchivesTheBasket)
{
    const TakeoutBill bill = openBill();
    const TakeoutSettleResult r = settle(bill, QStringLiteral("现金"), QStringLiteral("50"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.billNumber.startsWith(today()));
    // The amount received is the due, not the 50 handed over; the 3.80 of change is not recorded
    // as income.
    EXPECT_EQ(r.received.toString(), "46.20");
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM Jzzd WHERE Zdh = ?"), {r.billNumber});
    ASSERT_TRUE(q.next());
    const QSqlRecord b = q.record();
    // Both helpers read the one bill row by column name. Trimming lets padded text columns compare
    // equal, and a NULL reads as an empty string, so the checks for "" accept either.
    const auto text = [&](const char* c) { return b.value(QString::fromLatin1(c)).toString().trimmed(); };
    const auto money = [&](const char* c) { return Money::fromVariant(b.value(QString::fromLatin1(c))).toString(); };
    for (const char* tagColumn : {"zdfth", "zsp", "lhsp"}) EXPECT_EQ(text(tagColumn), "外卖窗口") << tagColumn;
    for (const char* empty : {"zdkhbh", "zdkhxm", "zdxmjp", "jzbz", "ZKms"}) EXPECT_EQ(text(empty), "") << empty;
    // The bill carries the gift inside xfje and yhje, so zsje stays zero; filling it as well would
    // take the 2.00 off twice. 52.00 - 5.80 = 46.20.
    EXPECT_EQ(money("xfje"), "52.00");
    EXPECT_EQ(money("yhje"), "5.80");
    for (const char* zero : {"zsje", "mlje", "mdje", "lqje", "yjje", "djq"}) EXPECT_EQ(money(zero), "0.00") << zero;
    for (const char* due : {"ysje", "ssje", "syje"}) EXPECT_EQ(money(due), "46.20") << due;
    EXPECT_EQ(text("jzd"), "0101");
    EXPECT_EQ(text("Sybm"), "0101");
    EXPECT_EQ(text("Users"), "001");
    EXPECT_EQ(text("jbbc"), "*");
    EXPECT_EQ(b.value(QStringLiteral("jzsj")).toDateTime(), r.settleTime);
    EXPECT_EQ(b.value(QStringLiteral("jbsj")).toDateTime(), r.settleTime);

    q = fdm->Run(QStringLiteral("SELECT fkmc, fkje, fkcode, syd, symxbm, Users, jbbc FROM Fkmx WHERE fkZdh = ?"), {r.billNumber});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "现金");
    EXPECT_EQ(Money::fromVariant(q.value(1)).toString(), "46.20");
    EXPECT_EQ(q.value(2).toString().trimmed(), "");
    EXPECT_EQ(q.value(3).toString().trimmed(), "0101");
    EXPECT_EQ(q.value(4).toString().trimmed(), "0101");
    // One payment row and no second one for the change.
    EXPECT_FALSE(q.next());

    EXPECT_EQ(basketSize(), 0);
    q = fdm->Run(QStringLiteral("SELECT Pkid, JZdh, jzsj, fth FROM lbxf ORDER BY Pkid"));
    QStringList archived;
    while (q.next()) {
        archived << q.value(0).toString().trimmed();
        // Each archived line carries the number and time of its bill, which ties it to the Jzzd
        // row once it has left the basket.
        EXPECT_EQ(q.value(1).toString().trimmed(), r.billNumber);
        EXPECT_EQ(q.value(2).toDateTime(), r.settleTime);
        EXPECT_EQ(q.value(3).toString().trimmed(), "外卖窗口");
    }
    QStringList billed = bill.lineIds;
    // The archive is read in Pkid order, so the billed ids are sorted the same way before the
    // lists are compared.
    billed.sort();
    EXPECT_EQ(archived, billed);
    EXPECT_EQ(stock().toString(), "8.000");  // the sale keeps what the booking took
}

// An emptied basket makes no bill, whoever asks the settle: the window refuses it, and so does the
// service itself.
TEST_P(TakeoutTest, TheSettleRefusesAnEmptiedBasket)
{
    ClearTakeoutBasket(*fdm, stockDesk);
    const TakeoutBill bill = openBill();
    EXPECT_TRUE(bill.due.isZero());
    // A payment of 0 covers a due of 0, so the amount cannot be the reason for the refusal; it has
    // to come from the missing lines.
    const TakeoutSettleResult r = settle(bill, QStringLiteral("现金"), QStringLiteral("0"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, TakeoutNothingToSettleText);
    EXPECT_TRUE(r.billNumber.isEmpty());
    for (const char* table : {"Jzzd", "Fkmx", "lbxf"}) EXPECT_EQ(rows(QString::fromLatin1(table)), 0) << table;
}

TEST_P(TakeoutTest, RefusedPaymentsWriteNothing)
{
    const TakeoutBill bill = openBill();
    struct Case { const char* method; const char* payment; QStringView message; };
    // One cent short is refused for cash, and a card is refused on both sides of the due, since no
    // change is given on it.
    for (const Case& c : {Case{"现金", "46.19", TakeoutPaymentShortText}, Case{"银行卡", "46.00", TakeoutPaymentShortText},
                          Case{"银行卡", "50.00", TakeoutOverpaidText}}) {
        const TakeoutSettleResult r = settle(bill, QString::fromUtf8(c.method), QString::fromUtf8(c.payment));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message) << c.method << c.payment;
    }
    // The same bill settles after three refusals, which shows that they used up none of its lines.
    EXPECT_TRUE(settle(bill, QStringLiteral("银行卡"), QStringLiteral("46.20")).ok);  // exactly the due passes
    EXPECT_EQ(rows(QStringLiteral("Jzzd")), 1);
}

// Nothing at the take-out reads a member card or an agreement customer: a method that moves a
// balance is not offered and, given anyway, is refused with nothing written, whatever the
// site calls the card methods.
TEST_P(TakeoutTest, MethodsThatMoveABalanceAreRefused)
{
    // Renames the member card method, so a check that went by the usual name would let it through.
    fdm->Run(QStringLiteral("UPDATE Fkfs SET Fkfsmc = '储值卡' WHERE hyk = 1"));
    const QStringList offered = PaymentMethodBook::Read(*fdm).OfferedNames(PaymentMove::Nothing);
    EXPECT_TRUE(offered.contains(QStringLiteral("现金")));
    const TakeoutBill bill = openBill();
    for (const char* method : {"储值卡", "次卡", "挂账", "客户挂账"}) {
        const QString name = QString::fromUtf8(method);
        EXPECT_FALSE(offered.contains(name)) << method;
        // Pays exactly the due, which leaves the method as the only ground for refusing.
        const TakeoutSettleResult r = settle(bill, name, QStringLiteral("46.20"));
        EXPECT_FALSE(r.ok) << method;
        EXPECT_EQ(r.message, QStringLiteral("外卖不能用%1付款！").arg(name)) << method;
    }
    EXPECT_EQ(basketSize(), 3);
    for (const char* table : {"Jzzd", "Fkmx", "lbxf", "Cus_FKls"}) EXPECT_EQ(rows(QString::fromLatin1(table)), 0) << table;
}

TEST_P(TakeoutTest, AFailureKeepsTheBasketAndWritesNoBill)
{
    const TakeoutBill bill = openBill();
    // By the time the archive fails, the bill and the payment are already written, so zero rows in
    // both tables below means they were rolled back together.
    fdm->Run(QStringLiteral("DROP TABLE lbxf"));  // the archive comes after the bill and its payment
    const TakeoutSettleResult r = settle(bill, QStringLiteral("现金"), QStringLiteral("50"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, SettleFailedText);
    EXPECT_EQ(basketSize(), 3);
    EXPECT_EQ(rows(QStringLiteral("Jzzd")), 0);
    EXPECT_EQ(rows(QStringLiteral("Fkmx")), 0);
}

TEST_P(TakeoutTest, OnlyTheBilledLinesOfThisOperatorAreSettled)
{
    const QString other = bookTakeout(QStringLiteral("YL02"), QStringLiteral("1"), QStringLiteral("002"));
    // The bill has to be opened between the two bookings: it fixes the three line ids, and the
    // line booked next is in the basket but not in the bill.
    const TakeoutBill bill = openBill();
    // Booked by the same operator on another station after the checkout opened.
    const QString later = bookTakeout(QStringLiteral("YL02"), QStringLiteral("1"));
    ASSERT_TRUE(settle(bill, QStringLiteral("现金"), QStringLiteral("50")).ok);
    EXPECT_TRUE(lineExists(later));
    EXPECT_TRUE(lineExists(other));
    EXPECT_EQ(basketSize(), 1);
    EXPECT_EQ(basketSize(QStringLiteral("002")), 1);
    // The three billed lines are archived, while the later line of 001 and the line of 002 stay in
    // their baskets.
    EXPECT_EQ(rows(QStringLiteral("lbxf")), 3);
}

// The settle bills the lines as they stand then: one deleted or changed since the window
// opened no longer adds up to the bill shown, which is refused whole.
TEST_P(TakeoutTest, ABilledLineDeletedOrChangedMeanwhileRefusesTheSettle)
{
    const TakeoutBill bill = openBill();
    // Raises the quantity from 2 to 3 behind the open bill's back; the bill still holds the old
    // totals.
    fdm->Run(QStringLiteral("UPDATE TLbxf SET xssl = ? WHERE Pkid = ?"), {Quantity::fromInt(3).toVariant(), plain});
    TakeoutSettleResult r = settle(bill, QStringLiteral("现金"), QStringLiteral("50"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, LinesChangedText);
    EXPECT_EQ(basketSize(), 3);

    // Now the line is gone altogether. The bill still names three ids while the basket holds two,
    // and the refusal must not settle the two that are left.
    ASSERT_TRUE(DeleteTakeoutLine(*fdm, stockDesk, plain).ok);
    r = settle(bill, QStringLiteral("现金"), QStringLiteral("50"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, LinesChangedText);
    EXPECT_EQ(basketSize(), 2);
    EXPECT_EQ(rows(QStringLiteral("Jzzd")), 0);
    EXPECT_EQ(rows(QStringLiteral("lbxf")), 0);
}

TEST_P(TakeoutTest, DeletesGiveTheStockBackAndLeaveOtherBasketsAlone)
{
    const QString other = bookTakeout(QStringLiteral("YL01"), QStringLiteral("1"), QStringLiteral("002"));
    // 10 - 2 - 1 = 7, since both operators draw on the same stock.
    EXPECT_EQ(stock().toString(), "7.000");
    // Another operator's line is not in this basket.
    ASSERT_TRUE(DeleteTakeoutLine(*fdm, stockDesk, other).ok);
    EXPECT_TRUE(lineExists(other));
    ASSERT_TRUE(DeleteTakeoutLine(*fdm, stockDesk, plain).ok);
    EXPECT_FALSE(lineExists(plain));
    // Only the 2 of the deleted line come back, 7 + 2 = 9. The call for the other operator's line
    // reported ok but changed nothing.
    EXPECT_EQ(stock().toString(), "9.000");
    ASSERT_TRUE(ClearTakeoutBasket(*fdm, stockDesk).ok);
    EXPECT_EQ(basketSize(), 0);
    EXPECT_EQ(basketSize(QStringLiteral("002")), 1);
    EXPECT_EQ(stock().toString(), "9.000");  // 可乐 of 002 stays booked
}

// The same operator checking out on two stations: the second settle finds its lines gone and
// archives nothing twice.
TEST_P(TakeoutTest, ABasketIsSettledOnceFromTwoStations)
{
    // A second connection plays the other station. Both bills are opened before either is settled,
    // so they name the same three lines.
    std::unique_ptr<TFdm> second = openSecond();
    const QString scratch = TFdm::ScratchTableName(QStringLiteral("001"));
    const TakeoutBill here = openBill();
    const TakeoutBill there = OpenTakeoutBill(*second, QStringLiteral("001"), DueRounding::Read(*second));
    ASSERT_TRUE(settle(here, QStringLiteral("现金"), QStringLiteral("50")).ok);
    // The fields are filled by position: bill, scratch table, method, payment, operator, station.
    // The station differs from the first settle; the operator and scratch name are the same.
    TakeoutSettleRequest r{there, scratch, QStringLiteral("现金"), Money::fromYuan(50), QStringLiteral("001"), QStringLiteral("0102")};
    const TakeoutSettleResult again = SettleTakeout(*second, r);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, LinesChangedText);
    EXPECT_EQ(rows(QStringLiteral("Jzzd")), 1);
    EXPECT_EQ(rows(QStringLiteral("lbxf")), 3);
}

// The desk's search: code, name or pinyin initials, items on sale only, most used first; "%" and
// "_" are taken as they stand.
TEST_P(TakeoutTest, TheSearchListsItemsOnSaleMostUsedFirst)
{
    // Puts MP03 at the top of the use count, then takes MP02 off sale by xmStop and YL02 by
    // NOtVisible, the two ways an item leaves the list. Three items remain.
    fdm->Run(QStringLiteral("UPDATE Xfxm SET xmUse = 9 WHERE Xmbm = 'MP03'"));
    fdm->Run(QStringLiteral("UPDATE Xfxm SET xmStop = ? WHERE Xmbm = 'MP02'"), {true});
    fdm->Run(QStringLiteral("UPDATE Xfxm SET NOtVisible = '1' WHERE Xmbm = 'YL02'"));
    const auto codes = [&](const QString& text) {
        QSqlQuery q = SearchSaleItems(*fdm, text);
        QStringList found;
        while (q.next()) found << q.value(QStringLiteral("Xmbm")).toString().trimmed();
        return found;
    };
    EXPECT_EQ(codes(QString()), (QStringList{QStringLiteral("MP03"), QStringLiteral("MP01"), QStringLiteral("YL01")}));
    // Lower case finds the upper-case codes, and the use order holds inside a filtered list too.
    EXPECT_EQ(codes(QStringLiteral("mp")), (QStringList{QStringLiteral("MP03"), QStringLiteral("MP01")}));
    EXPECT_EQ(codes(QStringLiteral("可")), QStringList{QStringLiteral("YL01")});
    EXPECT_EQ(codes(QStringLiteral("kl")), QStringList{QStringLiteral("YL01")});
    // Taken as LIKE wildcards, "%" would match every item and "_" any single character. No item
    // contains either, so the list has to be empty.
    EXPECT_TRUE(codes(QStringLiteral("%")).isEmpty());
    EXPECT_TRUE(codes(QStringLiteral("_")).isEmpty());
}

}  // namespace
