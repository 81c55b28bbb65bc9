#pragma once
#include "AgreementCustomers.h"
#include "BillWindow.h"
#include "DiscountSchemes.h"
#include "Tender.h"
#include <optional>

class QFormLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QWidget;
class TFdm;
struct LoginState;
struct SettleRequest;

// 收费结账: the checkout of one tag group. Shows the bill as BuildBill prices it, merges tags
// in and splits them out, takes the scheme, the on-account customer and the amounts of the
// payment methods, prints the pre-bill and hands the bill to the settle.
class TFsfjz : public BillWindow {
    Q_OBJECT
public:
    // The checkout tag goes into labsp. Reads the payment methods and the rounding rule;
    // throws DbError when they cannot be read.
    TFsfjz(TFdm& fdm, LoginState& login, const QString& checkoutTag, CheckoutHost host = {},
           QWidget* parent = nullptr);
    ~TFsfjz() override;

    // State of the checkout.
    QString GroupMainTag;
    QString SchemeCode;       // stays in force through every rebuild until another is chosen
    QString SchemeName = QStringLiteral("无");
    QString SplitOutMainTag;  // main tag of the group the split tags join
    QStringList TagNotes;
    QString AccountCustomerCode = QStringLiteral("*");
    QString AccountCustomerName = QStringLiteral("*");
    int MemberUsesToday = 0;

    // Rebuilds the bill of GroupMainTag with SchemeCode and the chosen member and shows it;
    // the payments are kept, cash becomes the rest. A database error is shown; false then.
    bool BuildBill();
    void FormShow();
    // Empties the payments, the member and the on-account customer.
    void ClearPayer();
    // A scheme chosen (picker, member level): shown and in force.
    void ApplyScheme(const QString& code, const QString& name);
    // Tags ticked 保留, in list order.
    QStringList HeldTags() const;
    // The checkout tag (labsp).
    const QString& CheckoutTag() const { return m_checkoutTag; }
    // The settle's request of the bill shown: its group, the tags held, the scheme, the
    // on-account customer and the payments.
    SettleRequest Request() const;

    // MemberCardTarget.
    void ShowCardMember(const MemberCard& card) override;
    void ApplyCardScheme(const QString& code, const QString& name) override { ApplyScheme(code, name); }
    void ClearCardMember() override;

    // Commands.
    void RzBitBtn2Click();   // 结账[+]
    void RzBitBtn3Click();   // 会员刷卡
    void RzBitBtn4Click();   // 查看手牌
    void RzBitBtn5Click();   // 折扣方案
    void RzBitBtn7Click();   // 客户挂账
    void RzBitBtn14Click();  // 预结单
    void RzBitBtn15Click();  // 开钱箱[Del]
    void MergeTypedTag();    // Enter in the tag box
    void SplitSelectedTag(); // double-click or End on the tag list
    void Timer1Timer();
    // The scheme and customer pickers (overridable so that tests answer them).
    virtual std::optional<DiscountScheme> PickScheme();
    virtual std::optional<AgreementCustomer> PickCustomer();

    // Controls, by their designer names.
    QLabel* labsp;   // 当前结账手牌
    QLabel* labbz;   // 发牌备注
    QLabel* labfpr;  // 发牌人
    QLabel* labsj;   // 发牌时间
    QLabel* labxgsp; // 相关手牌
    QLabel* labzk;   // 折扣方案
    QWidget* gdpanel;
    QLabel* labgdxm;
    QLabel* labjryc;
    QLineEdit* RzEdit1;  // tag box
    QTreeWidget* RzListView1;  // the group's tags
    QTreeWidget* RzListView2;  // category summary
    QTabWidget* RzPageControl1;
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;
    QPushButton* RzBitBtn3;
    QPushButton* RzBitBtn4;
    QPushButton* RzBitBtn5;
    QPushButton* RzBitBtn7;
    QPushButton* RzBitBtn14;
    QPushButton* RzBitBtn15;
    QPushButton* RzBitBtn16;
    QPushButton* RzBitBtn17;
    QTimer* Timer1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BuildControls();
    QGridLayout* buildHeader();
    void buildPaymentPanel();           // Pay with the keys F2 to F9
    void buildAccountPanel();           // gdpanel: the on-account customer
    QFormLayout* buildMemberFigures();
    void buildBillLists();              // the lines, the group's tags, the category summary
    void buildCommands();
    void connectCommands();
    void layOut(QGridLayout* header, QFormLayout* member);
    void buildTimer();
    void ShowBill() override;
    bool HandleKey(QKeyEvent* key);

    QString m_checkoutTag;
    bool m_shown = false;
    bool m_closed = false;
};
