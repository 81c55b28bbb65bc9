#pragma once
#include "data/Fdm.h"
#include <QColor>
#include <QMap>
#include <QTableWidget>

// A read-only grid of whole rows filled from a statement: one column per field, the first
// listed field (or keyField) being the key the list is positioned by. Money columns show
// "0.00" and number columns a quantity, both right-aligned (app/GridCells); flag columns a tick.
class CatalogueGrid : public QTableWidget {
    Q_OBJECT
public:
    enum class Kind { Text, Money, Flag, Number };
    struct Column {
        QString Caption;
        QString Field;
        Kind Type = Kind::Text;
        bool Hidden = false;
    };

    CatalogueGrid(const QString& objectName, QList<Column> columns, const QString& keyField, QWidget* parent);

    // Reloads the rows and positions the grid on the key (the first row when it is not
    // found or empty). Throws DbError.
    void Load(TFdm& fdm, const QString& sql, const SqlParams& params = {}, const QString& key = QString());
    // The same over the rows of a statement a service ran.
    void Load(QSqlQuery query, const QString& key = QString());
    // The key of the current row; empty when there is none.
    QString CurrentKey() const;
    // A field of the current row as loaded (trimmed text); empty when there is none.
    QString CurrentValue(const QString& field) const;
    bool IsEmpty() const { return rowCount() == 0; }
    bool Locate(const QString& key);
    // From the next Load on, the first cell of each row takes the colour its state field
    // names; states without a colour keep the grid's.
    void PaintFirstCellBy(const QString& stateField, QMap<int, QColor> colours);

signals:
    void RowActivated();

private:
    QList<Column> m_columns;
    QString m_keyField;
    QList<QMap<QString, QString>> m_rows;
    QString m_stateField;
    QMap<int, QColor> m_stateColours;
};
