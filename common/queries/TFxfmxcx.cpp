#include "TFxfmxcx.h"
#include "QueryGrid.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace {
constexpr int CategoryRole = Qt::UserRole;

// The picture index of a category node.
int pictureOf(const ItemCategory& c)
{
    const bool serviceOrStock = c.shortRemark == u"XYLKCXM" || c.shortRemark == u"XYLFWXM";
    return c.sign == u"0" && serviceOrStock ? 3 : 1;
}
}  // namespace

TFxfmxcx::TFxfmxcx(TFdm& fdm, QWidget* parent)
    : LineQueryWindow(fdm, QStringLiteral("Fxfmxcx"), QStringLiteral("项目销售明细"), true, parent)
{
    cptree = new QTreeWidget(this);
    cptree->setObjectName(QStringLiteral("cptree"));
    cptree->setHeaderHidden(true);
    cptree->setMaximumWidth(220);
    auto* row = new QHBoxLayout;
    row->addWidget(cptree);
    row->addWidget(DBGridEh2, 1);
    Body()->addLayout(row);

    // The dates and the tree wait for 查找; the lists and edits run it.
    FindOnFilters();
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { DBGridEh2->Export(m_fdm, 0); });
    LoadCategories();
    Find();
}

void TFxfmxcx::LoadCategories()
{
    cptree->setUpdatesEnabled(false);
    cptree->clear();
    auto* root = new QTreeWidgetItem(cptree, {QStringLiteral("消费项目分类")});
    root->setData(0, CategoryRole, QString::fromLatin1(RootCode));
    root->setData(0, Qt::UserRole + 1, 0);
    std::function<void(QTreeWidgetItem*, const QString&, int)> add = [&](QTreeWidgetItem* parent, const QString& code, int depth) {
        if (depth > 32) return;  // a category listed as its own ancestor
        for (const ItemCategory& c : ItemCategoriesUnder(m_fdm, code)) {
            auto* node = new QTreeWidgetItem(parent, {c.name});
            node->setData(0, CategoryRole, c.kinid);
            node->setData(0, Qt::UserRole + 1, pictureOf(c));
            add(node, c.kinid, depth + 1);
        }
    };
    try {
        add(root, QStringLiteral("XMFL"), 0);
    } catch (...) {
        cptree->setUpdatesEnabled(true);
        throw;
    }
    cptree->expandAll();
    cptree->setCurrentItem(root);
    cptree->setUpdatesEnabled(true);
}

LineFilter TFxfmxcx::Filter() const
{
    LineFilter f = LineQueryWindow::Filter();
    const QTreeWidgetItem* node = cptree->currentItem();
    if (node && node->parent()) f.categoryCode = node->data(0, CategoryRole).toString().trimmed();
    return f;
}
