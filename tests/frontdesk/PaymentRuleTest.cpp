#include "billmod/BillModFixture.h"
#include "billmod/TFzdxg.h"
#include "checkout/TenderPanel.h"
#include "login/LoginState.h"
#include "members/MemberIssue.h"
#include "members/MemberTopUp.h"
#include "members/TFhycz.h"
#include "members/TFhyfk.h"
#include "rooms/RoomDeposits.h"
#include "rooms/TFyfkgl.h"
#include "support/ModalHelper.h"
#include "support/SiteInvariants.h"
#include "takeout/TFwmsf.h"
#include "takeout/TakeoutSales.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

// Every service that takes a payment keeps one rule: a method switched off (禁用) is offered
// nowhere and refused everywhere, and a method that moves a balance (the member card's stored
// value, a use of the count card, the customer's account) is offered and taken only where that
// balance is moved with it. The site lists 支付宝 and 银联卡 beside the built-in methods.
namespace {

class PaymentRuleTest : public BillModTest {
protected:
    void SetUp() override
    {
        BillModTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        logInAdmin(login);
        for (const auto& [code, name] : {std::pair{"T7", "支付宝"}, std::pair{"T8", "银联卡"}})
            fdm->Run(QStringLiteral("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, Fkfsqy) VALUES (?, ?, 9, ?)"),
                     {QString::fromLatin1(code), u8(name), u8("启用")});
        addMember(QStringLiteral("M1"), "100.00", 5);
        fdm->Run(QStringLiteral("UPDATE hy SET Kcsje = czje, cscs = xfcs"));  // what the card opened with
        fdm->Run(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, cusje) VALUES ('K1', ?, 0)"), {u8("甲公司")});
        rights = OperatorRights();
        for (const char* right : {"hy_fk", "hy_cz"}) *rights.Flag(QString::fromLatin1(right)) = true;
    }
    void switchOff(const char* method) const
    {
        fdm->Run(QStringLiteral("UPDATE Fkfs SET Fkfsqy = ? WHERE Fkfsmc = ?"), {u8("禁用"), u8(method)});
    }
    MemberHost memberHost() { return {*fdm, QStringLiteral("Admin"), QStringLiteral("001"), false, {}, nullptr, rights}; }
    // Every table a payment writes, counted.
    QString written() const
    {
        QStringList counts;
        for (const char* table : {"BFYfk", "Jz_BFyfk", "hycz", "hy", "Jzzd", "Fkmx", "lbxf", "Cus_FKls", "TLbxf"})
            counts << QStringLiteral("%1 %2").arg(QLatin1String(table)).arg(count(QString::fromLatin1(table)));
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT czje, xfcs FROM hy WHERE Id = 'M1'"));
        if (q.next()) counts << q.value(0).toString() << q.value(1).toString();
        counts << fdm->Scalar(QStringLiteral("SELECT cusje FROM Cus_Gz")).toString();
        return counts.join(u',');
    }
    // The whole balance by the method in the first other slot, nothing in cash.
    static void payAllBy(BillPayments& r, Money balance, const QString& method)
    {
        r.cash = Money();
        r.amounts[Tender::Other1] = balance;
        r.slotNames[Tender::Other1] = method;
    }
    static QStringList offered(const QComboBox* methods)
    {
        QStringList names;
        for (int i = 0; i < methods->count(); ++i) names << methods->itemText(i);
        return names;
    }

    LoginState login;
    OperatorRights rights;
};
DB_TEST_SUITE(PaymentRuleTest);

TEST_P(PaymentRuleTest, EveryServiceRefusesAMethodSwitchedOffOrOneThatMovesWhatItCannot)
{
    const QString settled = settle();  // G1's bill of 88.00 in cash, to re-settle
    issue(QStringLiteral("G1"), QStringLiteral("G1"));
    issue(QStringLiteral("G2"), QStringLiteral("G1"));
    bookEightyEight();
    const BookingContext desk{QStringLiteral("Admin"), QStringLiteral("01"), false};
    ASSERT_TRUE(AddToTakeoutBasket(*fdm, desk, QStringLiteral("YL01"), QStringLiteral("1")).ok);
    switchOff("支付宝");
    int card = 8100;
    // Each service pays 10.00 (or what its bill asks) by the method: whether it was taken, and what
    // the cashier reads.
    using Paid = std::pair<bool, QString>;
    struct Service {
        const char* place;
        std::function<Paid(const QString& method)> pay;
    };
    const Service services[] = {
        {"押金", [&](const QString& method) {
             const DepositResult r = TakeDeposit(*fdm, QStringLiteral("Admin"), QStringLiteral("001"),
                                                 {QStringLiteral("G1"), QString(), method, QStringLiteral("10.00"), QString()});
             return Paid{r.ok, r.message};
         }},
        {"外卖", [&](const QString& method) {
             TakeoutSettleRequest r;
             r.bill = OpenTakeoutBill(*fdm, QStringLiteral("Admin"), DueRounding::Read(*fdm));
             r.scratchTableName = QString::fromLatin1(Scratch);
             r.method = method;
             r.payment = r.bill.due;
             r.operatorCode = QStringLiteral("Admin");
             r.stationCode = QStringLiteral("001");
             const TakeoutSettleResult out = SettleTakeout(*fdm, r);
             return Paid{out.ok, out.message};
         }},
        {"充值", [&](const QString& method) {
             TopUpRequest r;
             r.memberId = QStringLiteral("M1");
             r.entry = {yuan("10.00"), yuan("10.00"), 0};
             r.paymentMethod = method;
             r.operatorCode = QStringLiteral("Admin");
             r.stationCode = QStringLiteral("001");
             const TopUpResult out = TopUp(*fdm, r);
             return Paid{out.ok, out.message};
         }},
        {"发卡充值", [&](const QString& method) {
             MemberEntry e;
             e.cardNumber = QString::number(++card);
             e.name = u8("李明");
             e.gradeCode = QStringLiteral("0001");
             e.kindText = u8("储值卡");
             e.statusText = u8("可用");
             e.quickTopUp = true;
             e.paid = QStringLiteral("10.00");
             e.paymentMethod = method;
             const MemberSaveResult out = IssueMember(*fdm, e, QStringLiteral("Admin"), QStringLiteral("001"));
             return Paid{out.ok, out.message};
         }},
        {"结账", [&](const QString& method) {
             SettleRequest r = settleOf(BuildBill(*fdm, request()));
             payAllBy(r, r.bill.balance, method);
             const SettleResult out = Settle(*fdm).Run(r);
             return Paid{out.ok, out.message};
         }},
        {"改账", [&](const QString& method) {
             const BillUnderEdit loaded = load(settled);
             ResettleRequest r = resettleOf(loaded, figure(loaded));
             payAllBy(r, r.bill.balance, method);
             const ResettleResult out = Resettle(*fdm, r);
             return Paid{out.ok, out.message};
         }},
    };
    for (const Service& service : services) {
        for (const char* method : {"支付宝", "会员卡", "次卡", "挂账"}) {
            SCOPED_TRACE(std::string(service.place) + " " + method);
            const QString before = written();
            const auto [taken, refusal] = service.pay(u8(method));
            EXPECT_FALSE(taken);
            EXPECT_EQ(refusal, QString::fromUtf8(method) == u"支付宝" ? u8("支付宝已停用，不能付款！")
                                                                    : u8(service.place) + u8("不能用") + u8(method) + u8("付款！"));
            EXPECT_EQ(written(), before) << "a refused payment writes nothing";
        }
    }
    // Nor does the modification carry out an on-account payment, whatever its slot is called.
    const BillUnderEdit loaded = load(settled);
    ResettleRequest onAccount = resettleOf(loaded, figure(loaded));
    onAccount.amounts[Tender::OnAccount] = yuan("10.00");
    EXPECT_EQ(Resettle(*fdm, onAccount).message, u8("改账不能用挂账付款！"));
    // The same payments by a method that moves nothing are taken.
    for (const Service& service : services) {
        SCOPED_TRACE(service.place);
        const auto [taken, said] = service.pay(u8("银联卡"));
        EXPECT_TRUE(taken) << said.toStdString();
    }
    EXPECT_TRUE(SiteHolds(*fdm));
}

// The windows offer what their service carries out, and nothing switched off: the deposits, the
// take-out, the top-up and a card's first top-up only methods that move nothing; the modification
// the member card and the count card in their own places and no other method that moves a balance.
TEST_P(PaymentRuleTest, TheWindowsOfferNoMethodTheirServiceRefuses)
{
    const QString settled = settle();
    issue(QStringLiteral("G1"), QStringLiteral("G1"));
    switchOff("支付宝");
    TFyfkgl deposits(RoomDesk{*fdm, login}, QStringLiteral("G1"), QString());
    TFwmsf takeout(TakeoutDesk{*fdm, login, {}});
    TFhycz topUp(memberHost());
    TFhyfk issue(memberHost());
    const QStringList nothingMovers{u8("现金"), u8("银联卡")};
    EXPECT_EQ(offered(deposits.RzComboBox1), nothingMovers);
    EXPECT_EQ(offered(takeout.RzComboBox1), nothingMovers);
    EXPECT_EQ(offered(topUp.RzComboBox2), nothingMovers);
    EXPECT_EQ(offered(issue.RzComboBox6), nothingMovers);

    TFzdxg modification(*fdm, login, settled, CheckoutHost{});
    QStringList captions;
    for (const QPushButton* button : modification.Pay->SlotButtons) captions << button->text();
    EXPECT_EQ(captions.at(Tender::MemberCard), u8("会员卡"));
    EXPECT_EQ(captions.mid(Tender::Other1), (QStringList{u8("银联卡"), QString(), QString(), QString(), QString(), QString()}));
}

// A window left open while the back office switches its method off: the cashier's payment by it
// is refused and nothing is written (外卖收费 settled a bill by 支付宝 that way).
TEST_P(PaymentRuleTest, AMethodSwitchedOffWhileItsWindowIsOpenIsRefused)
{
    issue(QStringLiteral("G1"), QStringLiteral("G1"));
    const BookingContext desk{QStringLiteral("Admin"), QStringLiteral("01"), false};
    ASSERT_TRUE(AddToTakeoutBasket(*fdm, desk, QStringLiteral("YL01"), QStringLiteral("1")).ok);
    TFwmsf takeout(TakeoutDesk{*fdm, login, {}});
    takeout.show();
    takeout.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&takeout));
    QTest::keyClick(takeout.RzEdit6, Qt::Key_Slash);
    ASSERT_TRUE(takeout.RzComboBox1->hasFocus());
    takeout.RzComboBox1->setCurrentText(u8("支付宝"));
    ASSERT_EQ(takeout.RzComboBox1->currentText(), u8("支付宝"));
    TFyfkgl deposits(RoomDesk{*fdm, login}, QStringLiteral("G1"), QString());
    deposits.show();
    deposits.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&deposits));
    QTest::keyClick(deposits.RzEdit2, Qt::Key_F2);
    ASSERT_TRUE(deposits.RzComboBox1->hasFocus());
    deposits.RzComboBox1->setCurrentText(u8("支付宝"));
    ASSERT_EQ(deposits.RzComboBox1->currentText(), u8("支付宝"));
    switchOff("支付宝");

    QString said;
    AnswerModals({ClickButton(QStringLiteral("OK"), &said)});
    QTest::keyClick(takeout.RzEdit6, Qt::Key_Plus);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(said, u8("支付宝已停用，不能付款！"));
    EXPECT_EQ(count(QStringLiteral("Jzzd")), 0);

    QTest::keyClick(deposits.RzComboBox1, Qt::Key_Return);
    QTest::keyClick(deposits.RzEdit2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(deposits.RzEdit2, QStringLiteral("60"));
    QTest::keyClick(deposits.RzEdit2, Qt::Key_Return);
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &said)});
    QTest::keyClick(deposits.RzComboBox2, Qt::Key_Return);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(said, u8("支付宝已停用，不能付款！"));
    EXPECT_EQ(deposits.focusWidget(), deposits.RzComboBox1) << "the cashier picks another method";
    EXPECT_EQ(count(QStringLiteral("BFYfk")), 0);
}

}  // namespace
