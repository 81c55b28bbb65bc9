#pragma once
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFdm;

// "地址列表选择": keeps the address tree and leaves the chosen address in PickedAddress.
class TFdzlbxz : public QDialog {
    Q_OBJECT
public:
    explicit TFdzlbxz(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    QTreeWidget* RzTreeView1;
    QCheckBox* RzCheckBox1;  // 选择确定的同时不再进行提示
    QPushButton* RzBitBtn1;  // 增加同级地址
    QPushButton* RzBitBtn2;  // 增子目录
    QPushButton* RzBitBtn3;  // 修改
    QPushButton* RzBitBtn4;  // 删除
    QPushButton* RzBitBtn5;  // 选择
    QMenu* PopupMenu1;
    QAction* N1;  // 增加同级地址
    QAction* N2;  // 增加子目录
    QAction* N3;  // 修改当前地址
    QAction* N4;  // 删除当前地址

    void BuildTree();
    void AddNode(bool child);
    void RenameNode();
    void DeleteNode();
    void RzBitBtn5Click();
    void UpdateButtons();

private:
    void addChildren(QTreeWidgetItem* node);

    BackOfficeDesk m_desk;
    TFdm& m_fdm;
    bool m_building = false;
};
