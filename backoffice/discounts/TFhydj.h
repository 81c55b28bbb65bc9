#pragma once
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class CatalogueGrid;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TFdm;

// "会员等级设置及参数设定": member levels and discount schemes, each a tree of heads beside the
// grid of the chosen head's entries.
class TFhydj : public QDialog {
    Q_OBJECT
public:
    explicit TFhydj(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    QTabWidget* RzPageControl1;  // TabSheet1 levels, TabSheet3 schemes (TabSheet2 hidden)
    QTreeWidget* RzTreeView1;    // levels
    QTreeWidget* RzTreeView2;    // schemes
    CatalogueGrid* DBGridEh7;    // entries of the chosen level
    CatalogueGrid* DBGridEh1;    // entries of the chosen scheme
    // levels: 添加Vip等级, 修改Vip等级, 删除Vip等级, 设置等级折扣, 删除折扣信息, 退出
    QPushButton *RzBitBtn1, *RzBitBtn2, *RzBitBtn6, *RzBitBtn4, *RzBitBtn9, *RzBitBtn3;
    // schemes: 添加折扣方案, 修改折扣方案, 删除折扣方案, 设置折扣信息, 删除折扣信息, 退出
    QPushButton *RzBitBtn8, *RzBitBtn7, *RzBitBtn5, *RzBitBtn12, *RzBitBtn10, *RzBitBtn11;

    void LoadLevelTree();
    void LoadSchemeTree();
    // The grid of the kind's page for the chosen node (every head of the kind at the root).
    void FillGrid(const QString& kind);
    void AddHead(const QString& kind);
    void RenameHead(const QString& kind);
    void ChangeScheme();
    void DeleteHead(const QString& kind);
    void SetEntries(const QString& kind);
    void DeleteEntry(const QString& kind);

    // The code a node holds; empty for the root.
    static QString CodeOf(const QTreeWidgetItem* node);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidget* treeOf(const QString& kind) const;
    CatalogueGrid* gridOf(const QString& kind) const;
    void loadTree(const QString& kind);
    void nodeEdited(const QString& kind, QTreeWidgetItem* node);

    BackOfficeDesk m_desk;
    TFdm& m_fdm;
    bool m_loading = false;
};
