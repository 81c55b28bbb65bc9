#pragma once
#include "TakeoutDesk.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

// 前台外卖管理: the operator's take-out basket. Items are searched and booked on the take-out tag,
// lines deleted, and the basket settled through 外卖收费.
class TFwmgl : public QDialog {
    Q_OBJECT
public:
    TFwmgl(TakeoutDesk desk, QWidget* parent = nullptr);

    QLineEdit* RzEdit2;         // search
    QLineEdit* RzEdit3;         // quantity
    QLabel* labdw;              // unit of the current item
    QPushButton* RzBitBtn6;     // 添加[F7]
    QTableWidget* DBGridEh2;    // items
    QTableWidget* DBGridEh1;    // basket
    QLabel* labhj;              // sum of the basket
    QPushButton* RzToolButton1; // 单个删除
    QPushButton* RzToolButton2; // 全部删除
    QPushButton* RzToolButton3; // 退出
    QPushButton* RzToolButton4; // 结账
    QStatusBar* RzStatusBar1;

    void SearchItems();
    void LoadBasket();
    void RzBitBtn6Click();
    void RzToolButton1Click();
    void RzToolButton2Click();
    void RzToolButton4Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void resetEntry();
    QString itemCell(const char* field) const;
    TakeoutDesk m_desk;
};
