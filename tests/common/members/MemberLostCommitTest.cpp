#include "data/Fdm.h"
#include "members/MemberTopUp.h"
#include "members/MemberWithdrawal.h"
#include "support/PrivatePostgres.h"

// A top-up or a withdrawal whose link a relay cuts at the COMMIT: the cashier reads whether
// it was saved, and a card is credited or debited once.
namespace {

class MemberLostCommitTest : public RelayedServerTest {
protected:
    void SetUp() override
    {
        RelayedServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Direct().Run(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hyxb, hydh, Status, hyfl, hyflms, hydj, czje, "
                                    "xfcs, dqjf, kjf, Ktz, DayUse, xfze) VALUES ('M1', '8001', '', ?, ?, '', 'KY', 'CZ', ?, "
                                    "'0001', 1000.00, 0, 0, 1, 0, 0, 0)"),
                     {QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("储值卡")});
    }
    Money balance() { return Money::fromVariant(Direct().Scalar(QStringLiteral("SELECT czje FROM hy WHERE Id = 'M1'"))); }
    int records() { return Direct().Scalar(QStringLiteral("SELECT count(*) FROM hycz WHERE CzHyId = 'M1'")).toInt(); }
    int recordsNumbered(const QString& number)
    {
        return Direct().Scalar(QStringLiteral("SELECT count(*) FROM hycz WHERE Czdh = ?"), {number}).toInt();
    }
    TopUpResult topUp()
    {
        TopUpRequest r;
        r.memberId = QStringLiteral("M1");
        r.entry = {Money::fromString(QStringLiteral("100.00")), Money::fromString(QStringLiteral("100.00")), 0};
        r.paymentMethod = QStringLiteral("现金");
        r.operatorCode = QStringLiteral("Admin");
        r.stationCode = QStringLiteral("001");
        return TopUp(*fdm, r);
    }
};

TEST_F(MemberLostCommitTest, ATopUpWhoseAnswerWasLostIsToldSavedAndCreditedOnce)
{
    relay->CutNextCommit(CommitRelay::Cut::AnswerToCommit);
    const TopUpResult result = topUp();
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(relay->Cuts(), 1);
    EXPECT_TRUE(result.message.startsWith(u"储值成功！"));
    EXPECT_TRUE(result.message.contains(u"已保存")) << result.message.toStdString();
    EXPECT_EQ(balance(), Money::fromString(QStringLiteral("1100.00")));
    EXPECT_EQ(records(), 1);
    EXPECT_EQ(recordsNumbered(result.number), 1);  // the slip's number is the saved one
}

TEST_F(MemberLostCommitTest, ATopUpCutBeforeItsCommitIsToldNotSavedAndATryAgainCreditsOnce)
{
    relay->CutNextCommit(CommitRelay::Cut::BeforeCommit);
    const TopUpResult lost = topUp();
    EXPECT_FALSE(lost.ok);
    EXPECT_TRUE(lost.message.contains(u"未保存，请重试")) << lost.message.toStdString();
    EXPECT_EQ(balance(), Money::fromString(QStringLiteral("1000.00")));
    EXPECT_EQ(records(), 0);
    const TopUpResult again = topUp();
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    EXPECT_EQ(again.message, u"储值成功！");
    EXPECT_EQ(balance(), Money::fromString(QStringLiteral("1100.00")));
}

TEST_F(MemberLostCommitTest, AWithdrawalIsToldWhetherItWasSaved)
{
    struct Case { CommitRelay::Cut cut; bool saved; const char* words; const char* balance; };
    const Case cases[] = {
        {CommitRelay::Cut::AnswerToCommit, true, "已保存", "900.00"},
        {CommitRelay::Cut::BeforeCommit, false, "未保存，请重试", "900.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        NewRelay().CutNextCommit(c.cut);
        const WithdrawalResult result = Withdraw(*fdm, {QStringLiteral("M1"), Money::fromString(QStringLiteral("100.00")),
                                                        QStringLiteral("Admin")});
        EXPECT_EQ(result.ok, c.saved);
        EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.words))) << result.message.toStdString();
        EXPECT_EQ(balance(), Money::fromString(QString::fromUtf8(c.balance)));
    }
}

}  // namespace
