#pragma once
#include "MemberCardForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// 会员取现: pays money out of a usable stored-value card and closes.
class TFhyqx : public MemberCardForm {
    Q_OBJECT
public:
    explicit TFhyqx(MemberHost host, QWidget* parent = nullptr);

    void RzBitBtn2Click();   // 确认
    // After a withdrawal the opener shows all members again.
    bool WithdrawalMade() const { return m_done; }

    QLineEdit* RzEdit1;  // amount
    QCheckBox* RzCheckBox1;
    QPushButton* RzBitBtn2;
    QPushButton* RzBitBtn3;

protected:
    void AccountFound() override;

private:
    bool m_done = false;
};
