#pragma once
#include "OrderDesk.h"
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

// 消费修改: rewrites price, quantity and service staff of a line (CurrentCode); the technician
// page also its 点钟 and 加班 flags. The opener shows one page and fills it from the line.
class TFxfxg : public QDialog {
    Q_OBJECT
public:
    TFxfxg(OrderDesk desk, bool mayEditSent, QWidget* parent = nullptr);

    QStackedWidget* PageControl;
    QWidget* TabSheet1;  // 数量
    QLabel* labxmmc;
    QLineEdit* RzEdit3;
    QLineEdit* RzEdit4;
    QLineEdit* RzEdit7;
    QLabel* labdw;
    QPushButton* RzBitBtn3;
    QPushButton* RzBitBtn4;
    QWidget* TabSheet2;  // 技师
    QLabel* labmc;
    QLineEdit* RzEdit1;
    QLineEdit* RzEdit2;
    QLineEdit* RzEdit5;
    QLineEdit* RzEdit6;
    QCheckBox* RzCheckBox1;
    QCheckBox* RzCheckBox2;
    QLabel* labjsdw;
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;
    QLabel* labsph;
    QLabel* labbm;
    QLabel* labsl;

    void ShowPage(bool technician);
    void RzBitBtn3Click();
    void RzBitBtn1Click();

private:
    void confirm(bool technician);
    OrderDesk m_desk;
    bool m_mayEditSent;
};
