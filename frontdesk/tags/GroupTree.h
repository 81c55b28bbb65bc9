#pragma once
#include "TagMerge.h"
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class TFdm;

// The group tree of the group dialogs: the main tag as the first node, "(主)", its members
// under it, "(次)". Each node keeps the bare tag and the main tag it named when read.
QTreeWidgetItem* AddMainNode(QTreeWidget* tree, const QString& tag);
QTreeWidgetItem* AddMemberNode(QTreeWidgetItem* parent, const QString& tag, const QString& itsMainTag);
// Adds the in-use members of the main tag's group in the area under the node. Throws DbError.
void AddGroupNodes(TFdm& fdm, const QString& areaCode, QTreeWidgetItem* node, const QString& mainTag);

QString NodeTag(const QTreeWidgetItem* node);
// Every node in tree order, with the main tag each named when read.
QList<TreeTag> TreeTags(const QTreeWidget* tree);
