#pragma once
#include "MemberHost.h"
#include "MemberLookupBlock.h"
#include <QDialog>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 会员取现: pays money out of a usable stored-value card and closes.
class TFhyqx : public QDialog {
    Q_OBJECT
public:
    explicit TFhyqx(MemberHost host, QWidget* parent = nullptr);

    void LookupTyped();      // Enter in the card-number field
    void RzBitBtn17Click();  // 读卡
    void RzBitBtn2Click();   // 确认
    // After a withdrawal the opener shows all members again.
    bool WithdrawalMade() const { return m_done; }

    QLineEdit* hybh_ed;
    QLineEdit* hyxm_ed;
    QLineEdit* hyxb_ed;
    QLineEdit* hylb_Ed;
    QLineEdit* kyye_ed;
    QLineEdit* RzEdit3;  // card kind
    QLineEdit* RzEdit1;  // amount
    QCheckBox* RzCheckBox1;
    QLabel* kzbhlab;
    QPushButton* RzBitBtn17;
    QPushButton* RzBitBtn2;
    QPushButton* RzBitBtn3;

private:
    void shown(std::optional<MemberCard> found);
    MemberHost m_host;
    std::unique_ptr<MemberLookupBlock> m_find;
    std::optional<MemberCard> m_account;
    bool m_done = false;
};
