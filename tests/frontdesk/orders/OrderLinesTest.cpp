/*
 * Tests what can be done to a consumption line after it is booked: step, edit, delete, give free,
 * refund and mark as sent, plus the amount cap on booking itself. Tests book through the fixture,
 * run an operation and compare its message with the stored lines, the stock and the log. The
 * item's stock starts at 10, falls by what is booked and rises by what is refunded. A refund is a
 * separate negative line whose key is built from the original's. Open lines are in TLbxf and
 * settled ones in lbxf, and what was refunded counts in both.
 */
#include "../OrderFixture.h"
#include "booking/ItemBooking.h"
#include "orders/OrderLines.h"
#include "support/StationThread.h"

namespace {

class OrderLinesTest : public OrderTest {
protected:
    // Sets the flag on one line directly, whoever booked it, unlike MarkOperatorLinesSent, which
    // goes by operator.
    void markSent(const QString& id) { fdm->Run(QStringLiteral("UPDATE TLbxf SET xfld = ? WHERE Pkid = ?"), {true, id}); }
    // Overwrites the operator, which is how a line is recognised as the system's own.
    void markSystem(const QString& id) { fdm->Run(QStringLiteral("UPDATE TLbxf SET Users = '系统' WHERE Pkid = ?"), {id}); }
    // Passes a fixed reason, since a blank one is refused before the quantity matters.
    BookingResult refund(const QString& id, const char* quantity)
    {
        return RefundConsumption(*fdm, stockDesk, id, QString::fromLatin1(quantity), QStringLiteral("坏了"));
    }
    // The line goes where a settle puts it: to the settled lines of another bill.
    void settleElsewhere(const QString& id)
    {
        // The tag and bill are changed first so that the copied row carries them. The copy must
        // come before the delete, and SELECT * needs both tables to have the same columns in the
        // same order. A row left in both would be counted twice by chargedInAll.
        fdm->Run(QStringLiteral("UPDATE TLbxf SET fth = 'A02', xfhb = 'A02', JZdh = 'B1' WHERE Pkid = ?"), {id});
        fdm->Run(QStringLiteral("INSERT INTO lbxf SELECT * FROM TLbxf WHERE Pkid = ?"), {id});
        fdm->Run(QStringLiteral("DELETE FROM TLbxf WHERE Pkid = ?"), {id});
    }
    // What the guests are charged for the item, open and settled.
    QString chargedInAll() const
    {
        // UNION ALL keeps equal amounts apart: a plain UNION would merge two lines of 50.00 into
        // one and the sum would be short. Refunds are negative, so the sum is the net charge.
        return Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT SUM(xfje) FROM (SELECT xfje FROM TLbxf UNION ALL "
                                                             "SELECT xfje FROM lbxf) AS x")))
            .toString();
    }
};
DB_TEST_SUITE(OrderLinesTest);

TEST_P(OrderLinesTest, StepChangesQuantityAmountAndStock)
{
    struct Case { const char* quantity; int step; bool gift; const char* wantQuantity; const char* wantAmount; const char* wantStock; };
    // Stock is 10 less the final quantity: 1 stepped up gives 2 x 20 = 40.00 and leaves 8. A step
    // down from 1 succeeds but changes nothing. A gift still uses stock while its amount stays
    // 0.00.
    for (const Case& c : {Case{"1", +1, false, "2.000", "40.00", "8.000"}, Case{"1", -1, false, "1.000", "20.00", "9.000"},
                          Case{"2", -1, false, "1.000", "20.00", "9.000"}, Case{"1", +1, true, "2.000", "0.00", "8.000"}}) {
        SCOPED_TRACE(std::string(c.quantity) + (c.step > 0 ? " +1" : " -1") + (c.gift ? " gift" : ""));
        // Lines and stock are reset per case because the expected stock is counted from 10.
        fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
        fdm->Run(QStringLiteral("UPDATE kcmx SET kcxmsl = ?"), {Quantity::fromInt(10).toVariant()});
        const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QString::fromLatin1(c.quantity), QStringLiteral("20"));
        // Given before the step, so the step has to keep the amount at zero instead of working it
        // out again from the price.
        if (c.gift) {
            ASSERT_TRUE(GiveLine(*fdm, stockDesk, id).ok);
        }
        const BookingResult r = StepLineQuantity(*fdm, stockDesk, id, c.step);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(line(id).xssl->toString(), QString::fromLatin1(c.wantQuantity));
        EXPECT_EQ(line(id).xfje->toString(), QString::fromLatin1(c.wantAmount));
        EXPECT_EQ(stock().toString(), QString::fromLatin1(c.wantStock));
    }
}

TEST_P(OrderLinesTest, SentAndMonitorLinesAreNeitherSteppedNorDeleted)
{
    const QString sent = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("2"));
    const QString system = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("2"));
    markSent(sent);
    markSystem(system);
    for (const QString& id : {sent, system}) {
        // The three calls run before the results are checked. A step up and a step down that both
        // went through would cancel out in the quantity, so each result is checked too.
        for (const BookingResult& r : {StepLineQuantity(*fdm, stockDesk, id, 1), StepLineQuantity(*fdm, stockDesk, id, -1),
                                       DeleteLine(*fdm, stockDesk, id)}) {
            EXPECT_FALSE(r.ok);
            // Step and delete answer with the sent text for a system line as well; EditLine has a
            // text of its own for that.
            EXPECT_EQ(r.message, SentLineText);
        }
        EXPECT_EQ(line(id).xssl->toString(), "2.000");
    }
    // Two lines of 2 were booked from 10, and none of the refused calls gave any back.
    EXPECT_EQ(stock().toString(), "6.000");
}

TEST_P(OrderLinesTest, DeleteGivesTheStockBackAndLogs)
{
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("2"));
    ASSERT_EQ(stock().toString(), "8.000");
    const BookingResult r = DeleteLine(*fdm, stockDesk, id);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(lineExists(id));
    EXPECT_EQ(stock().toString(), "10.000");
    // The log text names the item code, the item name and the tag.
    EXPECT_EQ(logTexts(QStringLiteral("SC")), QStringList{QStringLiteral("增加消费窗口删除YL01-可乐手牌G2")});
}

TEST_P(OrderLinesTest, ChangesOfALineOnAFreedTagAreRefused)
{
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"));
    // Frees the tag under a line that is already booked; the four operations must look at the
    // tag's state at the time of the call, not at booking.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 0 WHERE Deskcode = 'G2'"));
    for (const BookingResult& r : {StepLineQuantity(*fdm, stockDesk, id, 1), DeleteLine(*fdm, stockDesk, id),
                                   GiveLine(*fdm, stockDesk, id),
                                   RefundConsumption(*fdm, stockDesk, id, QStringLiteral("1"), QStringLiteral("x"))}) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, LineTagClosedText);
    }
    EXPECT_EQ(line(id).xssl->toString(), "1.000");
    EXPECT_EQ(stock().toString(), "9.000");
}

TEST_P(OrderLinesTest, GiftZeroesPriceAndAmountUnlessNothingIsLeft)
{
    const QString cola = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("2"));
    markSent(cola);  // a sent line may be given free
    ASSERT_TRUE(GiveLine(*fdm, stockDesk, cola).ok);
    // Giving clears the price charged and the amount, but xsdj keeps the list price of 6.00.
    const ConsumptionLine given = line(cola);
    EXPECT_EQ(given.xmmc, "可乐(赠)");
    EXPECT_TRUE(given.xmzs);
    EXPECT_TRUE(given.dqdj->isZero());
    EXPECT_TRUE(given.xfje->isZero());
    EXPECT_EQ(given.xsdj->toString(), "6.00");
    EXPECT_EQ(GiveLine(*fdm, stockDesk, cola).message, AlreadyGivenText);
    // Edited afterwards, it keeps charging nothing at its new list price.
    ASSERT_TRUE(EditLine(*fdm, stockDesk, {cola, QStringLiteral("38.00"), QStringLiteral("4")}, true).ok);
    const ConsumptionLine edited = line(cola);
    EXPECT_TRUE(edited.xmzs);
    EXPECT_TRUE(edited.dqdj->isZero());
    EXPECT_TRUE(edited.xfje->isZero());
    EXPECT_EQ(edited.xsdj->toString(), "38.00");
    EXPECT_EQ(edited.xssl->toString(), "4.000");

    const QString refunded = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"));
    ASSERT_TRUE(RefundConsumption(*fdm, stockDesk, refunded, QStringLiteral("1"), QStringLiteral("坏了")).ok);
    // One booked and one refunded leaves 0 to give. The refund line itself is refused with a
    // different text.
    EXPECT_EQ(GiveLine(*fdm, stockDesk, refunded).message, NothingToGiveText);
    EXPECT_EQ(GiveLine(*fdm, stockDesk, RefundKey(refunded, 1)).message, RefundedNoGiftText);

    const QString towel = book(QStringLiteral("G2"), QStringLiteral("MP03"), QStringLiteral("1"));
    EXPECT_EQ(GiveLine(*fdm, stockDesk, towel).message, QStringLiteral("毛巾 不是可赠送的项目！"));
    // The name without the gift suffix shows that the refused line was not touched.
    EXPECT_EQ(line(towel).xmmc, "毛巾");
}

TEST_P(OrderLinesTest, EditRewritesTheLineAndMovesStockOnBothPages)
{
    for (const bool technicianPage : {false, true}) {
        SCOPED_TRACE(technicianPage ? "technician page" : "quantity page");
        // Only the stock is reset: the line of the first round stays, and the checks go by the new
        // key.
        fdm->Run(QStringLiteral("UPDATE kcmx SET kcxmsl = ?"), {Quantity::fromInt(10).toVariant()});
        // Booked under another operator, so that Users reading 001 afterwards shows the edit took
        // the line over.
        const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("2"), QString(), QStringLiteral("009"));
        // Values the edit must treat differently: sjdh and xfbz are emptied by it, dzbl is kept.
        // The amount ignores dzbl here: 7.5 x 5 is 37.50, not 30.00.
        fdm->Run(QStringLiteral("UPDATE TLbxf SET sjdh = 'V1', xfbz = 'n', dzbl = '0.8' WHERE Pkid = ?"), {id});
        // The blanks around F02 must be trimmed. Both flags are passed as true on both pages, but
        // the quantity page stores xfdz as false.
        LineEdit e{id, QStringLiteral("7.5"), QStringLiteral("5"), QStringLiteral(" F02 "), technicianPage, true, true};
        const BookingResult r = EditLine(*fdm, stockDesk, e, false);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const ConsumptionLine l = line(id);
        EXPECT_EQ(l.xssl->toString(), "5.000");
        EXPECT_EQ(l.xsdj->toString(), "7.50");
        EXPECT_EQ(l.dqdj->toString(), "7.50");
        EXPECT_EQ(l.xfje->toString(), "37.50");
        EXPECT_EQ(l.dzbl, "0.8");
        EXPECT_EQ(l.Users, "001");
        EXPECT_EQ(l.fwygh, "F02");
        EXPECT_TRUE(l.sjdh.isEmpty());
        EXPECT_TRUE(l.xfbz.isEmpty());
        EXPECT_EQ(l.xfdz, technicianPage);
        // The edit moves the difference only: 10 less the 2 booked is 8, and 3 more leave 5.
        EXPECT_EQ(stock().toString(), "5.000");
    }
}

TEST_P(OrderLinesTest, EditRefusesBadInputSentAndMonitorLines)
{
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("2"));
    struct Case { const char* price; const char* quantity; QStringView message; };
    // The last two cases have a valid price and quantity, and only the product is too large:
    // 50000000 x 2 is 100000000, one cent past the cap.
    for (const Case& c : {Case{"abc", "1", PriceNotNumberText}, Case{"6", "x", QuantityNotNumberText},
                          Case{"6", "0", QuantityNotPositiveText}, Case{"6", "-1", QuantityNotPositiveText},
                          Case{"-6", "1", PriceNotNumberText}, Case{"100000000", "1", PriceNotNumberText},
                          Case{"184467440737095.52", "1000", PriceNotNumberText},
                          Case{"100", "999999999999999", QuantityNotNumberText},
                          Case{"99999999.99", "2", AmountOutOfRangeText}, Case{"50000000", "2", AmountOutOfRangeText}}) {
        const BookingResult r = EditLine(*fdm, stockDesk, {id, QString::fromLatin1(c.price), QString::fromLatin1(c.quantity)}, true);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message) << c.price << " " << c.quantity;
        // Still 6.00 x 2 after each refusal, so nothing of a refused edit was written.
        EXPECT_EQ(line(id).xfje, Money::fromYuan(12)) << c.price << " " << c.quantity;
    }
    // At the cap the line takes it and gives it back to the cent.
    ASSERT_TRUE(EditLine(*fdm, stockDesk, {id, QStringLiteral("33333333.33"), QStringLiteral("3")}, true).ok);
    EXPECT_EQ(line(id).xfje->toString(), "99999999.99");
    // Put back to 6 x 2, so that the checks on rights below start from a known quantity.
    ASSERT_TRUE(EditLine(*fdm, stockDesk, {id, QStringLiteral("6"), QStringLiteral("2")}, true).ok);
    markSent(id);
    // The last argument is the right to edit a sent line: the same edit is refused with false and
    // accepted with true. A system line is refused even with true.
    EXPECT_EQ(EditLine(*fdm, stockDesk, {id, QStringLiteral("6"), QStringLiteral("3")}, false).message, SentLineNoRightText);
    EXPECT_EQ(line(id).xssl->toString(), "2.000");
    EXPECT_TRUE(EditLine(*fdm, stockDesk, {id, QStringLiteral("6"), QStringLiteral("3")}, true).ok);
    EXPECT_EQ(line(id).xssl->toString(), "3.000");
    markSystem(id);
    EXPECT_EQ(EditLine(*fdm, stockDesk, {id, QStringLiteral("6"), QStringLiteral("1")}, true).message, SystemLineText);
    // 10 less the final quantity of 3: the edits in between gave back what they took, and the
    // refused ones moved nothing.
    EXPECT_EQ(stock().toString(), "7.000");
}

TEST_P(OrderLinesTest, RefundsAreKeyedInTurnAndNeverExceedTheLine)
{
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("3"), QString(), QStringLiteral("009"));
    // With dzbl at 0.5 a refund of 1 at 6.00 comes to -3.00, and one of 1.5 to -4.50. Bfbh is
    // filled to show that it is not copied to the refund.
    fdm->Run(QStringLiteral("UPDATE TLbxf SET dzbl = '0.5', Bfbh = '801' WHERE Pkid = ?"), {id});
    ASSERT_TRUE(RefundConsumption(*fdm, stockDesk, id, QStringLiteral("1"), QStringLiteral("坏了")).ok);
    ASSERT_TRUE(RefundConsumption(*fdm, stockDesk, id, QStringLiteral("1.5"), QStringLiteral("坏了")).ok);
    // 1 and 1.5 of 3 are gone, which leaves 0.5; the request is a single thousandth too much.
    // Exactly 0.5 is accepted next.
    EXPECT_EQ(RefundConsumption(*fdm, stockDesk, id, QStringLiteral("0.501"), QStringLiteral("坏了")).message, RefundTooMuchText);
    ASSERT_TRUE(RefundConsumption(*fdm, stockDesk, id, QStringLiteral("0.5"), QStringLiteral("坏了")).ok);

    const ConsumptionLine first = line(RefundKey(id, 1)), second = line(RefundKey(id, 2));
    // The first refund's key ends in a bare T; the number appears on later ones.
    EXPECT_EQ(RefundKey(id, 1), id + "T");
    EXPECT_EQ(RefundKey(id, 3), id + "T3");
    EXPECT_EQ(first.xssl->toString(), "-1.000");
    EXPECT_EQ(first.xfje->toString(), "-3.00");
    EXPECT_EQ(second.xssl->toString(), "-1.500");
    EXPECT_EQ(second.xfje->toString(), "-4.50");
    EXPECT_TRUE(lineExists(RefundKey(id, 3)));
    // The refund keeps the operator and the time of the original line, not those of whoever
    // refunds it.
    EXPECT_EQ(first.Users, "009");
    EXPECT_EQ(first.xfsj, line(id).xfsj);
    EXPECT_EQ(first.zdsp, "*");
    EXPECT_TRUE(first.Bfbh.isEmpty());
    EXPECT_EQ(line(id).xssl->toString(), "3.000");
    // The three refunds add up to the 3 booked, so the stock is full again while the original line
    // still reads 3.000.
    EXPECT_EQ(stock().toString(), "10.000");
    // Three entries for four attempts: the refused 0.501 leaves no log.
    EXPECT_EQ(logTexts(QStringLiteral("QT")),
              (QStringList{QStringLiteral("可乐退单1"), QStringLiteral("可乐退单1.5"), QStringLiteral("可乐退单0.5")}));
    // A refund of a refund: what it leaves is negative.
    EXPECT_EQ(RefundConsumption(*fdm, stockDesk, RefundKey(id, 1), QStringLiteral("1"), QStringLiteral("x")).message,
              RefundTooMuchText);
}

TEST_P(OrderLinesTest, RefundInputIsCheckedFirst)
{
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("3"));
    struct Case { const char* quantity; const char* reason; QStringView message; };
    // Quantities go down to a thousandth, so 0.0004 is refused as no number, while 0.000 is a
    // number that is not positive. A reason made of blanks counts as empty.
    for (const Case& c : {Case{" ", "坏了", RefundQuantityEmptyText}, Case{"a", "坏了", RefundQuantityNotNumberText},
                          Case{"0.0004", "坏了", RefundQuantityNotNumberText}, Case{"0.000", "坏了", RefundQuantityNotPositiveText},
                          Case{"0", "坏了", RefundQuantityNotPositiveText},
                          Case{"1", "    ", RefundReasonEmptyText}}) {
        const BookingResult r = RefundConsumption(*fdm, stockDesk, id, QString::fromLatin1(c.quantity), QString::fromUtf8(c.reason));
        EXPECT_EQ(r.message, c.message) << c.quantity;
    }
    EXPECT_FALSE(lineExists(RefundKey(id, 1)));
}

TEST_P(OrderLinesTest, AFaultMidwayLeavesLinesAndStockAsTheyWere)
{
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("3"));
    // Without xtrz both operations fail. A refund line left behind, a missing original or a stock
    // other than 7 would mean that part of the work had outlived the failure.
    fdm->Run(QStringLiteral("ALTER TABLE xtrz RENAME TO xtrz_away"));
    const BookingResult refund = RefundConsumption(*fdm, stockDesk, id, QStringLiteral("1"), QStringLiteral("x"));
    EXPECT_FALSE(refund.ok);
    EXPECT_EQ(refund.message, RefundFailedText);
    // The message is the general text for the user; the database's own failure is kept apart in
    // error.
    EXPECT_FALSE(refund.error.isEmpty());
    const BookingResult del = DeleteLine(*fdm, stockDesk, id);
    EXPECT_EQ(del.message, OperationFailedText);
    EXPECT_FALSE(lineExists(RefundKey(id, 1)));
    EXPECT_TRUE(lineExists(id));
    EXPECT_EQ(stock().toString(), "7.000");
}

TEST_P(OrderLinesTest, TwoStationsRefundingAtOnceNeverExceedTheLine)
{
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("3"));
    // Declared outside the lambda so that the other station's result can be checked after both
    // have finished.
    BookingResult second;
    // Both stations ask for 2 of 3. The second has to count the first one's refund, which leaves
    // 1; judged on the line as it was before, both would pass and 4 would be refunded.
    const TxResult tx = SecondWaitsForTheFirst(*fdm, exeDir(), [&] {
        ASSERT_TRUE(RefundConsumption(*fdm, stockDesk, id, QStringLiteral("2"), QStringLiteral("x")).ok);
    }, [&](TFdm& other) {
        second = RefundConsumption(other, {QStringLiteral("002"), QStringLiteral("01"), true}, id, QStringLiteral("2"),
                                   QStringLiteral("y"));
    });
    ASSERT_TRUE(tx.ok) << tx.error.toStdString();
    EXPECT_FALSE(second.ok);
    // Refused for the quantity and not for a database error, so the second station did wait and
    // then looked at the current refunds.
    EXPECT_EQ(second.message, RefundTooMuchText);
    EXPECT_FALSE(lineExists(RefundKey(id, 2)));
}

TEST_P(OrderLinesTest, ClosingMarksOnlyThisOperatorsLinesOnAnyTag)
{
    // Two lines of operator 001 on different tags and one of 002 beside the first: the operator
    // decides, not the tag.
    const QString mine = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"));
    const QString mineElsewhere = book(QStringLiteral("G1"), QStringLiteral("YL01"), QStringLiteral("1"));
    const QString theirs = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"), QString(), QStringLiteral("002"));
    MarkOperatorLinesSent(*fdm, QStringLiteral("001"));
    EXPECT_TRUE(line(mine).xfld);
    EXPECT_TRUE(line(mineElsewhere).xfld);
    EXPECT_FALSE(line(theirs).xfld);
}

// A gift gives only what is still unrefunded, wherever the refund went: the line and its
// refunds never come to less than nothing.
TEST_P(OrderLinesTest, AGiftAfterAPartialRefundGivesOnlyTheRest)
{
    // 2 x 50 less a refund of 1 leaves 50 to give. The original is cut to 1 at 50.00, the other
    // unit becomes a gift line at 0.00, and with the refund of -50.00 the total is 0.00. The
    // second round has the refund among the settled lines.
    for (const bool refundSettled : {false, true}) {
        SCOPED_TRACE(refundSettled ? "refund settled with another bill" : "refund open");
        fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
        // Both tables are emptied because chargedInAll sums both.
        fdm->Run(QStringLiteral("DELETE FROM lbxf"));
        const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("2"), QStringLiteral("50"));
        ASSERT_TRUE(refund(id, "1").ok);
        if (refundSettled) settleElsewhere(RefundKey(id, 1));
        const BookingResult r = GiveLine(*fdm, stockDesk, id);
        ASSERT_TRUE(r.ok) << r.message.toStdString() << r.error.toStdString();
        EXPECT_EQ(chargedInAll(), "0.00");
        EXPECT_EQ(line(id).xssl->toString(), "1.000");
        EXPECT_EQ(line(id).xfje->toString(), "50.00");
        ConsumptionLine gift;
        for (const ConsumptionLine& l : linesOn(QStringLiteral("G2")))
            if (l.xmzs) gift = l;
        // Original, refund and gift make three open lines; a settled refund is no longer on the
        // tag, which leaves two.
        EXPECT_EQ(linesOn(QStringLiteral("G2")).size(), refundSettled ? 2 : 3);
        EXPECT_NE(gift.Pkid, id);
        // The gift gets a key of its own. It must hold no T, the letter that marks refund keys, as
        // the gift can be refunded under its own key.
        EXPECT_FALSE(gift.Pkid.contains(u'T'));
        EXPECT_EQ(gift.xmmc, "可乐(赠)");
        EXPECT_TRUE(gift.xmzs);
        EXPECT_EQ(gift.xssl->toString(), "1.000");
        EXPECT_TRUE(gift.xfje->isZero());
        // The original is down to 1, and that unit is the one refunded.
        EXPECT_EQ(GiveLine(*fdm, stockDesk, id).message, NothingToGiveText);
        // Refunding the given unit gives nothing back.
        ASSERT_TRUE(refund(gift.Pkid, "1").ok);
        EXPECT_EQ(chargedInAll(), "0.00");
    }
}

// A line never falls below what was refunded of it: not by an edit, a step or a delete.
TEST_P(OrderLinesTest, ALineKeepsAtLeastWhatWasRefundedOfIt)
{
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("3"), QStringLiteral("50"));
    ASSERT_TRUE(refund(id, "2").ok);
    struct Case { const char* price; const char* quantity; QStringView message; };
    // With 2 refunded, 1.999 is a thousandth too low. The last case keeps the quantity and changes
    // the price, which is fixed once something was refunded.
    for (const Case& c : {Case{"50", "1", BelowRefundedText}, Case{"50", "1.999", BelowRefundedText},
                          Case{"10", "3", RefundedPriceFixedText}}) {
        const BookingResult r = EditLine(*fdm, stockDesk, {id, QString::fromLatin1(c.price), QString::fromLatin1(c.quantity)}, true);
        EXPECT_FALSE(r.ok) << c.price << " x " << c.quantity;
        EXPECT_EQ(r.message, c.message) << c.price << " x " << c.quantity;
    }
    EXPECT_EQ(chargedInAll(), "50.00");
    // Exactly the refunded quantity is allowed: 2 x 50 less 100 comes to 0.00.
    ASSERT_TRUE(EditLine(*fdm, stockDesk, {id, QStringLiteral("50"), QStringLiteral("2")}, true).ok);
    EXPECT_EQ(chargedInAll(), "0.00");
    // Here a step from 2 to 1 is refused because of the refund, where an unrefunded line would
    // simply take it.
    EXPECT_EQ(StepLineQuantity(*fdm, stockDesk, id, -1).message, BelowRefundedText);
    EXPECT_EQ(DeleteLine(*fdm, stockDesk, id).message, RefundedNoDeleteText);
    EXPECT_EQ(line(id).xssl->toString(), "2.000");
    EXPECT_EQ(chargedInAll(), "0.00");
    // 3 booked, 2 refunded and 1 given back by the edit make 10 again.
    EXPECT_EQ(stock().toString(), "10.000");
}

// A refund line keeps its quantity: no step turns it into a sale, no edit either; every
// quantity change of a line is logged.
TEST_P(OrderLinesTest, RefundLinesTakeNoStepsAndQuantityChangesAreLogged)
{
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("3"), QStringLiteral("50"));
    ASSERT_TRUE(refund(id, "1").ok);
    const QString refundId = RefundKey(id, 1);
    // Both step directions are tried: up from -1 would reach 0 and then a sale, down would refund
    // more than was asked for.
    for (const BookingResult& r : {StepLineQuantity(*fdm, stockDesk, refundId, +1), StepLineQuantity(*fdm, stockDesk, refundId, -1),
                                   EditLine(*fdm, stockDesk, {refundId, QStringLiteral("50"), QStringLiteral("1")}, true)}) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, RefundLineFixedText);
    }
    EXPECT_EQ(line(refundId).xssl->toString(), "-1.000");
    // 2 of 3 are left, so 2.001 is too much. The total stays at 150 less 50.
    EXPECT_EQ(refund(id, "2.001").message, RefundTooMuchText);
    EXPECT_EQ(chargedInAll(), "100.00");

    ASSERT_TRUE(StepLineQuantity(*fdm, stockDesk, id, +1).ok);
    ASSERT_TRUE(StepLineQuantity(*fdm, stockDesk, id, -1).ok);
    ASSERT_TRUE(EditLine(*fdm, stockDesk, {id, QStringLiteral("50"), QStringLiteral("2")}, true).ok);
    // Changes the service staff and leaves the quantity at 2, so it adds no entry. The log holds
    // just the three real changes, 3 to 4, 4 to 3 and 3 to 2, and nothing from the refused calls.
    ASSERT_TRUE(EditLine(*fdm, stockDesk, {id, QStringLiteral("50"), QStringLiteral("2"), QStringLiteral("F01")}, true).ok);
    EXPECT_EQ(logTexts(QStringLiteral("XG")), (QStringList{QStringLiteral("增加消费窗口修改YL01-可乐手牌G2数量3改为4"),
                                                           QStringLiteral("增加消费窗口修改YL01-可乐手牌G2数量4改为3"),
                                                           QStringLiteral("增加消费窗口修改YL01-可乐手牌G2数量3改为2")}));
}

// A refund moved to another tag and settled there still counts, and its key is never drawn
// again, so the group that refunds the line again can still be settled.
TEST_P(OrderLinesTest, ARefundSettledElsewhereStillCountsAndKeepsItsKey)
{
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("3"), QStringLiteral("50"));
    ASSERT_TRUE(refund(id, "1").ok);
    // The refund is now out of TLbxf, so a count or a key search over the open lines alone would
    // miss it.
    settleElsewhere(RefundKey(id, 1));
    // 3 less the settled 1 leaves 2: both 3 and 2.001 are refused, exactly 2 passes.
    EXPECT_EQ(refund(id, "3").message, RefundTooMuchText);
    EXPECT_EQ(refund(id, "2.001").message, RefundTooMuchText);
    ASSERT_TRUE(refund(id, "2").ok);
    // The new refund takes the second key although the first is free among the open lines; taking
    // the first again would clash in lbxf when this one is settled too.
    EXPECT_TRUE(lineExists(RefundKey(id, 2)));
    EXPECT_FALSE(lineExists(RefundKey(id, 1)));
    // The open refund goes to the settled lines beside the first without a clash.
    settleElsewhere(RefundKey(id, 2));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM lbxf")).toInt(), 2);
    EXPECT_EQ(chargedInAll(), "0.00");
    // 1 and 2 refunded of 3 booked fill the stock again; settling a line moves none.
    EXPECT_EQ(stock().toString(), "10.000");
}

// The booking service holds a line's amount to the entry cap whatever asks it, and a product
// past the columns never wraps round into some small amount: nothing is written either way.
TEST_P(OrderLinesTest, BookingRefusesALineAmountPastTheCapAndWritesNothing)
{
    // Puts the list price itself at the cap, for the first case and for the booking at the end,
    // which pass no price of their own.
    fdm->Run(QStringLiteral("UPDATE Xfxm SET xmxsj = ? WHERE Xmbm = 'YL01'"), {Money::fromCents(Money::EntryCapCents).toVariant()});
    struct Case { const char* what; Quantity quantity; std::optional<Money> price; };
    // In the second case the cents times 1000 are 384 more than 2 to the power 64, so a product
    // cut to 64 bits would read as 3.84 and pass the cap.
    const Case cases[] = {
        {"list price at the cap x 2", Quantity::fromInt(2), std::nullopt},
        {"price that once wrapped to 3.84 x 1000", Quantity::fromInt(1000), Money::fromCents(18'446'744'073'709'552)},
        {"100.00 x fifteen 9s", Quantity::fromThousandths(999'999'999'999'999), Money::fromYuan(100)},
    };
    const QString linesBefore = column(QStringLiteral("SELECT COUNT(*) FROM TLbxf"));
    for (const Case& c : cases) {
        ItemBooking b;
        b.tag = QStringLiteral("G2");
        b.item = QStringLiteral("YL01");
        b.quantity = c.quantity;
        b.price = c.price;
        // Calls the booking service directly, without the dialogs' entry check, so the refusal has
        // to come from the service.
        const BookingResult r = BookItem(*fdm, stockDesk, b);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.message, AmountOutOfRangeText) << c.what;
    }
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM TLbxf")), linesBefore);
    EXPECT_EQ(stock().toString(), "10.000");
    // One unit at the cap is accepted: the limit itself is a valid amount.
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"));
    EXPECT_EQ(line(id).xfje->toString(), "99999999.99");
}

}  // namespace
