#pragma once
#include "OrderDesk.h"
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QWidget;

// 添加消费: books one catalogue item on the tag in labsph. The opener shows one page and fills it
// from the item; the last voucher number typed is kept in System.ini (XDH) for the next dialog.
class TFxfsl : public QDialog {
    Q_OBJECT
public:
    explicit TFxfsl(OrderDesk desk, QWidget* parent = nullptr);

    QStackedWidget* PageControl;
    QWidget* TabSheet1;  // 数量
    QLineEdit* RzEdit8;
    QLineEdit* RzEdit10;
    QLineEdit* RzEdit3;
    QLineEdit* RzEdit4;
    QLineEdit* RzEdit7;
    QLabel* labdw;
    QCheckBox* RzCheckBox3;
    QPushButton* RzBitBtn3;
    QPushButton* RzBitBtn4;
    QWidget* TabSheet2;  // 技师
    QLineEdit* RzEdit9;
    QLineEdit* RzEdit11;
    QLineEdit* RzEdit1;
    QLineEdit* RzEdit2;
    QLineEdit* RzEdit5;
    QLineEdit* RzEdit6;
    QCheckBox* RzCheckBox1;
    QCheckBox* RzCheckBox2;
    QLabel* labjsdw;
    QCheckBox* RzCheckBox4;
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;
    QLabel* labsph;
    QLabel* labbm;
    QWidget* YGjspanel;        // technician picker, hidden until the technician box is double-clicked
    QTableWidget* DBGridEh2;
    QPushButton* RzBitBtn7;    // 确定
    QPushButton* RzBitBtn8;    // 取消

    void ShowPage(bool technician);
    void RzBitBtn3Click();
    void RzBitBtn1Click();
    void RzBitBtn9Click();     // opens the technician picker
    void RzBitBtn7Click();     // takes the picked technician
    void RzBitBtn8Click();     // clears the technician box

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void confirm(bool technician);
    void connectKeys();
    OrderDesk m_desk;
};
