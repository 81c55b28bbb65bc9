#pragma once
#include "data/Money.h"
#include <QString>
#include <QVariant>

class QTableWidgetItem;
class QTreeWidgetItem;

// How every grid and list of the programs shows a value: money with two decimals ("38.00",
// "-10.00"), a quantity with the decimals it has ("2", "1.5"), both right-aligned so their
// decimal points line up; text as it stands, left-aligned. An empty value shows empty.
enum class CellKind { Text, Money, Quantity };

QString CellText(CellKind kind, const QVariant& value);
Qt::Alignment CellAlignment(CellKind kind);

// A read-only grid cell showing the value by its kind.
QTableWidgetItem* MakeCell(CellKind kind, const QVariant& value);
inline QTableWidgetItem* MakeCell(Money value) { return MakeCell(CellKind::Money, value.toVariant()); }
inline QTableWidgetItem* MakeCell(Quantity value) { return MakeCell(CellKind::Quantity, value.toVariant()); }
// The same for a column of a tree or list view's row.
void SetCell(QTreeWidgetItem* item, int column, CellKind kind, const QVariant& value);
