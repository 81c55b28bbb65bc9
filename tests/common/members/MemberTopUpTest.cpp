/*
 * Exercises the top-up path against a database: finding a card, checking the entries and booking.
 * A lookup gives either an account or a refusal text, the credited amount is worked out as paid
 * times ratio, and TopUp raises the card and writes a row in hycz. SetUp seeds four cards that
 * differ in kind and status. The tests read the tables back, so a refusal has to leave card and
 * rows untouched.
 */
#include "MemberFixture.h"
#include "members/MemberAccount.h"
#include "members/MemberTopUp.h"

namespace {
class MemberTopUpTest : public MemberTest {
protected:
    void SetUp() override
    {
        MemberTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // tested here before the seeding starts.
        if (IsSkipped() || HasFatalFailure()) return;
        // M1 is the ordinary card; M2 is set apart by its kind, M3 and M4 by their status, so a
        // refusal can be traced to one property.
        addGrade("0001", "1.2");
        addCard({.id = "M1", .number = "8001", .balance = "10.00", .uses = 2});
        addCard({.id = "M2", .number = "8002", .kind = "ZK"});
        addCard({.id = "M3", .number = "8003", .status = "JY"});
        addCard({.id = "M4", .number = "8004", .status = "GS"});
    }
    TopUpRequest request(const char* id, const char* paid, const char* credited, int uses) const
    {
        TopUpRequest r;
        r.memberId = u8(id);
        r.entry = {yuan(paid), yuan(credited), uses};
        // The blanks are deliberate: the booked row is expected to hold 007 without them.
        r.staff = QStringLiteral(" 007 ");
        r.paymentMethod = u8("现金");
        r.operatorCode = QStringLiteral("Admin");
        r.stationCode = QStringLiteral("001");
        return r;
    }
};
DB_TEST_SUITE(MemberTopUpTest);

TEST_P(MemberTopUpTest, LookupsRefuseByFormStatusAndKind)
{
    struct Case { const char* number; bool read; const char* topUp; const char* withdrawal; };
    // The blanks around 8001 must not hinder the lookup. 8004 appears twice because the same card
    // gets a different text when read than when typed, and 8002 may be topped up but not withdrawn
    // from.
    const Case cases[] = {
        {" 8001 ", false, "", ""},
        {"8002", false, "", "非储值卡或已停用！"},
        {"8003", false, "该卡已停用！", "非储值卡或已停用！"},
        {"8004", true, "非储值卡或已停用！", "非储值卡或已停用！"},
        {"8004", false, "该卡已停用！", "非储值卡或已停用！"},
        {"9999", true, "没有可操作的会员信息！", "没有可操作的会员信息！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + (c.read ? " read" : " typed"));
        const AccountLookup topUp =
            LookupForTopUp(*fdm, u8(c.number), c.read ? LookupTrigger::CardRead : LookupTrigger::Typed);
        EXPECT_EQ(topUp.refusal, u8(c.topUp));
        EXPECT_EQ(topUp.account.has_value(), topUp.refusal.isEmpty());
        // For a top-up the trigger alone decides this flag, even when nothing is refused; a
        // withdrawal sets it regardless.
        EXPECT_EQ(topUp.refusalInBox, c.read);
        const AccountLookup withdrawal = LookupForWithdrawal(*fdm, u8(c.number));
        EXPECT_EQ(withdrawal.refusal, u8(c.withdrawal));
        EXPECT_TRUE(withdrawal.refusalInBox);
    }
    const AccountLookup found = LookupForTopUp(*fdm, QStringLiteral(" 8001 "), LookupTrigger::Typed);
    ASSERT_TRUE(found.account);
    EXPECT_EQ(found.account->id, "M1");
    EXPECT_EQ(found.account->ratio, "1.2");
    EXPECT_EQ(found.account->balance, yuan("10.00"));
    EXPECT_TRUE(found.account->creditsMoney());
}

TEST_P(MemberTopUpTest, AMemberWhoseGradeIsGoneIsFoundWithRatioOne)
{
    // With no grade row left to supply the 1.2, the lookup must still return the card, and a ratio
    // of 1 credits 100 as 100.00.
    fdm->Run(QStringLiteral("DELETE FROM zkfs"));
    const std::optional<MemberCard> a = FindMemberCard(*fdm, QStringLiteral("8001"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->ratio, "1");
    EXPECT_EQ(CreditedAmount(yuan("100"), a->ratio), yuan("100.00"));
}

TEST_P(MemberTopUpTest, CreditedIsPaidTimesRatioToTheCent)
{
    struct Case { const char* paid; const char* ratio; const char* credited; };
    // 33.33 x 1.15 is 38.3295 and becomes 38.33; 1.01 x 1.5 is 1.515, where the half cent goes up
    // to 1.52. A ratio that is not a number credits nothing.
    for (const Case& c : {Case{"100", "1.2", "120.00"}, Case{"33.33", "1.15", "38.33"}, Case{"1.01", "1.5", "1.52"},
                          Case{"10", "abc", "0.00"}}) {
        SCOPED_TRACE(c.paid);
        EXPECT_EQ(CreditedAmount(yuan(c.paid), u8(c.ratio)).toString(), c.credited);
    }
}

TEST_P(MemberTopUpTest, EntriesThatAreNoTopUpAreRefused)
{
    struct Case { const char* paid; const char* credited; const char* uses; const char* refusal; TopUpField field; };
    // The limits are 99999999.99 for both amounts and 99999999 for the uses, the limit itself
    // being accepted. All three at zero is refused and reported on the uses field, but uses alone
    // are enough.
    const Case cases[] = {
        {"abc", "0", "0", "实收金额有误！", TopUpField::Paid},
        {"-1", "0", "1", "实收金额有误！", TopUpField::Paid},
        {"10", "x", "0", "卡内充值有误！", TopUpField::Credited},
        {"10", "-12", "0", "卡内充值有误！", TopUpField::Credited},
        {"0", "0", "1.5", "次数不是一个合法的数字！", TopUpField::Uses},
        {"0", "0", "-3", "次数不是一个合法的数字！", TopUpField::Uses},
        {"0", "0", "0", "充值金额和次数不是有效的充值信息！", TopUpField::Uses},
        {"100000000", "0", "1", "实收金额有误！", TopUpField::Paid},
        {"10", "6901234567892", "0", "卡内充值有误！", TopUpField::Credited},
        {"10", "9999999999999999.99", "0", "卡内充值有误！", TopUpField::Credited},
        {"0", "0", "100000000", "次数不是一个合法的数字！", TopUpField::Uses},
        {"99999999.99", "99999999.99", "99999999", "", TopUpField::None},
        {"100", "120", "0", "", TopUpField::None},
        {"0", "0", "10", "", TopUpField::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paid) + "/" + c.credited + "/" + c.uses);
        const TopUpCheck check = CheckTopUpEntry(u8(c.paid), u8(c.credited), u8(c.uses));
        EXPECT_EQ(check.refusal, u8(c.refusal));
        EXPECT_EQ(check.field, c.field);
    }
    // CheckTopUpEntry is not called first here, so the service itself has to refuse the negative
    // amount.
    const TopUpResult refused = TopUp(*fdm, request("M1", "-5", "0", 1));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(count(QStringLiteral("hycz")), 0);
}

// A top-up at the cap is booked and read back to the cent; one past it is refused by the
// service too, whatever the form let through, and the card keeps its balance.
TEST_P(MemberTopUpTest, ATopUpAtTheCapReadsBackAsWrittenAndOnePastItIsRefused)
{
    const TopUpResult refused = TopUp(*fdm, request("M1", "100000000", "100000000", 0));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, u8("实收金额有误！"));
    EXPECT_EQ(balance("M1"), yuan("10.00"));
    EXPECT_EQ(count(QStringLiteral("hycz")), 0);

    const TopUpResult first = TopUp(*fdm, request("M1", "99999999.99", "99999999.99", 0));
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    const TopUpResult second = TopUp(*fdm, request("M1", "12345678.91", "12345678.91", 0));
    ASSERT_TRUE(second.ok) << second.message.toStdString();
    // 10.00 + 99999999.99 + 12345678.91, compared as text so that a lost cent shows.
    EXPECT_EQ(balance("M1").toString(), "112345688.90");
    EXPECT_EQ(Money::fromVariant(topUpRow(first.number).value("Czczje")).toString(), "99999999.99");
}

TEST_P(MemberTopUpTest, TopUpsRaiseBalanceAndUsesAndAreNumberedByServerDate)
{
    const TopUpResult first = TopUp(*fdm, request("M1", "100.00", "120.00", 3));
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_EQ(first.message, u8("储值成功！"));
    // The number is CZ, the date and a four-digit counter starting at 0000; the next top-up gets
    // 0001 although it is for another card.
    EXPECT_EQ(first.number, "CZ" + today() + "0000");
    // The balance grows by the credited 120.00, not the paid 100.00: 10.00 + 120.00. Uses go from
    // 2 to 5.
    EXPECT_EQ(balance("M1"), yuan("130.00"));
    EXPECT_EQ(uses("M1"), 5);
    const QSqlRecord row = topUpRow(first.number);
    EXPECT_EQ(row.value("CzHyId").toString(), "M1");
    EXPECT_EQ(Money::fromVariant(row.value("Czssje")), yuan("100.00"));
    EXPECT_EQ(Money::fromVariant(row.value("Czczje")), yuan("120.00"));
    EXPECT_EQ(row.value("CzUser").toString(), "Admin");
    EXPECT_EQ(row.value("CzRemark").toString(), "*");
    EXPECT_EQ(row.value("Czbm").toString(), "007");
    EXPECT_EQ(row.value("CZsyd").toString(), "001");
    EXPECT_EQ(row.value("Czjbbc").toString(), "*");
    EXPECT_EQ(row.value("czcs").toInt(), 3);
    EXPECT_EQ(row.value("Czfs").toString(), u8("现金"));
    EXPECT_EQ(dateTimeFromSql(row.value("Czrjsj")), first.bookedAt);
    EXPECT_EQ(dateTimeFromSql(row.value("Czjbsj")), first.bookedAt);

    // A discount card takes uses only.
    const TopUpResult second = TopUp(*fdm, request("M2", "50.00", "0", 10));
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.number, "CZ" + today() + "0001");
    EXPECT_EQ(uses("M2"), 10);
    EXPECT_EQ(balance("M2"), Money());
}

TEST_P(MemberTopUpTest, AVoidOrMissingCardIsNotToppedUp)
{
    // A stopped card and an id that does not exist end in the same general text.
    for (const char* id : {"M3", "M404"}) {
        const TopUpResult r = TopUp(*fdm, request(id, "10", "10", 0));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, u8("储值失败！"));
    }
    EXPECT_EQ(balance("M3"), Money());
    EXPECT_EQ(count(QStringLiteral("hycz")), 0);
}

TEST_P(MemberTopUpTest, AFailureAfterTheBalanceUpdateChangesNothing)
{
    // Without hycz the row cannot be written. Balance and uses must still be 10.00 and 2, which
    // needs card and row to change in one transaction.
    fdm->Run(QStringLiteral("DROP TABLE hycz"));
    const TopUpResult r = TopUp(*fdm, request("M1", "100", "120", 1));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, u8("储值失败！"));
    EXPECT_EQ(balance("M1"), yuan("10.00"));
    EXPECT_EQ(uses("M1"), 2);
}

}  // namespace
