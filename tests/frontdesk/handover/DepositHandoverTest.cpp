#include "../CheckoutFixture.h"
#include "handover/ShiftHandover.h"
#include "rooms/RoomDeposits.h"
#include "tags/TagReturn.h"

namespace {

// A shift at the till: G1's guests leave 100.00 in cash against their bill of 88.00 and get
// 12.00 back at the settle; A01's guest leaves 50.00 and is still in the house; A02's guest
// leaves 30.00 and has it handed back. The drawer holds 138.00 more than at the start.
class DepositHandoverTest : public CheckoutTest {
protected:
    void deposit(const QString& tag, const char* amount)
    {
        const DepositResult r = TakeDeposit(*fdm, QStringLiteral("Admin"), QStringLiteral("001"),
                                            {tag, QString(), QStringLiteral("现金"), QString::fromLatin1(amount), QString()});
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }

    void runShift()
    {
        bookEightyEight();
        issue(QStringLiteral("A01"), QStringLiteral("A01"));
        issue(QStringLiteral("A02"), QStringLiteral("A02"));
        deposit(QStringLiteral("G1"), "100.00");
        deposit(QStringLiteral("A01"), "50.00");
        deposit(QStringLiteral("A02"), "30.00");
        deposit(QStringLiteral("A02"), "-30.00");
        const SettleResult settled = Settle(*fdm).Run(settleOf(BuildBill(*fdm, request())));
        ASSERT_TRUE(settled.ok) << settled.message.toStdString();
        ASSERT_EQ(payments(settled.billNumber), QStringList{"现金=-12.00"});
    }

    // The cash the sheet accounts for: its cash payments and the deposits taken in cash less those
    // handed back.
    static Money sheetCash(const SlipJob& sheet)
    {
        Money cash;
        for (const SlipRow& row : sheet.data.datasets.value(QStringLiteral("payments")).rows)
            if (row.text("fkmc") == u"现金") cash += Money::fromString(row.text("fkje"));
        for (const SlipRow& row : sheet.data.datasets.value(QStringLiteral("deposits")).rows)
            if (row.text("fkmc") == u"现金")
                cash += Money::fromString(row.text("sq")) - Money::fromString(row.text("th"));
        return cash;
    }

    static QString variable(const SlipJob& sheet, const char* name)
    {
        return sheet.data.variables.value(QString::fromUtf8(name));
    }
};
DB_TEST_SUITE(DepositHandoverTest);

TEST_P(DepositHandoverTest, TheSheetsCashIsTheDrawers)
{
    runShift();
    if (HasFatalFailure()) return;
    const Money drawer = Money::fromString(QStringLiteral("138.00"));
    ShiftHandover shift(*fdm, QStringLiteral("Admin"), QStringLiteral("01"));
    const QDateTime end = fdm->ServerNow();
    const QDateTime start = end.addDays(-1);
    const StationPrinting station;

    const SlipJob preview = BuildShiftReport(station, shift.Report(ShiftMode::Preview, start, end, "Admin", QString()));
    EXPECT_EQ(sheetCash(preview), drawer);
    EXPECT_EQ(preview.data.variables.value(QStringLiteral("押金收取")), "180.00");
    EXPECT_EQ(preview.data.variables.value(QStringLiteral("押金退还")), "30.00");

    const HandoverOutcome out = shift.HandOver(start, end, end.date());
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    const SlipJob sheet = BuildShiftReport(station, shift.Report(ShiftMode::HandOver, start, end, "Admin", out.number));
    const SlipJob reprint = HandoverSheet(*fdm, *shift.LastHandover());
    for (const SlipJob* job : {&sheet, &reprint}) {
        EXPECT_EQ(sheetCash(*job), drawer);
        for (const char* variable : {"押金收取", "押金退还"})
            EXPECT_EQ(job->data.variables.value(QString::fromUtf8(variable)), preview.data.variables.value(QString::fromUtf8(variable)));
    }
    // Handed over: the open and the settled deposits carry the number and the handover's time (the
    // business summary by handover time finds them by it), and the next shift starts with none.
    EXPECT_EQ(count(QStringLiteral("BFYfk"), QStringLiteral("Yfk_jbbc = ? AND Yfk_jB = ?"), {out.number, end}), 3);
    EXPECT_EQ(count(QStringLiteral("Jz_BFyfk"), QStringLiteral("Yfk_jbbc = ? AND Yfk_jB = ?"), {out.number, end}), 1);
    const SlipJob next = BuildShiftReport(station, shift.Report(ShiftMode::Preview, end, end.addSecs(60), "Admin", QString()));
    EXPECT_TRUE(next.data.datasets.value(QStringLiteral("deposits")).rows.isEmpty());
}

// A deposit taken in one shift and handed back in the next, its tag then given back (which clears
// the tag's deposits): each sheet keeps its half, printed and reprinted, so each drawer matches.
TEST_P(DepositHandoverTest, ADepositHandedBackInALaterShiftStaysOnBothSheetsOnceItsTagIsFreed)
{
    issue(QStringLiteral("A01"), QStringLiteral("A01"));
    deposit(QStringLiteral("A01"), "100.00");
    if (HasFatalFailure()) return;
    ShiftHandover shift(*fdm, QStringLiteral("Admin"), QStringLiteral("01"));
    const StationPrinting station;
    const QDateTime firstEnd = fdm->ServerNow();
    const HandoverOutcome first = shift.HandOver(firstEnd.addDays(-1), firstEnd, firstEnd.date());
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    const HandoverRecord firstShift = *shift.LastHandover();

    deposit(QStringLiteral("A01"), "-100.00");
    if (HasFatalFailure()) return;
    const TagChange returned = ReturnTag(*fdm, QStringLiteral("A01"));
    ASSERT_TRUE(returned.ok) << returned.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("BFYfk")), 0);  // the freed tag carries nothing

    const Money given = Money::fromString(QStringLiteral("-100.00"));
    const QDateTime secondEnd = fdm->ServerNow().addSecs(1);
    const SlipJob preview = BuildShiftReport(station, shift.Report(ShiftMode::Preview, firstEnd, secondEnd, "Admin", QString()));
    EXPECT_EQ(sheetCash(preview), given);
    const HandoverOutcome second = shift.HandOver(firstEnd, secondEnd, secondEnd.date());
    ASSERT_TRUE(second.ok) << second.message.toStdString();
    const SlipJob sheet = BuildShiftReport(station, shift.Report(ShiftMode::HandOver, firstEnd, secondEnd, "Admin", second.number));
    const SlipJob reprint = HandoverSheet(*fdm, *shift.LastHandover());
    for (const SlipJob* job : {&preview, &sheet, &reprint}) {
        EXPECT_EQ(sheetCash(*job), given);
        EXPECT_EQ(variable(*job, "押金收取"), "0.00");
        EXPECT_EQ(variable(*job, "押金退还"), "100.00");
    }

    const SlipJob firstAgain = HandoverSheet(*fdm, firstShift);
    EXPECT_EQ(sheetCash(firstAgain), Money::fromString(QStringLiteral("100.00")));
    EXPECT_EQ(variable(firstAgain, "押金收取"), "100.00");
    EXPECT_EQ(variable(firstAgain, "押金退还"), "0.00");
}

}  // namespace
