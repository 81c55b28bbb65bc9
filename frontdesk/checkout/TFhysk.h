#pragma once
#include "MemberCardTarget.h"
#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TFdm;

// 会员刷卡: finds the member by card number, asks the card's password when it has one, then
// makes him the checkout's member with his level's scheme and takes the card's payment.
class TFhysk : public QDialog {
    Q_OBJECT
public:
    // For the checkout.
    explicit TFhysk(MemberCardTarget& checkout, QWidget* parent = nullptr);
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
