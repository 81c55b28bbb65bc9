/*
 * Fills a tree widget with the item categories and reads back the chosen one. Each node keeps its
 * category code under CategoryRole, which ChosenCategory returns, and a picture index in the role
 * after it. The whole tree is read at each load, one query for each node.
 */
#include "CategoryTree.h"
#include "QuerySources.h"
#include <QTreeWidget>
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

QTreeWidget* MakeCategoryTree(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("cptree"));
    tree->setHeaderHidden(true);
    tree->setMaximumWidth(220);
    return tree;
}

void LoadCategoryTree(TFdm& fdm, QTreeWidget* tree)
{
    // Clearing the tree and choosing the root would otherwise emit selection signals while the
    // tree is half built.
    const QSignalBlocker quiet(tree);
    tree->setUpdatesEnabled(false);
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("消费项目分类")});
    root->setData(0, CategoryRole, QString::fromLatin1(CategoryRootCode));
    root->setData(0, Qt::UserRole + 1, 0);
    std::function<void(QTreeWidgetItem*, const QString&, int)> add = [&](QTreeWidgetItem* parent, const QString& code, int depth) {
        // The root's children are read at depth 0, so reading goes on through depth 32 and ends
        // there.
        if (depth > 32) return;  // a category listed as its own ancestor
        for (const ItemCategory& c : ItemCategoriesUnder(fdm, code)) {
            auto* node = new QTreeWidgetItem(parent, {c.name});
            node->setData(0, CategoryRole, c.kinid);
            node->setData(0, Qt::UserRole + 1, pictureOf(c));
            add(node, c.kinid, depth + 1);
        }
    };
    try {
        add(root, QStringLiteral("XMFL"), 0);
    } catch (...) {
        // Without this a failed load would leave the tree unpainted for good.
        tree->setUpdatesEnabled(true);
        throw;
    }
    tree->expandAll();
    tree->setCurrentItem(root);
    tree->setUpdatesEnabled(true);
}

QString ChosenCategory(const QTreeWidget* tree)
{
    const QTreeWidgetItem* node = tree->currentItem();
    return node && node->parent() ? node->data(0, CategoryRole).toString().trimmed() : QString();
}
