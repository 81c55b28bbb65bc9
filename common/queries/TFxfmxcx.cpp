/*
 * Extends the shared line query window with a category tree, whose chosen entry Filter adds to the
 * filters of the base class.
 */
#include "TFxfmxcx.h"
#include "CategoryTree.h"
#include "QueryGrid.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFxfmxcx::TFxfmxcx(TFdm& fdm, QWidget* parent)
    : LineQueryWindow(fdm, QStringLiteral("Fxfmxcx"), QStringLiteral("项目销售明细"), true, parent)
{
    cptree = MakeCategoryTree(this);
    auto* row = new QHBoxLayout;
    row->addWidget(cptree);
    row->addWidget(DBGridEh2, 1);
    Body()->addLayout(row);

    // The dates and the tree wait for 查找; the lists and edits run it.
    FindOnFilters();
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { DBGridEh2->Export(m_fdm, 0); });
    // The tree is filled before the first search, because Filter asks it for the chosen category.
    LoadCategories();
    Find();
}

void TFxfmxcx::LoadCategories()
{
    LoadCategoryTree(m_fdm, cptree);
}

LineFilter TFxfmxcx::Filter() const
{
    LineFilter f = LineQueryWindow::Filter();
    f.categoryCode = ChosenCategory(cptree);
    return f;
}
