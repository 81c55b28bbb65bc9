#pragma once
#include "DiscountEntryService.h"
#include "settings/BackOfficeDesk.h"
#include <QDialog>
#include <QStringList>

class CatalogueGrid;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFdm;

// "VIP等级信息设置": the entries of one level or scheme, set per item or per category.
class TFzkxxsz : public QDialog {
    Q_OBJECT
public:
    // kind: VIP or NORMAL; head: the code to preselect (empty: the first).
    TFzkxxsz(const BackOfficeDesk& desk, const QString& kind, const QString& head, QWidget* parent = nullptr);

    QTreeWidget* cptree;
    QLabel* labdj;
    QComboBox* RzComboBox1;
    QPushButton *RzBitBtn1, *RzBitBtn3, *RzBitBtn5, *RzBitBtn4;  // 设置折扣, 移除右边, 全部删除, 关闭
    CatalogueGrid* DBGridEh7;

    void OpenDiscountEntries();
    void SetDiscount();
    void RemoveEntry();
    void DeleteAll();

    QString HeadCode() const;
    // The chosen node as a target; Code empty for the root or no node.
    EntryTarget ChosenTarget() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadCategoryNodes(QTreeWidgetItem* parent, const QString& parentCode);

    BackOfficeDesk m_desk;
    TFdm& m_fdm;
    QString m_kind;
    QStringList m_codes;
};
