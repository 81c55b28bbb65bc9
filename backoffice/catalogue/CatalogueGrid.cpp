/*
 * Shows the result of a statement as read-only rows and keeps a text copy of each record beside
 * the table. Load fills both, then positions the grid through Locate. CurrentKey and CurrentValue
 * answer from the copy, so they can return fields that have no column. The copy is indexed by
 * table row, so the widget must not be sorted or have rows moved outside Load.
 */
#include "CatalogueGrid.h"
#include "app/GridCells.h"
#include <QHeaderView>
#include <QSqlRecord>

CatalogueGrid::CatalogueGrid(const QString& objectName, QList<Column> columns, const QString& keyField, QWidget* parent)
    : QTableWidget(parent), m_columns(std::move(columns)), m_keyField(keyField)
{
    setObjectName(objectName);
    // From here on m_columns has to be read, since the columns parameter has been moved from.
    setColumnCount(int(m_columns.size()));
    QStringList captions;
    for (const Column& c : m_columns) captions << c.Caption;
    setHorizontalHeaderLabels(captions);
    for (int i = 0; i < m_columns.size(); ++i) setColumnHidden(i, m_columns[i].Hidden);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    connect(this, &QTableWidget::cellDoubleClicked, this, [this] { emit RowActivated(); });
}

void CatalogueGrid::Load(TFdm& fdm, const QString& sql, const SqlParams& params, const QString& key)
{
    // Run is evaluated before the other overload starts, so a statement that throws leaves the old
    // rows in place.
    Load(fdm.Run(sql, params), key);
}

void CatalogueGrid::Load(QSqlQuery query, const QString& key)
{
    // Table and copy are emptied together and then grow by one entry per record, which keeps
    // m_rows[row] matched to the table row.
    setRowCount(0);
    m_rows.clear();
    while (query.next()) {
        const QSqlRecord record = query.record();
        QMap<QString, QString> values;
        // Names are lowered here and again at lookup, so the case the database reports for a field
        // doesn't matter.
        for (int i = 0; i < record.count(); ++i)
            values.insert(record.fieldName(i).toLower(), record.value(i).toString().trimmed());
        const int row = rowCount();
        insertRow(row);
        for (int c = 0; c < m_columns.size(); ++c) {
            const Column& column = m_columns[c];
            const QVariant value = record.value(column.Field);
            if (column.Type == Kind::Money) {
                setItem(row, c, MakeCell(Money::fromVariant(value)));
            } else if (column.Type == Kind::Number) {
                setItem(row, c, MakeCell(Quantity::fromVariant(value)));
            } else {
                const QString text = column.Type == Kind::Flag ? (value.toInt() != 0 ? QStringLiteral("√") : QString())
                                                               : value.toString().trimmed();
                setItem(row, c, MakeCell(CellKind::Text, text));
            }
        }
        if (!m_stateField.isEmpty() && m_columns.size() > 0) {
            const QString state = values.value(m_stateField.toLower());
            bool numeric = false;
            const int n = state.toInt(&numeric);
            // With a colour stored under 2, a state of "2" paints the cell; an empty or
            // non-numeric state fails toInt and leaves the cell alone.
            if (numeric && m_stateColours.contains(n)) item(row, 0)->setBackground(m_stateColours.value(n));
        }
        m_rows.append(values);
    }
    // Locate also returns false for an empty key, so a plain reload ends on the first row.
    if (!Locate(key) && rowCount() > 0) setCurrentCell(0, 0);
}

void CatalogueGrid::PaintFirstCellBy(const QString& stateField, QMap<int, QColor> colours)
{
    m_stateField = stateField;
    m_stateColours = std::move(colours);
}

bool CatalogueGrid::Locate(const QString& key)
{
    if (key.trimmed().isEmpty()) return false;
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].value(m_keyField.toLower()) == key.trimmed()) {
            setCurrentCell(row, 0);
            return true;
        }
    return false;
}

QString CatalogueGrid::CurrentKey() const { return CurrentValue(m_keyField); }

QString CatalogueGrid::CurrentValue(const QString& field) const
{
    const int row = currentRow();
    // currentRow is -1 when nothing is selected.
    if (row < 0 || row >= m_rows.size()) return QString();
    return m_rows[row].value(field.toLower());
}
