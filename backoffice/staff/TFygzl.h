#pragma once
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class CatalogueGrid;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFdm;

// "员工资料设置": the job-title tree and the staff.
class TFygzl : public QDialog {
    Q_OBJECT
public:
    explicit TFygzl(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    QTreeWidget* cptree;
    QMenu* PopupMenu1;
    QAction* N1;  // 增加同级目录
    QAction* N2;  // 增加子目录
    QAction* N3;  // 修改当前类别
    QAction* N4;  // 删除当前类别
    QLineEdit* RzEdit1;  // search
    CatalogueGrid* DBGridEh1;
    QPushButton* RzBitBtn7;   // 添加
    QPushButton* RzBitBtn8;   // 修改
    QPushButton* RzBitBtn9;   // 删除
    QPushButton* RzBitBtn11;  // 刷新
    QPushButton* RzBitBtn10;  // 退出

    void BuildTree();
    void Search();
    void ShowTitle(QTreeWidgetItem* node);
    void AddStaff();
    void ChangeStaff();
    void RzBitBtn9Click();
    void AddTitle(bool child);
    void RenameTitle();
    void DeleteTitle();
    // The staff list after a save, on the saved number.
    void ReloadAfterSave(const QString& number);

private:
    void addChildren(QTreeWidgetItem* node);
    QString currentCode() const;

    BackOfficeDesk m_desk;
    TFdm& m_fdm;
    bool m_building = false;
};
