#include "ListGrid.h"
#include <QHeaderView>
#include <QTableWidget>

QTableWidget* MakeListGrid(QWidget* parent, const char* name, std::span<const ListColumn> columns)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setColumnCount(int(columns.size()));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    for (int c = 0; c < int(columns.size()); ++c) {
        grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(columns[c].caption)));
        if (!*columns[c].caption) grid->setColumnHidden(c, true);
    }
    return grid;
}
