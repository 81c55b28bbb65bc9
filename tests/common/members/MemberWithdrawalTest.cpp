/*
 * Checks withdrawals from a member card, alone and against top-ups and debits made at the same
 * time by other stations. The amount is first compared with the balance shown; Withdraw then
 * compares it again with the stored balance, lowers that and writes a negative row in hycz.
 * debit() stands for the checkout as a second way to lower the same balance. The sums hold because
 * the card is read and changed under the member's lock.
 */
#include "MemberFixture.h"
#include "data/RowLocks.h"
#include "members/MemberTopUp.h"
#include "members/MemberWithdrawal.h"
#include "support/StationThread.h"
#include <QThread>
#include <atomic>
#include <thread>

namespace {
class MemberWithdrawalTest : public MemberTest {
protected:
    void SetUp() override
    {
        MemberTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addGrade("0001", "1");
        addCard({.id = "M1", .number = "8001", .balance = "50.00"});
    }
    WithdrawalResult withdraw(TFdm& station, const char* amount) const
    {
        return Withdraw(station, {QStringLiteral("M1"), yuan(amount), QStringLiteral("Admin"), QStringLiteral("0001")});
    }
    // The checkout's debit of the card: under the member's lock, refused when it does not cover.
    static bool debit(TFdm& station, const Money& amount)
    {
        bool covered = false;
        const TxResult tx = station.Transaction([&] {
            // The lock comes before the read; otherwise another station could change czje between
            // the comparison and the update.
            LockMembers(station, {QStringLiteral("M1")});
            covered = Money::fromVariant(station.Scalar(QStringLiteral("SELECT czje FROM hy WHERE Id = 'M1'"))) >= amount;
            if (covered)
                station.Run(QStringLiteral("UPDATE hy SET czje = czje - ? WHERE Id = 'M1'"), {amount.toVariant()});
        });
        // A balance that does not cover still commits, with nothing changed, so tx.ok alone would
        // count a refused debit as paid.
        return tx.ok && covered;
    }
};
DB_TEST_SUITE(MemberWithdrawalTest);

TEST_P(MemberWithdrawalTest, AmountsAreCheckedAgainstTheBalanceShown)
{
    struct Case { const char* amount; const char* refusal; };
    // 100000000 is also above the 50.00 shown, yet it gets the text for a bad amount: the cap is
    // tested before the balance.
    for (const Case& c : {Case{"50", ""}, Case{"50.01", "取现金额超过卡内余额！"}, Case{"0", "取现金额不能为0！"},
                          Case{"-5", "取现金额有误！"}, Case{"abc", "取现金额有误！"},
                          Case{"100000000", "取现金额有误！"}, Case{"6901234567892", "取现金额有误！"}}) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(CheckWithdrawalAmount(u8(c.amount), yuan("50.00")).refusal, u8(c.refusal));
    }
}

// The service holds the amount to the entry cap as the form does, however large the balance.
TEST_P(MemberWithdrawalTest, AWithdrawalPastTheCapIsRefusedByTheService)
{
    // The balance is raised far above the cap, so that the balance cannot be the reason for the
    // refusal. At the end 300000000.00 - 99999999.99 leaves 200000000.01.
    fdm->Run(QStringLiteral("UPDATE hy SET czje = ? WHERE Id = 'M1'"), {yuan("300000000.00").toVariant()});
    const WithdrawalResult refused = withdraw(*fdm, "100000000.00");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, u8("取现金额有误！"));
    EXPECT_EQ(balance("M1"), yuan("300000000.00"));
    const WithdrawalResult atCap = withdraw(*fdm, "99999999.99");
    ASSERT_TRUE(atCap.ok) << atCap.message.toStdString();
    EXPECT_EQ(balance("M1").toString(), "200000000.01");
}

TEST_P(MemberWithdrawalTest, AWithdrawalLowersTheBalanceAndWritesANegativeRowInTheOpenShift)
{
    TopUpRequest topUp;
    topUp.memberId = QStringLiteral("M1");
    topUp.entry = {yuan("10"), yuan("10"), 0};
    ASSERT_TRUE(TopUp(*fdm, topUp).ok);  // the top-up series does not move the withdrawal series

    const WithdrawalResult r = withdraw(*fdm, "60.00");
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, u8("取现成功！"));
    // Unlike a top-up number this one has no CZ in front, and it starts at 0000 although hycz
    // already has a row of today.
    EXPECT_EQ(r.number, today() + "0000");
    EXPECT_EQ(balance("M1"), Money());
    const QSqlRecord row = topUpRow(r.number);
    EXPECT_EQ(row.value("CzHyId").toString(), "M1");
    EXPECT_EQ(Money::fromVariant(row.value("Czssje")), yuan("-60.00"));
    EXPECT_EQ(Money::fromVariant(row.value("Czczje")), yuan("-60.00"));
    EXPECT_EQ(row.value("CzRemark").toString(), "*");
    EXPECT_EQ(row.value("CzUser").toString(), "Admin");
    EXPECT_EQ(dateTimeFromSql(row.value("CzCreated")), r.bookedAt);
    EXPECT_EQ(row.value("Czjbbc").toString().trimmed(), "*");
    EXPECT_EQ(row.value("CZsyd").toString().trimmed(), "0001");
    for (const char* empty : {"Czjbsj", "Czrjsj", "Czfs", "Czbm"}) EXPECT_TRUE(row.value(empty).isNull()) << empty;

    EXPECT_EQ(withdraw(*fdm, "1").number, QString());
    EXPECT_EQ(withdraw(*fdm, "0.01").message, OverBalanceText);
}

TEST_P(MemberWithdrawalTest, TheBalanceIsCheckedAgainUnderTheLock)
{
    // Shown 50.00, but another station spent 30.00 meanwhile.
    ASSERT_TRUE(CheckWithdrawalAmount(QStringLiteral("40"), yuan("50.00")).ok());
    auto station2 = openSecond();
    ASSERT_TRUE(debit(*station2, yuan("30.00")));
    // 40 was fine against the 50.00 on the screen, but only 20.00 is left, and the stored balance
    // decides.
    const WithdrawalResult r = withdraw(*fdm, "40");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, OverBalanceText);
    EXPECT_EQ(balance("M1"), yuan("20.00"));
    EXPECT_EQ(count(QStringLiteral("hycz")), 0);

    // Status and existence are read anew as well; a card stopped or deleted since the lookup gets
    // its own text.
    fdm->Run(QStringLiteral("UPDATE hy SET Status = 'GS' WHERE Id = 'M1'"));
    EXPECT_EQ(withdraw(*fdm, "10").message, u8("非储值卡或已停用！"));
    fdm->Run(QStringLiteral("DELETE FROM hy"));
    EXPECT_EQ(withdraw(*fdm, "10").message, u8("取现的会员信息不存在！"));
}

TEST_P(MemberWithdrawalTest, AFailureAfterTheBalanceUpdateChangesNothing)
{
    // The row cannot be written without hycz, so the 20.00 must not stay deducted.
    fdm->Run(QStringLiteral("DROP TABLE hycz"));
    const WithdrawalResult r = withdraw(*fdm, "20");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, u8("取现失败！"));
    EXPECT_EQ(balance("M1"), yuan("50.00"));
}

TEST_P(MemberWithdrawalTest, TwoTopUpsAtOnceAreBothAppliedWithTwoNumbers)
{
    TopUpRequest topUp;
    topUp.memberId = QStringLiteral("M1");
    topUp.entry = {yuan("10"), yuan("10"), 1};
    TopUpResult first, second;
    const TxResult tx = SecondWaitsForTheFirst(*fdm, exeDir(), [&] {
        first = TopUp(*fdm, topUp);  // joins this transaction: its lock is held until the end
    }, [&](TFdm& other) {
        second = TopUp(other, topUp);
    });
    ASSERT_TRUE(tx.ok);
    ASSERT_TRUE(first.ok);
    ASSERT_TRUE(second.ok) << second.message.toStdString();
    // 50.00 + 10.00 + 10.00 below shows that the second top-up built on the first one's result.
    EXPECT_NE(first.number, second.number);
    EXPECT_EQ(balance("M1"), yuan("70.00"));
    EXPECT_EQ(uses("M1"), 2);
    EXPECT_EQ(count(QStringLiteral("hycz")), 2);
}

TEST_P(MemberWithdrawalTest, WithdrawalsRacingDebitsNeverOverdraw)
{
    // Four stations at once, each trying 3 x 10.00 out of 50.00: exactly five succeed.
    std::atomic<int> paid{0};
    std::vector<std::thread> stations;
    // Twelve attempts ask for 120.00 in all, so five are paid and seven refused. The station index
    // is copied into the lambda because the loop goes on changing it.
    for (int s = 0; s < 4; ++s)
        stations.emplace_back([&, s] {
            // A Qt database connection may be used only in the thread that made it, so each thread
            // opens its own.
            TFdm station(exeDir());
            if (!station.Connect()) return;
            for (int i = 0; i < 3; ++i) {
                const bool ok = s % 2 == 0 ? withdraw(station, "10.00").ok : debit(station, yuan("10.00"));
                if (ok) ++paid;
            }
        });
    for (std::thread& t : stations) t.join();
    EXPECT_EQ(paid.load(), 5);
    EXPECT_EQ(balance("M1"), Money());
}

TEST_P(MemberWithdrawalTest, ATopUpWhileTheCheckoutDebitsTheCardIsKept)
{
    TopUpRequest topUp;
    topUp.memberId = QStringLiteral("M1");
    topUp.entry = {yuan("100"), yuan("100"), 0};
    TopUpResult toppedUp;
    // Declared outside the transaction so that it can be joined after the commit; joining inside
    // would wait forever for a thread that itself waits for the lock.
    std::thread station2;
    const TxResult tx = fdm->Transaction([&] {
        ASSERT_TRUE(debit(*fdm, yuan("30.00")));  // read and lowered, not yet committed
        station2 = std::thread([&] {
            TFdm other(exeDir());
            ASSERT_TRUE(other.Connect());
            toppedUp = TopUp(other, topUp);
        });
        // Gives the other station time to reach the lock while the debit is still uncommitted.
        QThread::msleep(200);
    });
    if (station2.joinable()) station2.join();
    ASSERT_TRUE(tx.ok);
    ASSERT_TRUE(toppedUp.ok) << toppedUp.message.toStdString();
    // 50.00 - 30.00 + 100.00. A top-up that built on the balance from before the commit would give
    // 150.00 and lose the debit.
    EXPECT_EQ(balance("M1"), yuan("120.00"));
}

}  // namespace
