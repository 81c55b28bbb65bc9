#pragma once
#include "MemberCard.h"
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TFsfjz;

// 会员刷卡: finds the member by card number, asks the card's password when it has one, then
// makes him the checkout's member with his level's scheme and takes the card's payment.
class TFhysk : public QDialog {
    Q_OBJECT
public:
    explicit TFhysk(TFsfjz& checkout, QWidget* parent = nullptr);

    void ReadCard();           // 读卡: the card number from the station's reader, then the lookup
    void MemberCardLookup();   // 确认 on Tab1
    void PasswordConfirm();    // 确认 on Tab2
    void AmountConfirm();      // 确认 on Tab3
    void CancelMember();       // 放弃 on Tab2 or Tab3, Esc: the checkout has no member again

    QStackedWidget* Pages;     // Tab1, Tab2, Tab3
    QLineEdit* RzEdit1;        // card number
    QLineEdit* RzEdit2;        // password
    QLineEdit* RzEdit3;        // card payment
    QLabel* labxm;
    QLabel* labye;
    QLabel* labjf;
    QLabel* labcs;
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
    void applyMember();
    TFsfjz& m_checkout;
    std::optional<MemberCard> m_card;
};
