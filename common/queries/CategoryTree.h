#pragma once
#include "data/Fdm.h"

class QTreeWidget;

// The item-category tree of the query windows: the root "消费项目分类", then the categories
// from "XMFL" down, fully expanded, the root chosen.
void LoadCategoryTree(TFdm& fdm, QTreeWidget* tree);  // throws DbError
QTreeWidget* MakeCategoryTree(QWidget* parent);
// The code of the chosen category; empty for the root or no choice (every category).
QString ChosenCategory(const QTreeWidget* tree);

inline constexpr const char* CategoryRootCode = "XFXMFL";
