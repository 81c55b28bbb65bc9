/*
 * Follows one top-up and one withdrawal through the handover without its window: into the preview
 * figures, the stamping, the report by number and the sheet built from the stored record. All must
 * give the same three amounts.
 */
#include "handover/HandoverSheet.h"
#include "handover/ShiftHandover.h"
#include "members/MemberTopUp.h"
#include "members/MemberWithdrawal.h"
#include "support/DbFixture.h"

namespace {
class MemberHandoverTest : public DbTest {};
DB_TEST_SUITE(MemberHandoverTest);

// The cash a withdrawal pays out of the drawer is on the handover: stamped with its number and
// shown on a line of its own, the top-up figures staying the top-ups' alone.
TEST_P(MemberHandoverTest, AWithdrawalIsHandedOverOnItsOwnLine)
{
    fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, Status, hyfl, hyflms, czje, xfcs) VALUES "
                            "('M1', '8001', 'KY', 'CZ', ?, 0, 0)"),
             {QString::fromUtf8("储值卡")});
    TopUpRequest topUp;
    topUp.memberId = QStringLiteral("M1");
    // 100 paid in for 120 credited, hence the bonus of 20.00 expected below.
    topUp.entry = {Money::fromYuan(100), Money::fromYuan(120), 0};
    topUp.operatorCode = QStringLiteral("A01");
    ASSERT_TRUE(TopUp(*fdm, topUp).ok);
    const WithdrawalResult paidOut =
        Withdraw(*fdm, {QStringLiteral("M1"), Money::fromCents(2050), QStringLiteral("A01"), QStringLiteral("0002")});
    ASSERT_TRUE(paidOut.ok);
    // Trimmed because a fixed-width column may return its value padded with blanks.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT CZsyd FROM hycz WHERE Czdh = ?"), {paidOut.number}).toString().trimmed(), "0002");

    // The handover is made at station 0000 although the withdrawal was booked at 0002, and it must
    // still be included.
    ShiftHandover handover(*fdm, QStringLiteral("A01"), QStringLiteral("0000"));
    // The end lies a minute ahead, so that the rows booked just now fall inside the period.
    const QDateTime start = fdm->ServerNow().addSecs(-3600), end = fdm->ServerNow().addSecs(60);
    const auto figures = [](const ShiftReport& r) {
        return QStringList{r.topUpReceived.toString(), r.topUpBonus.toString(), r.withdrawn.toString()};
    };
    const QStringList expected{"100.00", "20.00", "20.50"};
    EXPECT_EQ(figures(handover.Report(ShiftMode::Preview, start, end, "A01", QString())), expected);

    const HandoverOutcome out = handover.HandOver(start, end, end.date());
    ASSERT_TRUE(out.ok) << qPrintable(out.error);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT Czjbbc FROM hycz WHERE Czdh = ?"), {paidOut.number}).toString().trimmed(),
              out.number);
    // The rows are stamped by now, so the report is asked for by the handover's number.
    EXPECT_EQ(figures(handover.Report(ShiftMode::HandOver, start, end, "A01", out.number)), expected);
    const SlipJob sheet = HandoverSheet(*fdm, *handover.LastHandover());
    EXPECT_EQ(sheet.data.variables.value(QStringLiteral("会员取现")), "20.50");
    EXPECT_EQ(sheet.data.variables.value(QStringLiteral("充值实收")), "100.00");
    EXPECT_EQ(sheet.data.variables.value(QStringLiteral("充值优惠")), "20.00");
}

}  // namespace
