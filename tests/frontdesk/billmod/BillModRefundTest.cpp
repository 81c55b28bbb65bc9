/*
 * Checks what the bill modification allows on lines that were partly refunded before settlement.
 * The helpers open a line, refund part of it, optionally move the refund to another tag, and
 * settle a group in cash. Loading the settled bill fills the scratch table, the edits work on that
 * table, and Resettle closes the round, after which SiteHolds examines the database. Order is
 * essential: a refund must be moved before its new group is settled, and the bill's figures must
 * be taken after the last edit.
 */
#include "BillModFixture.h"
#include "orders/OrderLines.h"
#include "support/SiteInvariants.h"

namespace {

// A settled bill whose lines were refunded before the checkout, the refunds landing on the bill
// itself, still open on another tag, or settled with another bill.
class BillModRefundTest : public BillModTest {
protected:
    QString scratch() const { return QString::fromLatin1(Scratch); }

    QString openLine(const QString& tag, const char* item, const char* price, const char* quantity) const
    {
        addLine(tag, mainOf(tag), QString::fromLatin1(item), price, quantity);
        // The new line's key is taken to be the highest one, so nothing else may be booked in
        // between. It is trimmed because refund() appends a letter to it, and trailing blanks
        // would end up inside the key.
        return fdm->Scalar(QStringLiteral("SELECT MAX(Pkid) FROM TLbxf")).toString().trimmed();
    }
    // Refunds part of the open line; the refund line then moves to the tag (as a transfer does).
    QString refund(const QString& lineId, const char* quantity, const QString& toTag = QString()) const
    {
        const BookingResult r = RefundConsumption(*fdm, desk, lineId, QString::fromLatin1(quantity), u8("坏了"));
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        const QString key = fdm->Scalar(QStringLiteral("SELECT MAX(Pkid) FROM TLbxf WHERE Pkid >= ? AND Pkid < ?"),
                                        {lineId + u'T', lineId + u'U'})
                                .toString()
                                .trimmed();
        // Tag and main tag change together, so the refund is billed with the other tag's group and
        // no longer with its line's.
        if (!toTag.isEmpty())
            fdm->Run(QStringLiteral("UPDATE TLbxf SET fth = ?, xfhb = ? WHERE Pkid = ?"), {toTag, mainOf(toTag), key});
        return key;
    }
    // Unlike the inherited settle(), it books nothing and takes any group, which must have its
    // lines already. The tag serves as main tag and checkout tag at once, and the cash equals the
    // balance due.
    QString settleGroup(const QString& group) const
    {
        SettleRequest r;
        r.bill = BuildBill(*fdm, request(group));
        r.groupMainTag = r.checkoutTag = group;
        r.scratchTableName = scratch();
        r.cash = r.bill.balance;
        const SettleResult result = Settle(*fdm).Run(r);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        return result.billNumber;
    }
    Quantity editedQuantity(const QString& lineId) const
    {
        // Reads the scratch table, where an edit shows before the bill is settled again.
        return Quantity::fromVariant(fdm->Scalar(QStringLiteral("SELECT xssl FROM %1 WHERE Pkid = ?").arg(scratch()), {lineId}));
    }
};
DB_TEST_SUITE(BillModRefundTest);

TEST_P(BillModRefundTest, ALineWithRefundsIsNotDeletedWhereverTheRefundsWent)
{
    issue(QStringLiteral("A01"), QStringLiteral("A01"));
    issue(QStringLiteral("A02"), QStringLiteral("A02"));
    // Gives A02 38.00 of its own, more than the 2 x 3.33 = 6.66 that is refunded onto it below.
    addLine(QStringLiteral("A02"), QStringLiteral("A02"), QStringLiteral("MP01"), "38.00", "1");
    const QString onBill = openLine(QStringLiteral("G2"), "YL01", "25.00", "2");
    const QString stillOpen = openLine(QStringLiteral("G1"), "MP01", "38.00", "2");
    const QString settledElsewhere = openLine(QStringLiteral("G2"), "YL02", "3.33", "3");
    const QString ownRefund = refund(onBill, "1");
    refund(stillOpen, "1", QStringLiteral("A01"));
    refund(settledElsewhere, "2", QStringLiteral("A02"));
    // A02 is settled before G1, so its refund already belongs to another bill when G1's bill is
    // loaded. A01 is never settled, which keeps the second refund open.
    settleGroup(QStringLiteral("A02"));
    const QString bill = settleGroup(QStringLiteral("G1"));

    const BillUnderEdit loaded = load(bill);
    // Taken after load(), which fills the scratch table, and compared after all three refusals, so
    // a refusal that still altered a row would show.
    const QStringList before = snapshot(scratch());
    struct Case { const char* name; QString lineId; };
    for (const Case& c : {Case{"refund on the bill itself", onBill}, Case{"refund open on another tag", stillOpen},
                          Case{"refund settled with another bill", settledElsewhere}}) {
        SCOPED_TRACE(c.name);
        const EditedLineChange change = DeleteEditedLine(*fdm, loaded, scratch(), c.lineId);
        EXPECT_FALSE(change.changed);
        EXPECT_EQ(change.refusal, RefundedNoDeleteText);
    }
    EXPECT_EQ(snapshot(scratch()), before) << "nothing changed";

    // The refund goes first (it is undone), then the line may go too.
    EXPECT_TRUE(DeleteEditedLine(*fdm, loaded, scratch(), ownRefund));
    const EditedLineChange change = DeleteEditedLine(*fdm, loaded, scratch(), onBill);
    EXPECT_TRUE(change.changed) << change.refusal.toStdString();
    // figure() runs here, after both deletions, so the cash paid matches what is left in the
    // scratch table.
    ASSERT_TRUE(Resettle(*fdm, resettleOf(loaded, figure(loaded))).ok);
    EXPECT_TRUE(SiteHolds(*fdm));
}

// Of 4 sold, 1 is refunded on the same bill and 1 on A02's. Two steps down go from 4 to 2 and a
// third is refused; once the bill's own refund is deleted, the floor drops to 1 and the step from
// 2 to 1 is accepted.
TEST_P(BillModRefundTest, QuantityStepsKeepALineAtWhatWasRefundedOfIt)
{
    issue(QStringLiteral("A02"), QStringLiteral("A02"));
    const QString line = openLine(QStringLiteral("G2"), "YL01", "25.00", "4");
    const QString ownRefund = refund(line, "1");
    refund(line, "1", QStringLiteral("A02"));
    settleGroup(QStringLiteral("A02"));
    const BillUnderEdit loaded = load(settleGroup(QStringLiteral("G1")));

    EXPECT_TRUE(StepEditedLine(*fdm, loaded, scratch(), line, -1));
    EXPECT_TRUE(StepEditedLine(*fdm, loaded, scratch(), line, -1));
    const QStringList atRefunded = snapshot(scratch());
    // The refusal is a view that does not own its text, so it must point to constants that outlive
    // the loop.
    struct Case { const char* name; QString lineId; int step; QStringView refusal; };
    for (const Case& c : {Case{"below the two refunded", line, -1, BelowRefundedText},
                          Case{"+ on a refund line", ownRefund, 1, RefundLineFixedText},
                          Case{"- on a refund line", ownRefund, -1, RefundLineFixedText}}) {
        SCOPED_TRACE(c.name);
        const EditedLineChange change = StepEditedLine(*fdm, loaded, scratch(), c.lineId, c.step);
        EXPECT_FALSE(change.changed);
        EXPECT_EQ(change.refusal, c.refusal);
    }
    EXPECT_EQ(snapshot(scratch()), atRefunded) << "nothing changed";
    // Still 2 after the refused step: 4 less the two accepted ones.
    EXPECT_EQ(editedQuantity(line), Quantity::fromInt(2));

    // Without its refund on this bill the line may come down to what the other bill refunded.
    ASSERT_TRUE(DeleteEditedLine(*fdm, loaded, scratch(), ownRefund));
    EXPECT_TRUE(StepEditedLine(*fdm, loaded, scratch(), line, -1));
    EXPECT_EQ(editedQuantity(line), Quantity::fromInt(1));
    ASSERT_TRUE(Resettle(*fdm, resettleOf(loaded, figure(loaded))).ok);
    EXPECT_TRUE(SiteHolds(*fdm));
}

}  // namespace
