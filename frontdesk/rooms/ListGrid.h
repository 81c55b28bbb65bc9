#pragma once
#include <span>

class QTableWidget;
class QWidget;

// A column of a list grid: the row's field it shows and its caption; one without a caption is hidden.
struct ListColumn {
    const char* field;
    const char* caption;
};

// A read-only list grid named for the tests: one whole row chosen at a time, no row numbers,
// the columns' captions as its header.
QTableWidget* MakeListGrid(QWidget* parent, const char* name, std::span<const ListColumn> columns);
