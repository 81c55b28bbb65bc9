#pragma once
#include "QueryStatement.h"
#include <QAbstractTableModel>
#include <QWidget>

class QTableView;
class QTableWidget;

// A column of a query grid: the field shown, its title, how the value reads and what its
// footer shows.
struct GridColumn {
    enum class Kind { Text, Money, Quantity, DateTime, Flag };
    enum class Footer { None, Caption, Count, Sum };
    QString field;
    QString caption;
    Kind kind = Kind::Text;
    bool hidden = false;
    Footer footer = Footer::None;
    QString footerText;  // the caption, or the count's text with %1 for the number
    bool read = true;    // false: laid out, never read from the database (always empty)
};

// The rows of a statement, read a page at a time as the grid scrolls; a statement of all
// columns ("*") reads the grid's fields only.
class QueryRows : public QAbstractTableModel {
    Q_OBJECT
public:
    QueryRows(QList<GridColumn> columns, QObject* parent = nullptr);

    // Reads the first page. Throws DbError.
    void Reset(TFdm& fdm, const QueryStatement& statement);
    void Clear();
    // Another set of columns (a grid whose columns follow the query); the rows are cleared.
    void SetColumns(QList<GridColumn> columns);
    // Reads the rest (export). Throws DbError.
    void FetchAll();
    QVariant Value(int row, const QString& field) const;
    void SetCaption(int column, const QString& caption);
    // Reads the rest and orders every row by the column, numbers as numbers. Throws DbError.
    void SortBy(int column, Qt::SortOrder order);
    static QString Display(const GridColumn& column, const QVariant& value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // About a screen of a maximised query window: the first rows come quickly, the rest as the
    // grid scrolls (the view asks for more while it is not filled).
    static constexpr int PageSize = 30;

private:
    QList<QVector<QVariant>> readPage();
    void append(const QList<QVector<QVariant>>& page);
    QList<GridColumn> m_columns;
    TFdm* m_fdm = nullptr;
    QueryStatement m_statement;
    QList<QVector<QVariant>> m_rows;
    bool m_more = false;
};

// A read-only grid over a QueryRows with a footer row whose totals come from one aggregate
// over the same conditions, so they cover every row, read or not.
class QueryGrid : public QWidget {
    Q_OBJECT
public:
    // gridName: the objectName of the table view.
    QueryGrid(const QString& gridName, QList<GridColumn> columns, QWidget* parent = nullptr);

    // Throws DbError; the grid is then left empty.
    void Load(TFdm& fdm, const QueryStatement& statement);
    // The footers show the totals given (a source whose totals come cheaper another way).
    void Load(TFdm& fdm, const QueryStatement& statement, const QueryTotals& totals);
    void Clear();
    // Columns that follow the query: the grid is cleared and laid out anew.
    void SetColumns(QList<GridColumn> columns);
    const QList<GridColumn>& Columns() const { return m_columns; }
    // Reads every row and writes them through the data module's export; nothing when empty.
    void Export(TFdm& fdm, int kind);
    bool IsEmpty() const;
    int LoadedRows() const;
    QVariant Value(int row, const QString& field) const;
    QString FooterText(const QString& field) const;
    void SetColumnCaption(const QString& field, const QString& caption);
    void SetColumnHidden(const QString& field, bool hidden);
    // A click on a column title orders the rows by that column (every row read), with a sort mark;
    // a new Load shows the rows as the statement gives them.
    void SortByTitleClick();

    QTableView* View;
    QTableWidget* FooterRow;
    QueryRows* Rows;

signals:
    void RowClicked(int row);
    void Sorted();

private:
    int columnOf(const QString& field) const;
    void layOutColumns();
    void showTotals(const QueryTotals& totals);
    QList<GridColumn> m_columns;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// The two layouts the query windows share: consumption lines of lbxf or TLbxf, and payments of Fkmx.
QList<GridColumn> LineGridColumns();
QList<GridColumn> PaymentGridColumns();
