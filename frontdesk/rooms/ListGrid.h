#pragma once
#include "app/GridCells.h"
#include <span>

class QTableWidget;
class QTableWidgetItem;
class QWidget;

// A column of a list grid: the row's field it shows, its caption (one without a caption is
// hidden), how it shows its value and, for a grid that fits its columns, its widest value.
struct ListColumn {
    const char* field;
    const char* caption;
    CellKind kind = CellKind::Text;
    const char* widest = "";
};

// A read-only list grid named for the tests: one whole row chosen at a time, no row numbers,
// the columns' captions as its header.
QTableWidget* MakeListGrid(QWidget* parent, const char* name, std::span<const ListColumn> columns);
// Each shown column as wide as its caption or its widest value, and the grid at least as wide as
// its columns: the window that holds it shows every column whole.
void FitListColumns(QTableWidget* grid, std::span<const ListColumn> columns);
// A cell of the column showing the value by the column's kind.
inline QTableWidgetItem* ListCell(const ListColumn& column, const QVariant& value) { return MakeCell(column.kind, value); }
