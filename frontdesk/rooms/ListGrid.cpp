/*
 * Builds and sizes list grids from a span of column descriptions. The span's order is the grid's
 * column order, so a caller passes the same span to both functions.
 */
#include "ListGrid.h"
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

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
        // Hidden columns still exist and keep their index, so cells can be set and read in them.
        if (!*columns[c].caption) grid->setColumnHidden(c, true);
    }
    return grid;
}

void FitListColumns(QTableWidget* grid, std::span<const ListColumn> columns)
{
    // Header margin on both sides plus 8 pixels: with a margin of 4, a caption of 60 and a widest
    // value of 80 give 80 + 16 = 96.
    const int padding = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid) + 8;
    int total = 0;
    for (int c = 0; c < int(columns.size()); ++c) {
        if (grid->isColumnHidden(c)) continue;
        const int width = std::max(grid->horizontalHeader()->fontMetrics().horizontalAdvance(QString::fromUtf8(columns[c].caption)),
                                   grid->fontMetrics().horizontalAdvance(QString::fromUtf8(columns[c].widest))) +
                          padding;
        grid->setColumnWidth(c, width);
        total += width;
    }
    grid->setMinimumWidth(total + 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid));
}
