#pragma once
#include "OperatorService.h"
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

// 添加折扣权限: ticks the schemes the operator may offer at the checkout; confirming replaces
// all his grants with the ticked ones.
class TFtjzkqx : public QDialog {
    Q_OBJECT
public:
    TFtjzkqx(const BackOfficeDesk& desk, const QString& code, const QString& name, QWidget* parent = nullptr);

    QLabel* RzLabel1;
    QLabel* labgh;  // hidden: the operator's code
    QTreeWidget* RzListView1;  // 选择, 方案编码, 方案名称
    QPushButton* RzBitBtn1;  // 确认
    QPushButton* RzBitBtn2;  // 退出

    void RzBitBtn1Click();

private:
    BackOfficeDesk m_desk;
};
