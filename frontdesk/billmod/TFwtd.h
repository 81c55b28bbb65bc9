#pragma once
#include "dialogs/PeriodPickers.h"
#include "checkout/TFsfjz.h"
#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimeEdit;
class TFdm;
struct LoginState;

// 问题单处理: finds settled bills by checkout time, tag, bill number or manual slip number and
// shows the chosen bill's lines and payments. From here a bill is reopened for modification
// (反结账, right xgzd), or its bill (bdsfd) or shoe slips (bdqxd) printed again. The browser
// itself changes nothing.
class TFwtd : public QDialog {
    Q_OBJECT
public:
    // host: printBill and printShoeSlips for the reprints, openCashDrawer for the modification.
    TFwtd(TFdm& fdm, LoginState& login, CheckoutHost host = {}, QWidget* parent = nullptr);

    void Search();            // 查找
    void ShowBill(int row);   // a row of the bills grid clicked
    QString CurrentBill() const;
    void RzBitBtn2Click();    // 反结账
    void RzBitBtn3Click();    // 补打账单
    void RzBitBtn4Click();    // 补打取鞋单
    // Opens the modification of the bill (overridable so that tests drive it).
    virtual void OpenModification(const QString& billNumber);

    QDateEdit* RzDateTimePicker1;  // from: date
    QTimeEdit* RzDateTimePicker2;  // from: time
    QDateEdit* RzDateTimePicker3;  // to: date
    QTimeEdit* RzDateTimePicker4;  // to: time
    QLineEdit* RzEdit1;            // bill number
    QLineEdit* RzEdit2;            // tag
    QLineEdit* RzEdit3;            // manual slip number
    QTableWidget* DBGridEh1;       // bills
    QTableWidget* DBGridEh2;       // lines
    QTableWidget* DBGridEh3;       // payments
    QLabel* linesCaption;
    QLabel* paymentsCaption;
    QLabel* linesTotal;            // 合计 of the lines' amounts
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;
    QPushButton* RzBitBtn3;
    QPushButton* RzBitBtn4;
    QPushButton* RzBitBtn5;

protected:
    void showEvent(QShowEvent* event) override;

private:
    PeriodPickers m_period;
    void showDetails(const QString& billNumber);

    TFdm& m_fdm;
    LoginState& m_login;
    CheckoutHost m_host;
    bool m_shown = false;
    bool m_filling = false;  // the bills grid is being filled: its row changes show nothing yet
};
