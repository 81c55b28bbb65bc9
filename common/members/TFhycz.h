#pragma once
#include "MemberCardForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// 会员卡充值: finds a usable card, takes the amount paid, the amount credited (paid x the grade's
// ratio on a stored-value card) and the uses, and tops the card up in one transaction.
class TFhycz : public MemberCardForm {
    Q_OBJECT
public:
    explicit TFhycz(MemberHost host, QWidget* parent = nullptr);

    void RzBitBtn1Click();     // 确定
    // The member of the last top-up, for the opener to show again; empty when none.
    QString ToppedUpMemberId() const { return m_toppedUp; }

    QLineEdit* RzEdit6;   // uses left
    QLineEdit* RzEdit1;   // paid
    QLineEdit* zdbl_ed;   // ratio
    QLineEdit* RzEdit2;   // credited
    QLineEdit* RzEdit4;   // bonus (not stored)
    QLineEdit* RzEdit5;   // uses to add
    QComboBox* RzComboBox1;  // staff
    QComboBox* RzComboBox2;  // payment method
    QCheckBox* RzCheckBox1;  // print the slip
    QCheckBox* RzCheckBox2;  // close after a top-up
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;

protected:
    void AccountFound() override;

private:
    void clearMember();
    void updateCredited();
    void loadLists();
    QString m_toppedUp;
};
