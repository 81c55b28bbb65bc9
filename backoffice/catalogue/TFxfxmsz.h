#pragma once
#include "CategoryService.h"
#include <QDialog>
#include <QMap>

class CatalogueGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFdm;
struct LoginState;

// "消费项目设置": the category tree on the left, the items of the chosen branch on the right.
class TFxfxmsz : public QDialog {
    Q_OBJECT
public:
    // log: writes the opening's log line (the main window's WriteSystemLog).
    TFxfxmsz(TFdm& fdm, LoginState& login, QWidget* parent = nullptr);

    QTreeWidget* RzTreeView1;
    CatalogueGrid* DBGridEh1;
    QLineEdit* RzEdit1;        // 搜索
    QCheckBox* RzCheckBox1;    // 不显示停止的项目
    QLabel* labkind;           // beside 搜索位置：
    QLabel* labhelp;
    QPushButton* RzBitBtn1;    // 添加项目
    QPushButton* RzBitBtn2;    // 修改项目
    QPushButton* RzBitBtn3;    // 删除项目
    QPushButton* RzBitBtn4;    // 套票设置
    QPushButton* RzBitBtn5;    // 新增同级分类
    QPushButton* RzBitBtn6;    // 修改当前类名
    QPushButton* RzBitBtn7;    // 新增子类别
    QPushButton* RzBitBtn8;    // 删除当前类别
    QMenu* PopupMenu1;

    // Rebuilds the tree from the table (the root first, everything expanded).
    void LoadTree();
    void RefreshItemList(const QString& locate = QString());
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void RzBitBtn3Click();
    void RzBitBtn4Click();
    void RzBitBtn5Click();
    void RzBitBtn6Click();
    void RzBitBtn7Click();
    void RzBitBtn8Click();

    // The record of a node and its depth (root 0).
    Tcpfl Record(QTreeWidgetItem* node) const;
    static int Depth(QTreeWidgetItem* node);
    QTreeWidgetItem* NodeOf(const QString& code) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildCategoryTree();
    void buildItemList();  // the grid, the search and its filter, the help text
    void buildButtons();
    void buildCategoryMenu();
    void layOut();
    void connectControls();
    void LoadCategoryNodes(QTreeWidgetItem* parent, const QString& parentCode);
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const Tcpfl& record, int icon);
    void SelectionChanged();
    void NodeRenamed(QTreeWidgetItem* node);
    // The category the item dialog preselects in add mode.
    QString PreselectedCategory() const;

    TFdm& m_fdm;
    LoginState& m_login;
    QMap<QTreeWidgetItem*, Tcpfl> m_records;
    bool m_loading = false;
};
