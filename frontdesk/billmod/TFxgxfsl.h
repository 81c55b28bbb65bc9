#pragma once
#include "BillEdit.h"
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;
class TFdm;
struct LoginState;

// 消费数量: adds one item to the bill under modification (AddEditedLine); no voucher number and
// no station requirements. Closes after the line is added; the opener refigures the bill.
class TFxgxfsl : public QDialog {
    Q_OBJECT
public:
    TFxgxfsl(TFdm& fdm, LoginState& login, const BillUnderEdit& bill, const EditItemChoice& item,
             QWidget* parent = nullptr);

    QStackedWidget* PageControl;
    QWidget* TabSheet1;  // 数量
    QLabel* labxmmc;
    QLineEdit* RzEdit3;  // price
    QLineEdit* RzEdit4;  // quantity
    QLineEdit* RzEdit7;  // service staff
    QLabel* labdw;
    QPushButton* RzBitBtn3;
    QPushButton* RzBitBtn4;
    QWidget* TabSheet2;  // 技师
    QLabel* labmc;
    QLineEdit* RzEdit1;  // price
    QLineEdit* RzEdit2;  // quantity
    QLineEdit* RzEdit5;  // technician
    QLineEdit* RzEdit6;  // service staff
    QCheckBox* RzCheckBox1;  // 点钟
    QCheckBox* RzCheckBox2;  // 加班
    QLabel* labjsdw;
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;
    QLabel* labsph;
    QLabel* labbm;

    void RzBitBtn3Click();
    void RzBitBtn1Click();

private:
    void confirm(bool technician);
    TFdm& m_fdm;
    LoginState& m_login;
    BillUnderEdit m_bill;
};
