#pragma once
#include "OperatorService.h"
#include "settings/BackOfficeDesk.h"
#include <QDialog>
#include <QMap>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

// 操作员设置: the operators, the rights of the current one (read-only) and his discount
// grants, with the buttons that add, edit and delete operators and grants.
class TFczysz : public QDialog {
    Q_OBJECT
public:
    explicit TFczysz(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    QTableWidget* DBGridEh1;  // 操作员编号, 操作员姓名
    QLabel* RzLabel2;
    QTabWidget* RzPageControl1;  // 操作员权限, 折扣方案分配
    QTableWidget* DBGridEh2;  // the grants
    QPushButton* RzBitBtn3;  // 添加操作员
    QPushButton* RzBitBtn6;  // 修改操作员信息
    QPushButton* RzBitBtn9;  // 删除操作员
    QPushButton* RzBitBtn7;  // 添加折扣权限
    QPushButton* RzBitBtn1;  // 删除折扣权限
    QPushButton* RzBitBtn4;  // 退出
    // The read-only box of a right column on the tab "操作员权限".
    QCheckBox* Box(const QString& column) const { return m_boxes.value(column); }

    // Re-reads the list, staying on the operator of the code when he is still there.
    void Reload(const QString& code = QString());
    QString CurrentCode() const;
    void RzBitBtn3Click();
    void RzBitBtn6Click();
    void RzBitBtn9Click();
    void RzBitBtn7Click();
    void RzBitBtn1Click();

private:
    void showCurrent();
    void ShowOperatorGrants(const QString& code);

    BackOfficeDesk m_desk;
    QList<OperatorRecord> m_operators;
    QMap<QString, QCheckBox*> m_boxes;
};
