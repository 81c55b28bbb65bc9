#pragma once
#include "AgreementCustomers.h"
#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TFdm;

// 协议客户选择: picks the agreement customer a bill is charged to. A customer with a
// verification code is taken only once the code was typed right (TFsfgdyz).
class TFxykhjz : public QDialog {
    Q_OBJECT
public:
    TFxykhjz(TFdm& fdm, QWidget* parent = nullptr);

    std::optional<AgreementCustomer> Chosen;

    QLineEdit* RzEdit1;  // 协议客户查找
    QTableWidget* DBGridEh1;
    QPushButton* RzBitBtn1;  // 选择
    QPushButton* RzBitBtn2;  // 关闭

    void Search();
    void RzBitBtn1Click();
    // Asks for the customer's code; true when it was typed right.
    virtual bool VerifyCode(const AgreementCustomer& customer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFdm& m_fdm;
    QList<AgreementCustomer> m_customers;
};
