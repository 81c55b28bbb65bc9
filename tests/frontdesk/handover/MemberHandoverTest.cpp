#include "handover/ShiftHandover.h"
#include "members/MemberTopUp.h"
#include "members/MemberWithdrawal.h"
#include "support/DbFixture.h"

namespace {
class MemberHandoverTest : public DbTest {};
DB_TEST_SUITE(MemberHandoverTest);

TEST_P(MemberHandoverTest, AWithdrawalIsNeverPartOfTheHandoversTopUps)
{
    fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, Status, hyfl, hyflms, czje, xfcs) VALUES "
                            "('M1', '8001', 'KY', 'CZ', ?, 0, 0)"),
             {QString::fromUtf8("储值卡")});
    TopUpRequest topUp;
    topUp.memberId = QStringLiteral("M1");
    topUp.entry = {Money::fromYuan(100), Money::fromYuan(120), 0};
    topUp.operatorCode = QStringLiteral("A01");
    ASSERT_TRUE(TopUp(*fdm, topUp).ok);
    const WithdrawalResult paidOut = Withdraw(*fdm, {QStringLiteral("M1"), Money::fromYuan(20), QStringLiteral("A01")});
    ASSERT_TRUE(paidOut.ok);

    ShiftHandover handover(*fdm, QStringLiteral("A01"), QStringLiteral("0000"));
    const QDateTime now = fdm->ServerNow();
    const ShiftReport preview = handover.Report(ShiftMode::Preview, now.addSecs(-3600), now.addSecs(60), "A01", QString());
    EXPECT_EQ(preview.topUpReceived.toString(), "100.00");
    const HandoverOutcome out = handover.HandOver(now.addSecs(-3600), now.addSecs(60), now.date());
    ASSERT_TRUE(out.ok);
    const ShiftReport report = handover.Report(ShiftMode::HandOver, now.addSecs(-3600), now.addSecs(60), "A01", out.number);
    EXPECT_EQ(report.topUpReceived.toString(), "100.00");
    EXPECT_EQ(report.topUpBonus.toString(), "20.00");
    EXPECT_TRUE(fdm->Scalar(QStringLiteral("SELECT Czjbbc FROM hycz WHERE Czdh = ?"), {paidOut.number}).isNull());
}

}  // namespace
