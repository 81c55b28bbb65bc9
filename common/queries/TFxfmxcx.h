#pragma once
#include "LineQueryWindow.h"

class QTreeWidget;

// 项目销售明细: consumption lines, also by item category; exports the list.
class TFxfmxcx : public LineQueryWindow {
    Q_OBJECT
public:
    TFxfmxcx(TFdm& fdm, QWidget* parent = nullptr);

    QTreeWidget* cptree;

    LineFilter Filter() const override;
    // Rebuilds the tree: the root "消费项目分类", then the categories from "XMFL" down. Throws DbError.
    void LoadCategories();
};
