/*
 * Builds the tag tree and reads it back as a flat list. A node's caption is for display only; the
 * bare tag and its main tag sit in two data roles, so nothing has to be parsed out of the caption.
 */
#include "GroupTree.h"
#include "TagRows.h"
#include <QTreeWidget>

namespace {
// Roles from Qt::UserRole upwards are free for application data and leave the caption untouched.
constexpr int TagRole = Qt::UserRole;
constexpr int MainRole = Qt::UserRole + 1;

void collect(const QTreeWidgetItem* node, QList<TreeTag>& out)
{
    // A node goes in before its children: main tag 100 with members 101 and 102 gives (100, 100),
    // (101, 100), (102, 100).
    out.append({NodeTag(node), node->data(0, MainRole).toString()});
    for (int i = 0; i < node->childCount(); ++i) collect(node->child(i), out);
}
}  // namespace

QTreeWidgetItem* AddMainNode(QTreeWidget* tree, const QString& tag)
{
    auto* node = new QTreeWidgetItem(tree, QStringList{tag + QStringLiteral("(主)")});
    node->setData(0, TagRole, tag);
    node->setData(0, MainRole, tag);
    return node;
}

QTreeWidgetItem* AddMemberNode(QTreeWidgetItem* parent, const QString& tag, const QString& itsMainTag)
{
    auto* node = new QTreeWidgetItem(parent, QStringList{tag + QStringLiteral("(次)")});
    node->setData(0, TagRole, tag);
    node->setData(0, MainRole, itsMainTag);
    return node;
}

void AddGroupNodes(TFdm& fdm, const QString& areaCode, QTreeWidgetItem* node, const QString& mainTag)
{
    // The members are fetched before the first node is added, so a DbError from the query leaves
    // the tree as it was.
    for (const QString& member : InUseGroupMembers(fdm, areaCode, mainTag)) AddMemberNode(node, member, mainTag);
}

QString NodeTag(const QTreeWidgetItem* node)
{
    // A null node, such as no current item, gives an empty string.
    return node ? node->data(0, TagRole).toString() : QString();
}

QList<TreeTag> TreeTags(const QTreeWidget* tree)
{
    QList<TreeTag> tags;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) collect(tree->topLevelItem(i), tags);
    return tags;
}
