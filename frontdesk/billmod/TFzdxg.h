#pragma once
#include "BillEdit.h"
#include "checkout/DiscountSchemes.h"
#include "checkout/BillWindow.h"
#include "checkout/TenderPanel.h"
#include <optional>

class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QWidget;
class TFdm;
struct LoginState;

// 账单修改: a settled bill reopened. Its lines are copied into the operator's scratch table,
// where items are added, quantities changed and lines deleted; a member card, a scheme and new
// payments are taken; 结账 re-settles the bill under its own number. Closing without it leaves
// the settled bill as it was.
class TFzdxg : public BillWindow {
    Q_OBJECT
public:
    // Reads the payment methods and the rounding rule; throws DbError when they cannot be read.
    TFzdxg(TFdm& fdm, LoginState& login, const QString& billNumber, CheckoutHost host = {}, QWidget* parent = nullptr);
    ~TFzdxg() override;

    // State of the modification.
    QString EditedBillNumber;
    QString GroupMainTag;
    QDateTime BillCheckoutTime;
    QString SchemeCode;
    QString SchemeName;  // of the scheme picked here
    std::optional<BillUnderEdit> Loaded;

    // Loads the bill into the scratch table and figures it; without a member.
    void FormShow();
    // Refigures the edited bill (scheme, member) and shows it. A database error is shown.
    bool RecalcEditedBill();

    // Commands.
    void RzBitBtn2Click();   // 结账
    void RzBitBtn3Click();   // 会员刷卡
    void RzBitBtn4Click();   // 浏览
    void RzBitBtn5Click();   // 删除
    void RzBitBtn14Click();  // 确定[F3]: add the current item
    void RzBitBtn15Click();  // 关闭[F4] of the item list
    void RzBitBtn16Click();  // 开钱箱[Del]
    void RzBitBtn27Click();  // 折扣方案
    void SearchItems();      // the item search edit changed
    void StepCurrentLine(int step);
    // The pickers (overridable so that tests answer them).
    virtual std::optional<DiscountScheme> PickScheme();

    // MemberCardTarget.
    void ShowCardMember(const MemberCard& card) override;
    void ApplyCardScheme(const QString& code, const QString& name) override;
    void ClearCardMember() override;

    // Controls, by their designer names.
    QLabel* labsp;
    QLabel* labsj;
    QLabel* labfpr;
    QLabel* labbz;
    QLabel* labxgsp;
    QLabel* lablq;     // 可发礼券, stays 0
    QLabel* labysje;   // 已收, stays 0.00
    QLabel* labzk;
    QLineEdit* RzEdit1;  // item search
    QTableWidget* DBGridEh2;  // items found
    QWidget* Panelxm;
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;
    QPushButton* RzBitBtn3;
    QPushButton* RzBitBtn4;
    QPushButton* RzBitBtn5;
    QPushButton* RzBitBtn14;
    QPushButton* RzBitBtn15;
    QPushButton* RzBitBtn16;
    QPushButton* RzBitBtn17;
    QPushButton* RzBitBtn26;
    QPushButton* RzBitBtn27;

protected:
    void showEvent(QShowEvent* event) override;


private:
    void BuildControls();
    QFormLayout* buildHeader();
    void buildPaymentPanel();
    QFormLayout* buildMemberFigures();
    QHBoxLayout* buildItemSearch();  // RzEdit1 and the item list Panelxm under it
    void buildCommands();
    void connectCommands();
    void layOut(QFormLayout* header, QFormLayout* member, QHBoxLayout* search);
    void ShowBill() override;
    void ConnectKeys();
    void SearchEnter();
    void SearchArrow();
    QString currentLineId() const;
    void selectLine(const QString& pkid);
    void RestoreScratchLines();

    QList<EditItemChoice> m_items;
    bool m_shown = false;
};
