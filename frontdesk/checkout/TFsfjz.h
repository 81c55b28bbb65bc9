#pragma once
#include "AgreementCustomers.h"
#include "CheckoutBill.h"
#include "DiscountSchemes.h"
#include "Tender.h"
#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QWidget;
class TFdm;
struct CheckoutBillSlip;
struct LoginState;

// What the checkout window asks of the main window: station messages, the drawer, printing.
// Each may be left empty (nothing happens).
struct CheckoutHost {
    std::function<bool(const QString& codes)> sendTagsInCheckout;
    std::function<bool(const QString& codes)> sendTagsChanged;
    std::function<void()> openCashDrawer;
    std::function<void(const CheckoutBillSlip& slip)> printBill;
    // After a settle or a release: the shoe slips of the freed tags and the boards.
    std::function<void(const QString& billNo, const QString& time)> printShoeSlips;
    std::function<void(const QString& codes)> refreshRooms;
    // The station's member-card reader (a CardReadResult); empty: the reader System.ini names.
    std::function<QString()> readMemberCard;
};

// 收费结账: the checkout of one tag group. Shows the bill as BuildBill prices it, merges tags
// in and splits them out, takes the scheme, the on-account customer and the amounts of the
// payment methods, prints the pre-bill and hands the bill to the settle.
class TFsfjz : public QDialog {
    Q_OBJECT
public:
    // The checkout tag goes into labsp. Reads the payment methods and the rounding rule;
    // throws DbError when they cannot be read.
    TFsfjz(TFdm& fdm, LoginState& login, const QString& checkoutTag, CheckoutHost host = {},
           QWidget* parent = nullptr);
    ~TFsfjz() override;

    TFdm& Data() { return m_fdm; }
    LoginState& Login() { return m_login; }
    const CheckoutHost& Host() const { return m_host; }

    // State of the checkout.
    QString GroupMainTag;
    QString SchemeCode;       // stays in force through every rebuild until another is chosen
    QString SplitOutMainTag;  // main tag of the group the split tags join
    QStringList TagNotes;
    QString CountCardMethod;
    QString AccountCustomerCode = QStringLiteral("*");
    QString AccountCustomerName = QStringLiteral("*");
    int MemberUsesLeft = 0;   // the member card's count-card uses, as the member dialog read them
    int MemberUsesToday = 0;
    DueRounding Rounding;
    CheckoutBill Bill;
    Tender Payments;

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
    QLabel* labxf;
    QLabel* labyh;
    QLabel* labck;
    QLabel* labzs;
    QLabel* labmd;
    QLabel* labys;
    QLabel* labyj;
    QLabel* labye;
    QLabel* labzje;  // 总金额
    QLabel* labzl;   // 找零
    QLabel* labjck;  // count-card method
    QWidget* gdpanel;
    QLabel* labgdxm;
    QLabel* labxm;
    QLabel* labklx;
    QLabel* labkyje;
    QLabel* labkyjf;
    QLabel* labyxq;
    QLabel* labcs;
    QLabel* labjryc;
    QLineEdit* RzEdit1;  // tag box
    QLineEdit* RzEdit8;  // cash
    // The non-cash edits in slot order: RzEdit2 (member card), RzEdit3 (on account), RzEdit4
    // to RzEdit7, RzEdit9, RzEdit10 (other methods 1 to 6); their buttons likewise.
    std::array<QLineEdit*, Tender::SlotCount> SlotEdits{};
    std::array<QPushButton*, Tender::SlotCount> SlotButtons{};
    QSpinBox* RzSpinEdit1;  // count-card uses
    QTableWidget* DBGridEh1;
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
    QTimer* BlinkTimer;  // labcs blinks while the card cannot cover the count-billed items

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormCreate();
    void BuildControls();
    void ShowBill();
    void SlotEdited(int slot);
    void CashEdited();
    void ShowTender();
    bool HandleKey(QKeyEvent* key);

    TFdm& m_fdm;
    LoginState& m_login;
    CheckoutHost m_host;
    QString m_checkoutTag;
    bool m_shown = false;
    bool m_closed = false;
};
