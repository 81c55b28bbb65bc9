#pragma once
#include "TagMerge.h"

// Inside a change of groups, after the tags were locked: whether every tag of the tree is
// still in use in the area and names the main tag it named when read, and whether the
// groups of the tree's main tags have no member in use that the tree does not show.
// Throws DbError.
bool TreeStillAsRead(TFdm& fdm, const QString& areaCode, const QList<TreeTag>& tree);
