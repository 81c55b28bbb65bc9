#pragma once
#include "MemberHost.h"
#include "MemberLookupBlock.h"
#include <QDialog>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 会员卡充值: finds a usable card, takes the amount paid, the amount credited (paid x the grade's
// ratio on a stored-value card) and the uses, and tops the card up in one transaction.
class TFhycz : public QDialog {
    Q_OBJECT
public:
    explicit TFhycz(MemberHost host, QWidget* parent = nullptr);

    void LookupTyped();        // Enter in the card-number field
    void RzBitBtn17Click();    // 读卡
    void RzBitBtn1Click();     // 确定
    // The member of the last top-up, for the opener to show again; empty when none.
    QString ToppedUpMemberId() const { return m_toppedUp; }

    QLineEdit* hybh_ed;
    QLineEdit* hyxm_ed;
    QLineEdit* hyxb_ed;
    QLineEdit* hylb_Ed;
    QLineEdit* RzEdit3;   // card kind
    QLineEdit* kyye_ed;   // balance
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
    QLabel* kzbhlab;
    QPushButton* RzBitBtn17;
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void lookup(LookupTrigger trigger);
    void showAccount(const MemberCard& account);
    void clearMember();
    void updateCredited();
    void loadLists();
    MemberHost m_host;
    std::unique_ptr<MemberLookupBlock> m_find;
    std::optional<MemberCard> m_account;
    QString m_toppedUp;
};
