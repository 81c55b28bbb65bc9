#pragma once
#include "members/MemberCard.h"
#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TFdm;
class TFsfjz;

// The window a member card is swiped for (the checkout, the bill modification): it shows the
// member, takes his level's scheme and refigures its bill, and takes the card payment.
class MemberCardTarget {
public:
    virtual ~MemberCardTarget() = default;
    virtual TFdm& CardData() = 0;
    // The member's labels and the chosen member id.
    virtual void ShowCardMember(const MemberCard& card) = 0;
    // The scheme (empty code: none) in force and the bill refigured.
    virtual void ApplyCardScheme(const QString& code, const QString& name) = 0;
    // The amount still to pay, as the cash edit reads.
    virtual QString CashText() = 0;
    virtual void SetCardPayment(Money amount) = 0;
    // No member again: labels, member id and scheme cleared, the bill refigured.
    virtual void ClearCardMember() = 0;
    // The station's card reader (its result as ReadMemberCard gives it); empty when the station
    // has none, and 读卡 is not offered.
    virtual std::function<QString()> CardReader() { return {}; }
};

struct CheckoutHost;
struct LoginState;
// The reader a card window offers for 读卡: the host's, else the one System.ini names; empty on
// a station without a card reader.
std::function<QString()> StationCardReader(const LoginState& login, const CheckoutHost& host, TFdm& fdm);

// 会员刷卡: finds the member by card number, asks the card's password when it has one, then
// makes him the checkout's member with his level's scheme and takes the card's payment.
class TFhysk : public QDialog {
    Q_OBJECT
public:
    explicit TFhysk(TFsfjz& checkout, QWidget* parent = nullptr);
    // For another window; resetDailyUses: the card's uses of today start again after a day.
    TFhysk(MemberCardTarget& target, bool resetDailyUses, QWidget* parent = nullptr);
    ~TFhysk() override;

    void ReadCard();           // 读卡: the card number from the station's reader, then the lookup
    void MemberCardLookup();   // 确认 on Tab1
    void PasswordConfirm();    // 确认 on Tab2
    void AmountConfirm();      // 确认 on Tab3
    void CancelMember();       // 放弃 on Tab2 or Tab3, Esc: the checkout has no member again

    QStackedWidget* Pages;     // Tab1, Tab2, Tab3
    QLineEdit* RzEdit1;        // card number
    QLineEdit* RzEdit2;        // password
    QLineEdit* RzEdit3;        // card payment
    // The member's card as found, on Tab3.
    QLabel* labzbh;            // 卡自编号
    QLabel* labxm;             // 会员姓名
    QLabel* labye;             // 卡存余额
    QLabel* labjf;             // 可用积分
    QLabel* labsj;             // 有效期至
    QLabel* lablx;             // 卡面类型
    QLabel* labcs;             // 可用次数
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;
    QPushButton* RzButton1;    // 读卡, shown on a station with a card reader
    QPushButton* RzBitBtn3;
    QPushButton* RzBitBtn4;
    QPushButton* RzBitBtn5;
    QPushButton* RzBitBtn6;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void applyMember();
    MemberCardTarget& m_target;
    bool m_resetDailyUses = true;
    std::optional<MemberCard> m_card;
};
