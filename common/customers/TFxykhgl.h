#pragma once
#include "AgreementCustomerBook.h"
#include "login/OperatorRights.h"
#include "members/MemberHost.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimeEdit;

// 协议客户管理: agreement customers with what they owe, one customer's ledger, and the
// windows that sign, edit, delete, change the code and take a payment.
class TFxykhgl : public QDialog {
    Q_OBJECT
public:
    TFxykhgl(MemberHost host, const OperatorRights& rights, QWidget* parent = nullptr);

    void RzBitBtn1Click();  // 查找
    void RzBitBtn2Click();  // 导出
    void RzBitBtn4Click();  // 签订协议
    void RzBitBtn5Click();  // 协议修改
    void RzBitBtn6Click();  // 协议删除
    void RzBitBtn8Click();  // 验证密码更改
    void RzBitBtn9Click();  // 我要付款
    // Shows the ledger of the current customer.
    void ShowLedger();

    QDateEdit* RzDateTimePicker1;
    QTimeEdit* RzDateTimePicker2;
    QDateEdit* RzDateTimePicker3;
    QTimeEdit* RzDateTimePicker4;
    QCheckBox* RzCheckBox1;
    QComboBox* RzComboBox5;
    QLineEdit* RzEdit3;
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;
    QPushButton* RzBitBtn4;
    QPushButton* RzBitBtn5;
    QPushButton* RzBitBtn6;
    QPushButton* RzBitBtn8;
    QPushButton* RzBitBtn9;
    QTableWidget* DBGridEh5;  // customers
    QLabel* customerFooter;   // count and amount owed
    QLabel* RzLabel10;
    QTableWidget* DBGridEh2;  // ledger
    QLabel* ledgerFooter;

    const QList<AgreementCustomerRow>& Customers() const { return m_rows; }

private:
    void search(const QString& moveTo = QString());
    const AgreementCustomerRow* current() const;
    MemberHost m_host;
    QList<AgreementCustomerRow> m_rows;
};

// Opens the agreement customers modally (the member window's "协议客户管理").
void OpenAgreementCustomers(MemberHost& host, const OperatorRights& rights, QWidget* parent);
