/*
 * Turns variant values into display text by cell kind and gives table cells and tree columns the
 * same text and alignment.
 */
#include "GridCells.h"
#include <QTableWidgetItem>
#include <QTreeWidgetItem>

QString CellText(CellKind kind, const QVariant& value)
{
    if (value.isNull() || !value.isValid()) return {};
    // A blank string stops here, before the number conversions below, and gives an empty cell
    // whatever the kind.
    if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()) return {};
    switch (kind) {
    case CellKind::Money: return Money::fromVariant(value).toString();
    case CellKind::Quantity: {
        // This relies on toString writing a decimal point: "2.00" loses its zeros and then the
        // point, "1.50" stops at "1.5", but a bare "10" would shrink to "1".
        QString text = Quantity::fromVariant(value).toString();
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
        return text;
    }
    case CellKind::Text: break;
    }
    return value.toString().trimmed();
}

Qt::Alignment CellAlignment(CellKind kind)
{
    return kind == CellKind::Text ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
}

QTableWidgetItem* MakeCell(CellKind kind, const QVariant& value)
{
    auto* item = new QTableWidgetItem(CellText(kind, value));
    if (kind != CellKind::Text) item->setTextAlignment(CellAlignment(kind));
    return item;
}

void SetCell(QTreeWidgetItem* item, int column, CellKind kind, const QVariant& value)
{
    item->setText(column, CellText(kind, value));
    if (kind != CellKind::Text) item->setTextAlignment(column, CellAlignment(kind));
}
