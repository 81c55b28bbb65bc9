/*
 * Tests issuing a new member card and editing an existing one, down to the columns written. A test
 * starts from a valid MemberEntry, changes what it examines, passes it to IssueMember or
 * EditMember and then reads tables hy, hycz and jfmx to see the member, the quick top-up and the
 * opening points. Refusals are checked by message and field, failures by the absence of rows in
 * all three tables. Two tests use a second connection to play another station issuing the same
 * number.
 */
#include "MemberFixture.h"
#include "data/PasswordHash.h"
#include "members/MemberIssue.h"
#include <QThread>
#include <atomic>
#include <thread>

namespace {
class MemberIssueTest : public MemberTest {
protected:
    // The base SetUp may skip or fail, and that only ends the base function. Without this check
    // the grades would be inserted on a fixture that is not ready.
    void SetUp() override
    {
        MemberTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        addGrade("0001", "1.2");
        addGrade("0002", "1");
    }
    // Valid as it stands, with grade 0001 from SetUp, so a refusal in a test comes from what the
    // test changed. The one number fills both the card number and the self number.
    MemberEntry entry(const char* number, const char* kind = "储值卡") const
    {
        MemberEntry e;
        e.cardNumber = u8(number);
        e.selfNumber = u8(number);
        e.name = u8("李明");
        e.sex = u8("男");
        e.gradeCode = QStringLiteral("0001");
        e.kindText = u8(kind);
        e.statusText = u8("可用");
        e.paymentMethod = u8("现金");
        return e;
    }
    // A null connection means this test's own station; the tests with two stations pass the other
    // one.
    MemberSaveResult issue(const MemberEntry& e, TFdm* on = nullptr)
    {
        return IssueMember(on ? *on : *fdm, e, QStringLiteral("A01"), QStringLiteral("0000"));
    }
    // Looks up by card number because the member id is made during issuing.
    QSqlRecord byNumber(const char* number) const
    {
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM hy WHERE hybh = ?"), {u8(number)});
        return q.next() ? q.record() : QSqlRecord();
    }
};
DB_TEST_SUITE(MemberIssueTest);

TEST_P(MemberIssueTest, AnOpeningBalanceAndQuickTopUpAddUpOnTheCard)
{
    MemberEntry e = entry("8001");
    e.balance = QStringLiteral("100");
    e.points = QStringLiteral("5");
    e.uses = 2;
    e.quickTopUp = true;
    e.paid = QStringLiteral("200");
    e.gift = QStringLiteral("50");
    e.topUpUses = 3;
    e.setPassword = true;
    // The blanks are typed on purpose: the stored hash must verify against plain "123".
    e.password = e.confirmation = QStringLiteral(" 123 ");
    const MemberSaveResult r = issue(e);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, u8("操作成功！"));
    EXPECT_EQ(r.memberId, today() + QStringLiteral("0000"));
    const QSqlRecord m = byNumber("8001");
    // 100 opening balance + 200 paid + 50 gift = 350, while Kcsje keeps the opening 100 alone.
    // Uses work the same way: xfcs is 2 + 3 = 5 and cscs stays 2.
    EXPECT_EQ(Money::fromVariant(m.value("czje")), yuan("350.00"));
    EXPECT_EQ(Money::fromVariant(m.value("Kcsje")), yuan("100.00"));
    EXPECT_EQ(m.value("xfcs").toInt(), 5);
    EXPECT_EQ(m.value("cscs").toInt(), 2);
    EXPECT_EQ(m.value("hyfl").toString(), "CZ");
    EXPECT_EQ(m.value("hyjp").toString(), "LM");
    EXPECT_EQ(m.value("czy").toString(), "A01");
    EXPECT_TRUE(IsPasswordHash(m.value("hymm").toString()));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("123"), m.value("hymm").toString()));
    const QSqlRecord topUp = topUpRow(r.topUpNumber);
    // The top-up record separates the cash received, 200, from the amount credited, 200 + 50 =
    // 250. The opening balance is not part of it.
    EXPECT_EQ(Money::fromVariant(topUp.value("Czssje")), yuan("200.00"));
    EXPECT_EQ(Money::fromVariant(topUp.value("Czczje")), yuan("250.00"));
    EXPECT_EQ(topUp.value("CzRemark").toString(), u8("发卡充值"));
    EXPECT_EQ(topUp.value("czcs").toInt(), 3);
    // Opening points leave their own row in jfmx, tied to the new member by Hyid.
    QSqlQuery points = fdm->Run(QStringLiteral("SELECT jfbm, zdjf, Hyid FROM jfmx"));
    ASSERT_TRUE(points.next());
    EXPECT_EQ(points.value(0).toString(), u8("发卡积分"));
    EXPECT_EQ(Quantity::fromVariant(points.value(1)), Quantity::fromString("5"));
    EXPECT_EQ(points.value(2).toString(), r.memberId);
}

TEST_P(MemberIssueTest, NothingToRecordWritesNoTopUpAndNoPoints)
{
    MemberEntry e = entry(" 8001 ");
    // Asking for a quick top-up with no amount and no uses is not an error. The card is issued and
    // the top-up number stays empty, which is how a caller can tell that no record was made.
    e.quickTopUp = true;
    const MemberSaveResult r = issue(e);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.topUpNumber.isEmpty());
    EXPECT_EQ(count("hycz"), 0);
    EXPECT_EQ(count("jfmx"), 0);
    const QSqlRecord m = byNumber("8001");
    EXPECT_EQ(m.value("CardNum").toString(), "8001") << "numbers stored trimmed";
    EXPECT_TRUE(m.value("endCreated").isNull());
    EXPECT_TRUE(m.value("hymm").toString().isEmpty());
}

TEST_P(MemberIssueTest, DiscountAndBathCardsKeepNoPasswordAndNoMoney)
{
    // A discount card ignores a password and an opening balance instead of refusing them: both are
    // entered here, the card is issued, and neither is stored.
    MemberEntry zk = entry("8001", "折扣卡");
    zk.setPassword = true;
    zk.password = zk.confirmation = QStringLiteral("9");
    zk.balance = QStringLiteral("80");
    ASSERT_TRUE(issue(zk).ok);
    EXPECT_TRUE(byNumber("8001").value("hymm").toString().isEmpty());
    EXPECT_EQ(Money::fromVariant(byNumber("8001").value("czje")), Money());

    MemberEntry paidOnly = entry("8002", "折扣卡");
    paidOnly.quickTopUp = true;
    paidOnly.paid = QStringLiteral("100");
    // Cash alone is no valid top-up for a discount card, as it must buy uses. The same entry with
    // 10 uses is issued below under the same number, which also shows that the refusal stored no
    // card.
    const MemberSaveResult refused = issue(paidOnly);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, u8("充值金额和次数不是有效的充值信息！"));
    paidOnly.topUpUses = 10;
    ASSERT_TRUE(issue(paidOnly).ok);
    EXPECT_EQ(byNumber("8002").value("xfcs").toInt(), 10);

    ASSERT_TRUE(issue(entry("8003", "浴资卡")).ok);
    EXPECT_EQ(byNumber("8003").value("hyfl").toString(), "YZ");
    EXPECT_EQ(byNumber("8003").value("hyflms").toString(), u8("浴资卡"));
}

TEST_P(MemberIssueTest, DatesOfBirthValidityAndLunarDay)
{
    MemberEntry e = entry("8001");
    // A leap day shows the difference between hysr, the birth date as text, and Brith, the
    // birthday in the server's current year. Brith is null in a year without 29 February.
    e.birth = QDate(2000, 2, 29);
    e.validUntil = QStringLiteral("2030-12-31");
    ASSERT_TRUE(issue(e).ok);
    const QSqlRecord m = byNumber("8001");
    EXPECT_EQ(m.value("hysr").toString(), "2000-02-29");
    const int year = fdm->ServerNow().date().year();
    EXPECT_EQ(m.value("Brith").isNull(), !QDate::isLeapYear(year));
    EXPECT_EQ(dateTimeFromSql(m.value("endCreated")).date(), QDate(2030, 12, 31));
    EXPECT_FALSE(m.value("Currdate").isNull());
    // A birthday that does not exist in the year gives an invalid QDate and is not moved to 28
    // February or 1 March.
    EXPECT_EQ(BirthdayIn(QDate(2000, 2, 29), 2023), QDate());
    EXPECT_EQ(BirthdayIn(QDate(2000, 3, 1), 2023), QDate(2023, 3, 1));

    MemberEntry shortDate = entry("8002");
    // A validity date without leading zeros is not read as a date. The card is still issued, with
    // endCreated left null, the same as for an entry with no date.
    shortDate.validUntil = QStringLiteral("2030-1-1");
    ASSERT_TRUE(issue(shortDate).ok);
    EXPECT_TRUE(byNumber("8002").value("endCreated").isNull());
}

TEST_P(MemberIssueTest, RefusalsInTheirOrder)
{
    // This card is the duplicate that the case " 8001" runs into. It is also the single row
    // expected at the end.
    ASSERT_TRUE(issue(entry("8001")).ok);
    struct Case {
        std::function<void(MemberEntry&)> change;
        const char* message;
        MemberField field;
    };
    // Each case spoils one thing in a valid entry and names the message and the field to go back
    // to. Amounts are refused when they are not numbers, are negative or reach 100000000. The gift
    // 99999999.995 is refused too, though 99999999.99 passes in the test of the cap. The cash,
    // gift and top-up uses are tested with quickTopUp set.
    const Case cases[] = {
        {[](MemberEntry& e) { e.cardNumber = QStringLiteral("  "); }, "会员卡号不能为空！", MemberField::CardNumber},
        {[](MemberEntry& e) { e.cardNumber = QStringLiteral(" 8001"); }, "会员卡号已存在！", MemberField::CardNumber},
        {[](MemberEntry& e) { e.name = QStringLiteral(" "); }, "会员姓名不能为空！", MemberField::Name},
        {[](MemberEntry& e) { e.gradeCode.clear(); }, "请选择会员等级！", MemberField::Grade},
        {[](MemberEntry& e) { e.setPassword = true; }, "请设置会员卡密码！", MemberField::Password},
        {[](MemberEntry& e) { e.setPassword = true; e.password = "1"; e.confirmation = "2"; }, "两次输入的密码不一致！",
         MemberField::Password},
        {[](MemberEntry& e) { e.balance = "x"; }, "卡内余额不是一个合法的数字！", MemberField::Balance},
        {[](MemberEntry& e) { e.balance = "-5"; }, "卡内余额不是一个合法的数字！", MemberField::Balance},
        {[](MemberEntry& e) { e.balance = "100000000"; }, "卡内余额不是一个合法的数字！", MemberField::Balance},
        {[](MemberEntry& e) { e.balance = "6901234567892"; }, "卡内余额不是一个合法的数字！", MemberField::Balance},
        {[](MemberEntry& e) { e.points = "abc"; }, "积分不是一个合法的数字！", MemberField::Points},
        {[](MemberEntry& e) { e.points = "-5"; }, "积分不是一个合法的数字！", MemberField::Points},
        {[](MemberEntry& e) { e.points = "100000000"; }, "积分不是一个合法的数字！", MemberField::Points},
        {[](MemberEntry& e) { e.uses = -1; }, "次数不是一个合法的数字！", MemberField::Uses},
        {[](MemberEntry& e) { e.quickTopUp = true; e.paid = "100000000"; }, "实收现金不是一个合法的数字！", MemberField::Paid},
        {[](MemberEntry& e) { e.quickTopUp = true; e.gift = "99999999.995"; }, "充值赠送不是一个合法的数字！", MemberField::Gift},
        {[](MemberEntry& e) { e.quickTopUp = true; e.paid = "1"; e.topUpUses = -1; }, "次数不是一个合法的数字！", MemberField::Uses},
        {[](MemberEntry& e) { e.quickTopUp = true; e.paid = "-1"; }, "实收现金不是一个合法的数字！", MemberField::Paid},
        {[](MemberEntry& e) { e.quickTopUp = true; e.gift = "y"; }, "充值赠送不是一个合法的数字！", MemberField::Gift},
    };
    for (const Case& c : cases) {
        // A fresh entry for each case, so that no change carries over into the next one.
        MemberEntry e = entry("8009");
        c.change(e);
        const MemberSaveResult r = issue(e);
        EXPECT_FALSE(r.ok) << c.message;
        EXPECT_EQ(r.message, u8(c.message));
        EXPECT_EQ(r.field, c.field) << c.message;
    }
    // Still just the card issued at the start: no refused entry was stored.
    EXPECT_EQ(count("hy"), 1);
}

// Everything typed at the cap is written and read back to the cent: the balance, the top-up
// on top of it, the points.
TEST_P(MemberIssueTest, AmountsAtTheCapAreIssuedAndReadBackExactly)
{
    MemberEntry e = entry("8001");
    e.balance = QStringLiteral("99999999.99");
    e.points = QStringLiteral("99999999.999");
    e.quickTopUp = true;
    e.paid = QStringLiteral("99999999.99");
    e.gift = QStringLiteral("99999999.97");
    const MemberSaveResult r = issue(e);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QSqlRecord m = byNumber("8001");
    // The cap holds for each typed amount and not for their sum: 99999999.99 + 99999999.99 +
    // 99999999.97 = 299999999.95. The columns and the Money conversion must carry that larger
    // figure without losing a cent.
    EXPECT_EQ(Money::fromVariant(m.value("czje")).toString(), "299999999.95");
    EXPECT_EQ(Money::fromVariant(m.value("Kcsje")).toString(), "99999999.99");
    // Points keep three decimals where money keeps two.
    EXPECT_EQ(Quantity::fromVariant(m.value("dqjf")).toString(), "99999999.999");
    const QSqlRecord topUp = topUpRow(r.topUpNumber);
    EXPECT_EQ(Money::fromVariant(topUp.value("Czssje")).toString(), "99999999.99");
    // 99999999.99 paid + 99999999.97 gift = 199999999.96.
    EXPECT_EQ(Money::fromVariant(topUp.value("Czczje")).toString(), "199999999.96");
}

TEST_P(MemberIssueTest, AFailingWriteLeavesNoMemberNoTopUpNoPoints)
{
    MemberEntry e = entry("8001");
    e.points = QStringLiteral("5");
    e.quickTopUp = true;
    e.paid = QStringLiteral("10");
    // Without this table the opening points cannot be recorded, so issuing fails inside its
    // transaction. The member and the top-up must then be gone as well, whether they were written
    // before or after the points.
    fdm->Run(QStringLiteral("DROP TABLE jfmx"));
    const MemberSaveResult r = issue(e);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, u8("操作失败！"));
    EXPECT_EQ(count("hy"), 0);
    EXPECT_EQ(count("hycz"), 0);
}

TEST_P(MemberIssueTest, AFailingTopUpRecordUndoesTheMemberAndHisPoints)
{
    MemberEntry e = entry("8001");
    e.points = QStringLiteral("5");
    e.quickTopUp = true;
    e.paid = QStringLiteral("10");
    // The same failure with the other table missing. Between them the two tests cover a rollback
    // whichever of the two records is written first.
    fdm->Run(QStringLiteral("DROP TABLE hycz"));
    EXPECT_FALSE(issue(e).ok);
    EXPECT_EQ(count("hy"), 0);
    EXPECT_EQ(count("jfmx"), 0);
}

TEST_P(MemberIssueTest, TwoStationsIssuingOneNumberGiveOneCard)
{
    // The other station has committed before this one starts, so the ordinary check of the number
    // finds the card. The next test covers the case where that check cannot see it.
    auto station2 = openSecond();
    ASSERT_TRUE(issue(entry("8001"), station2.get()).ok);
    const MemberSaveResult second = issue(entry("8001"));
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.message, u8("会员卡号已存在！"));
    EXPECT_EQ(count("hy"), 1);
    // The database itself keeps the numbers apart, whatever a station checked before.
    EXPECT_THROW(fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh) VALUES ('X1', '8001')")), DbError);
}

TEST_P(MemberIssueTest, TwoStationsPastTheCheckAtOnceGiveOneCardAndNothingHalfWritten)
{
    // This station issues inside a transaction held open; the other checks the number
    // meanwhile (nothing committed yet), then waits at its insert and loses to the index.
    MemberEntry first = entry("8001");
    MemberEntry second = entry("8001");
    second.name = u8("王五");
    // Points and a top-up are added so that a half-written result would show up as rows in jfmx or
    // hycz.
    second.points = QStringLiteral("5");
    second.quickTopUp = true;
    second.paid = QStringLiteral("30");
    MemberSaveResult mine, theirs;
    // Atomic because this thread reads it while the other is still running. The plain results in
    // theirs are read only after the join.
    std::atomic<bool> theirsDone{false};
    std::thread station2;
    const TxResult tx = fdm->Transaction([&] {
        mine = issue(first);  // joins this transaction
        // The connection is opened inside the thread that uses it, since a Qt SQL connection
        // belongs to the thread that created it. If connecting fails, theirsDone stays false and
        // the assertion after the join reports it.
        station2 = std::thread([&] {
            TFdm other(exeDir());
            if (!other.Connect()) return;
            theirs = issue(second, &other);
            theirsDone = true;
        });
        // Gives the other station time to pass its check and block at the insert. It can go on
        // only when this transaction ends, so theirsDone must still be false afterwards.
        QThread::msleep(400);
        EXPECT_FALSE(theirsDone.load()) << "the other station passed the check and waits to write";
    });
    // The join has to come after the transaction: inside it, this thread would wait for a station
    // that is itself waiting for the commit. It also has to come before the assertions, because
    // returning with a joinable std::thread would terminate the program.
    if (station2.joinable()) station2.join();
    ASSERT_TRUE(tx.ok);
    ASSERT_TRUE(mine.ok);
    ASSERT_TRUE(theirsDone.load());
    EXPECT_FALSE(theirs.ok);
    // Losing at the index must read like losing at the check, with the duplicate message and not
    // the general failure text.
    EXPECT_EQ(theirs.message, u8("会员卡号已存在！"));
    EXPECT_EQ(count("hy"), 1);
    // The surviving row is the one from the station that wrote first.
    EXPECT_EQ(byNumber("8001").value("hyxm").toString(), u8("李明"));
    EXPECT_EQ(count("jfmx"), 0);
    EXPECT_EQ(count("hycz"), 0);
}

TEST_P(MemberIssueTest, TheEditKeepsMoneyUsesPointsPasswordAndIssueTime)
{
    MemberEntry e = entry("8001");
    e.balance = QStringLiteral("100");
    e.points = QStringLiteral("7");
    e.uses = 4;
    e.setPassword = true;
    e.password = e.confirmation = QStringLiteral("123");
    const MemberSaveResult issued = issue(e);
    ASSERT_TRUE(issued.ok);
    const QSqlRecord before = byNumber("8001");

    // The edit finds the member by id, so this number must not be stored; the row is still read
    // back as 8001 below. The balance and points of 999 are there to show that an edit ignores
    // them.
    MemberEntry changed = entry("ignored");
    changed.name = u8("王小二");
    changed.gradeCode = QStringLiteral("0002");
    changed.statusText = u8("挂失");
    changed.balance = QStringLiteral("999");
    changed.points = QStringLiteral("999");
    changed.birth = QDate(1990, 3, 1);
    const MemberSaveResult r = EditMember(*fdm, issued.memberId, changed, QStringLiteral("A01"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.memberId, issued.memberId);
    const QSqlRecord after = byNumber("8001");
    EXPECT_EQ(after.value("hyxm").toString(), u8("王小二"));
    // The initials in hyjp are made anew from the changed name.
    EXPECT_EQ(after.value("hyjp").toString(), "WXE");
    EXPECT_EQ(after.value("hydj").toString(), "0002");
    EXPECT_EQ(after.value("Status").toString(), "GS");
    EXPECT_EQ(after.value("hysr").toString(), "1990-03-01");
    // The birthday is stored for the server's current year, not for 1990.
    EXPECT_EQ(dateTimeFromSql(after.value("Brith")).date(), QDate(fdm->ServerNow().date().year(), 3, 1));
    // These columns are compared with the row read before the edit, so even the password hash and
    // the issue time must be unchanged.
    for (const char* kept : {"czje", "xfcs", "dqjf", "hymm", "Created", "Kcsje"})
        EXPECT_EQ(after.value(kept), before.value(kept)) << kept;
    QSqlQuery log = fdm->Run(QStringLiteral("SELECT xtrz_nr, xtrz_lb FROM xtrz"));
    ASSERT_TRUE(log.next());
    // The log text gives the card number, then kind and grade each as old and new value. The kind
    // appears even though it did not change.
    EXPECT_EQ(log.value(0).toString(), u8("修改8001的卡信息,储值卡转储值卡;0001转0002;及其他信息"));
    EXPECT_EQ(log.value(1).toString(), "XGSC");
}
}  // namespace
