/*
 * Runs the agreement customers' operations against a test database: proposing a code, signing,
 * editing, changing the verification code, paying, deleting and searching. A test typically signs
 * customers through the fixture, calls the operation, then checks both the returned outcome and
 * the rows left in Cus_Gz and Cus_FKls, so a refusal that still wrote something would show.
 * Refusal messages are compared word for word, so changing a text means changing it here too. The
 * tests with several stations give each thread a connection of its own and read the shared results
 * only after joining.
 */
#include "AgreementFixture.h"
#include "data/PasswordHash.h"
#include <QThread>
#include <atomic>
#include <mutex>
#include <thread>

namespace {
class AgreementCustomerBookTest : public AgreementTest {};
DB_TEST_SUITE(AgreementCustomerBookTest);

// The cases share one table and build on each other, so their order matters: each proposal is
// judged against every code signed so far. After XY2612, neither XY2612A nor ABC moves the
// proposal from XY2613, as only XY followed by digits alone counts. XY9999 then gives XY10000: the
// number grows a digit instead of wrapping.
TEST_P(AgreementCustomerBookTest, ProposalsCountOnlyNumberedCodes)
{
    const QString month = serverClock().toString(QStringLiteral("yyMM"));
    EXPECT_EQ(ProposeAgreementCode(*fdm), u8("XY") + month) << "the first code is the server's year and month";
    struct Case {
        const char* present;
        const char* proposed;
    } cases[] = {{"XY2612", "XY2613"}, {"XY2612A", "XY2613"}, {"ABC", "XY2613"}, {"XY9999", "XY10000"}};
    for (const Case& c : cases) {
        sign(c.present);
        EXPECT_EQ(ProposeAgreementCode(*fdm), u8(c.proposed)) << c.present;
    }
}

// The blank cases use a single space, so emptiness is judged after trimming. The accepted signing
// then pads both the code and the first entry of the verification code: " 8888 " must equal
// "8888", and the stored hash must verify against the trimmed form.
TEST_P(AgreementCustomerBookTest, SigningRefusesGapsAndDuplicatesAndHashesTheCode)
{
    struct Case {
        const char* code;
        const char* name;
        const char* verify;
        const char* confirm;
        const char* message;
    } refusals[] = {{" ", "甲", "", "", "协议编号不能为空！"},
                    {"XY0001", " ", "", "", "客户名称不能为空！"},
                    {"XY0001", "甲", "12", "13", "两次输入的验证码不一致！"}};
    for (const Case& c : refusals) {
        const AgreementOutcome out = SignAgreement(*fdm, customer(c.code, c.name), u8(c.verify), u8(c.confirm), "A01");
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, u8(c.message));
    }
    // Checked after all three refusals, so none of them may have left a row behind.
    EXPECT_EQ(count(QStringLiteral("Cus_Gz")), 0);

    ASSERT_TRUE(SignAgreement(*fdm, customer(" XY0001 "), u8(" 8888 "), u8("8888"), "A01").ok);
    const QSqlRecord r = row("XY0001");
    const QString stored = r.value(QStringLiteral("CusPass")).toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("8888"), stored));
    EXPECT_EQ(Money::fromVariant(r.value(QStringLiteral("cusje"))), Money());
    EXPECT_EQ(r.value(QStringLiteral("Cuscjr")).toString(), "A01");
    EXPECT_TRUE(r.value(QStringLiteral("Cusrq")).toDateTime().isValid());

    const AgreementOutcome again = SignAgreement(*fdm, customer("XY0001"), {}, {}, "A01");
    EXPECT_EQ(again.message, u8("协议编号已存在！"));
    ASSERT_TRUE(SignAgreement(*fdm, customer("XY0002"), {}, {}, "A01").ok);
    EXPECT_EQ(row("XY0002").value(QStringLiteral("CusPass")).toString(), QString()) << "no code: empty";
}

// The two threads may overlap or run one after the other; the counts must come out the same. The
// loser has to get the duplicate message in particular: any other failure, or a failed connection,
// is counted nowhere and makes the totals fall short.
TEST_P(AgreementCustomerBookTest, TwoStationsSigningOneCodeKeepOneRow)
{
    std::atomic<int> saved{0};
    std::atomic<int> duplicate{0};
    std::vector<std::thread> stations;
    for (int s = 0; s < 2; ++s)
        stations.emplace_back([&] {
            // Built inside the thread because Qt ties an SQL connection to the thread that opened
            // it; the fixture's fdm must not be used here.
            TFdm station(exeDir());
            if (!station.Connect()) return;
            const AgreementOutcome out = SignAgreement(station, customer("XY2612"), {}, {}, "A01");
            if (out.ok) ++saved;
            else if (out.message == u8("协议编号已存在！")) ++duplicate;
        });
    for (std::thread& t : stations) t.join();
    EXPECT_EQ(saved.load(), 1);
    EXPECT_EQ(duplicate.load(), 1);
    EXPECT_EQ(count(QStringLiteral("Cus_Gz")), 1);
}

// The edited data carries no verification code, so the stored hash must come through unchanged
// rather than be cleared. The editor, B02, is recorded in Cusxgr.
TEST_P(AgreementCustomerBookTest, EditKeepsCodeAndVerificationCode)
{
    sign("XY0001", "77");
    const QString stored = row("XY0001").value(QStringLiteral("CusPass")).toString();
    AgreementCustomerData d = customer("XY0001", "新名字");
    d.state = u8("中止");
    ASSERT_TRUE(EditAgreement(*fdm, d, "B02").ok);
    const QSqlRecord r = row("XY0001");
    EXPECT_EQ(r.value(QStringLiteral("Cusxm")).toString(), u8("新名字"));
    EXPECT_EQ(r.value(QStringLiteral("Cuszt")).toString(), u8("中止"));
    EXPECT_EQ(r.value(QStringLiteral("Cusxgr")).toString(), "B02");
    EXPECT_EQ(r.value(QStringLiteral("CusPass")).toString(), stored);
    EXPECT_FALSE(EditAgreement(*fdm, customer("XY0009"), "B02").ok) << "a customer deleted meanwhile";
}

// Each step starts from the code the last successful one left: none, then 55, then none again. The
// old code is therefore checked in both states, and an empty old code stops working once 55 is
// set.
TEST_P(AgreementCustomerBookTest, VerificationCodeChange)
{
    sign("XY0001");
    auto change = [&](const char* old, const char* next, const char* confirm) {
        return ChangeVerificationCode(*fdm, u8("XY0001"), u8("华东公司"), u8(old), u8(next), u8(confirm), "A01", "0000");
    };
    EXPECT_EQ(change("", "55", "56").message, u8("两次密码输入不一致,请重新输入！"));
    EXPECT_EQ(change("1", "55", "55").message, u8("密码不正确,请重新输入！")) << "no code: only an empty old one";
    const AgreementOutcome ok = change("", " 55 ", "55");
    ASSERT_TRUE(ok.ok);
    EXPECT_EQ(ok.message, u8("验证码修改成功！"));
    const QString stored = row("XY0001").value(QStringLiteral("CusPass")).toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("55"), stored));
    EXPECT_EQ(change("", "66", "66").message, u8("密码不正确,请重新输入！"));
    ASSERT_TRUE(change("55", "", "").ok) << "an empty new code removes it";
    EXPECT_EQ(row("XY0001").value(QStringLiteral("CusPass")).toString(), QString());

    // Only the two successful changes, setting 55 and removing it, are logged; the three refused
    // ones add no entry.
    QSqlQuery log = fdm->Run(QStringLiteral("SELECT COUNT(*) FROM xtrz WHERE xtrz_lb = 'XG' AND xtrz_nr LIKE '%[id:XY0001;%'"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toInt(), 2);
}

// The balance falls by the settled amount, not by the cash received: owing 0, receiving 900 and
// settling 1000 leaves -1000. The ledger holds both amounts negated. Paying more than is owed is
// allowed (500 - 800 = -300), and a payment of zero still books a row.
TEST_P(AgreementCustomerBookTest, Payments)
{
    struct Case {
        const char* owed;
        const char* received;
        const char* settled;
        const char* onAccount;  // FKlsgdje
        const char* cash;       // FKlsssje
        const char* after;
    } cases[] = {{"1000", "1000", "1000", "-1000.00", "-1000.00", "0.00"},
                 {"0", "900", "1000", "-1000.00", "-900.00", "-1000.00"},
                 {"500", "800", "800", "-800.00", "-800.00", "-300.00"},
                 {"500", "0", "0", "0.00", "0.00", "500.00"}};
    int n = 0;
    for (const Case& c : cases) {
        // Pads the counter to four digits, XY0001 to XY0004, so each case has its own customer and
        // a ledger of exactly one row.
        const QByteArray code = QStringLiteral("XY%1").arg(++n, 4, 10, QLatin1Char('0')).toLatin1();
        sign(code.constData(), "", c.owed);
        const AgreementOutcome out = pay(*fdm, code.constData(), c.received, c.settled);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(out.number.left(8), u8("FK") + serverClock().toString(QStringLiteral("yyMMdd")));
        EXPECT_EQ(owed(code.constData()).toString(), u8(c.after)) << code.constData();
        const QList<AgreementLedgerRow> ledger = AgreementLedger(*fdm, u8(code.constData()));
        ASSERT_EQ(ledger.size(), 1);
        EXPECT_EQ(ledger[0].onAccount.toString(), u8(c.onAccount));
        EXPECT_EQ(ledger[0].received.toString(), u8(c.cash));
        EXPECT_EQ(ledger[0].kind, u8("付款"));
        EXPECT_EQ(ledger[0].shift, u8("*"));
        EXPECT_EQ(ledger[0].number, out.number);
    }
    EXPECT_EQ(DeleteRefusal(*fdm, u8("XY0001")), u8("该客户有交易历史,不能被删除！")) << "paid up, but has a ledger";

    EXPECT_EQ(pay(*fdm, "XY0001", "-100", "0").message, u8("实收付款金额有误！"));
    EXPECT_EQ(pay(*fdm, "XY0001", "0", "-100").message, u8("挂单付款金额有误！"));
    EXPECT_EQ(pay(*fdm, "XY0001", "100000000", "0").message, u8("实收付款金额有误！"));
    EXPECT_EQ(pay(*fdm, "XY0001", "0", "100000000").message, u8("挂单付款金额有误！"));
    // Still the four rows of the cases above: the negative and the too large amounts were refused
    // without booking anything.
    EXPECT_EQ(count(QStringLiteral("Cus_FKls")), 4);
}

TEST_P(AgreementCustomerBookTest, AFailedPaymentChangesNothing)
{
    // The ledger row is written, then no customer row takes the amount: all is undone.
    const AgreementOutcome out = pay(*fdm, "XY0404", "10", "10");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, u8("操作失败！"));
    EXPECT_EQ(count(QStringLiteral("Cus_FKls")), 0);
}

// Neither change to the balance may overwrite the other: 1000 + 250.50 - 400 = 850.50. The ledger
// must agree with the balance: 250.50 - 400 = -149.50, the same difference from the opening 1000.
TEST_P(AgreementCustomerBookTest, APaymentWhileTheCheckoutChargesKeepsBoth)
{
    sign("XY0001", "", "1000");
    AgreementOutcome paid;
    std::thread station2;
    const TxResult tx = fdm->Transaction([&] {
        charge(*fdm, "XY0001", "250.50", "B0001");  // not yet committed
        station2 = std::thread([&] {
            TFdm other(exeDir());
            ASSERT_TRUE(other.Connect());
            paid = pay(other, "XY0001", "300", "400");
        });
        // Holds the charge uncommitted long enough for the other station to reach its payment.
        QThread::msleep(200);
    });
    // Joined only after the transaction has ended: the payment may be waiting for this commit, and
    // joining inside would then block both for good. The check covers a transaction that ended
    // before the thread was started.
    if (station2.joinable()) station2.join();
    ASSERT_TRUE(tx.ok);
    ASSERT_TRUE(paid.ok) << paid.message.toStdString();
    EXPECT_EQ(owed("XY0001"), yuan("850.50"));
    Money sum;
    for (const AgreementLedgerRow& r : AgreementLedger(*fdm, u8("XY0001"))) sum += r.onAccount;
    EXPECT_EQ(sum, yuan("-149.50"));
}

// Both payments must count, 1000 - 100 - 100 = 800, each under its own number. The mutex guards
// the list, since QStringList may not be appended to from two threads at once.
TEST_P(AgreementCustomerBookTest, TwoStationsPayingAtOnceEachBookOnce)
{
    sign("XY0001", "", "1000");
    std::atomic<int> ok{0};
    QStringList numbers;
    std::mutex guard;
    std::vector<std::thread> stations;
    for (int s = 0; s < 2; ++s)
        stations.emplace_back([&] {
            TFdm station(exeDir());
            if (!station.Connect()) return;
            const AgreementOutcome out = pay(station, "XY0001", "100", "100");
            if (!out.ok) return;
            ++ok;
            std::lock_guard lock(guard);
            numbers << out.number;
        });
    for (std::thread& t : stations) t.join();
    EXPECT_EQ(ok.load(), 2);
    ASSERT_EQ(numbers.size(), 2);
    EXPECT_NE(numbers[0], numbers[1]);
    EXPECT_EQ(owed("XY0001"), yuan("800"));
    EXPECT_EQ(count(QStringLiteral("Cus_FKls")), 2);
}

// XY0001 still owes 10. XY0002 owes nothing, but its charge of 0 left a ledger entry, which alone
// is enough to refuse. DeleteAgreement must reach the same verdict as DeleteRefusal, and the row
// disappears only where no refusal is expected.
TEST_P(AgreementCustomerBookTest, DeleteOnlyAClearCustomer)
{
    sign("XY0001", "", "10");
    sign("XY0002");
    charge(*fdm, "XY0002", "0", "B1");
    sign("XY0003");
    struct Case {
        const char* code;
        const char* refusal;
    } cases[] = {{"XY0001", "该客户不能被删除！"}, {"XY0002", "该客户有交易历史,不能被删除！"}, {"XY0003", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(DeleteRefusal(*fdm, u8(c.code)), u8(c.refusal));
        const AgreementOutcome out = DeleteAgreement(*fdm, u8(c.code));
        EXPECT_EQ(out.ok, *c.refusal == 0) << c.code;
        EXPECT_EQ(row(c.code).isEmpty(), *c.refusal == 0) << c.code;
    }
}

// Each customer is made to differ in one respect: XY0001 in its signing date, XY0002 in state and
// remark, XY0003 in its name. Filters combine, so a keyword never brings back a customer in the
// wrong state. Percent sign and underscore are matched literally: "100%_" finds the remark, while
// "1%" finds nothing, though as a wildcard it would match.
TEST_P(AgreementCustomerBookTest, ListFiltersByTimeStateAndKeyword)
{
    sign("XY0001");
    sign("XY0002");
    sign("XY0003");
    fdm->Run(QStringLiteral("UPDATE Cus_Gz SET Cusrq = ? WHERE CusCode = 'XY0001'"), {QDateTime(QDate(2020, 1, 5), QTime(10, 0))});
    fdm->Run(QStringLiteral("UPDATE Cus_Gz SET Cuszt = ?, Cusbz = ? WHERE CusCode = 'XY0002'"), {u8("中止"), u8("折扣100%_A")});
    fdm->Run(QStringLiteral("UPDATE Cus_Gz SET Cusxm = ? WHERE CusCode = 'XY0003'"), {u8("Acme Ltd")});
    const QDateTime now = serverClock();
    struct Case {
        bool byTime;
        const char* state;
        const char* keyword;
        QStringList codes;
    } cases[] = {{true, "所有状态", "", {"XY0002", "XY0003"}},
                 {false, "所有状态", "", {"XY0001", "XY0002", "XY0003"}},
                 {false, "有效", "", {"XY0001", "XY0003"}},
                 {false, "中止", "", {"XY0002"}},
                 {false, "所有状态", "acme", {"XY0003"}},
                 {false, "所有状态", "100%_", {"XY0002"}},
                 {false, "所有状态", "1%", {}},
                 {false, "有效", "0002", {}},
                 {false, "所有状态", "' OR 1=1 --", {}}};
    for (const Case& c : cases) {
        // The range is filled in for every case but applies only when byTime is set, which is why
        // XY0001 from 2020 appears in the others. It ends at the last second of the server's day,
        // so customers signed moments ago fall inside.
        AgreementSearch s{c.byTime, QDateTime(now.date().addDays(-30), QTime(0, 0)), QDateTime(now.date(), QTime(23, 59, 59)),
                          u8(c.state), u8(c.keyword)};
        QStringList codes;
        for (const AgreementCustomerRow& r : SearchAgreementList(*fdm, s)) codes << r.data.code;
        EXPECT_EQ(codes, c.codes) << c.state << " " << c.keyword;
    }
}
}  // namespace
