/*
 * Shows the result of a statement page by page, with a row of totals below it. QueryGrid owns the
 * view, the footer table and the model QueryRows; Load asks the database for the totals and then
 * has the model read its first page, and the view pulls further pages through canFetchMore and
 * fetchMore as it scrolls. Sorting is done in memory and so reads all remaining pages first. Grid
 * and model each hold a copy of the column list, and the two must stay in step.
 */
#include "QueryGrid.h"
#include "dialogs/ExportGrid.h"
#include "app/GridCells.h"
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

QueryRows::QueryRows(QList<GridColumn> columns, QObject* parent) : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

// Starts over with a new statement and reads its first page. A DbError leaves the model empty and
// goes on to the caller.
void QueryRows::Reset(TFdm& fdm, const QueryStatement& statement)
{
    beginResetModel();
    // The pointer is kept for later pages, so fdm has to outlive the model or at least its last
    // fetch.
    m_fdm = &fdm;
    m_statement = statement;
    // Must come before readPage, which takes the number of rows held as its offset.
    m_rows.clear();
    m_more = true;
    try {
        m_rows = readPage();
    } catch (...) {
        // The reset has to be closed on failure as well, or the view would stay in the middle of
        // it; with no more rows promised it does not ask for a page either.
        m_more = false;
        endResetModel();
        throw;
    }
    endResetModel();
}

void QueryRows::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_more = false;
    endResetModel();
}

void QueryRows::SetColumns(QList<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    // Rows hold their values by column position, so they mean nothing under another column list.
    // The grid stays empty until the next Reset.
    m_rows.clear();
    m_more = false;
    endResetModel();
}

// Reads the page that follows the rows held and returns it without adding it. For a "*" statement
// only the grid's own columns are selected and read by place; for any other select list the
// columns are found by name in the result.
QList<QVector<QVariant>> QueryRows::readPage()
{
    QueryStatement statement = m_statement;
    const bool gridFieldsOnly = statement.select == u"*";
    QVector<int> at;  // each column's place in the result, -1 for none
    if (gridFieldsOnly) {  // the date-time texts are named apart from their columns, so read by place
        QStringList fields;
        for (int i = 0; i < m_columns.size(); ++i) {
            const GridColumn& c = m_columns[i];
            // The place counts only the columns that are read. Of three columns with the middle
            // one unread, the places are 0, -1, 1, and the middle cell stays an invalid value.
            at << (c.read ? int(fields.size()) : -1);
            if (!c.read) continue;
            fields << (c.kind == GridColumn::Kind::DateTime
                           ? m_fdm->Dialect().dateTimeAsText(c.field) + QStringLiteral(" AS grid_time_%1").arg(i)
                           : c.field);
        }
        statement.select = fields.join(QStringLiteral(", "));
    }
    // Kept prepared: a window asks the same few statements again and again.
    QSqlQuery& q = m_fdm->RunKept(statement.PageSql(),
                                  m_statement.params + SqlParams{PageSize, qlonglong(m_rows.size())});
    if (!gridFieldsOnly) {
        const QSqlRecord record = q.record();
        // A column that is missing from the result gets -1 and shows as an empty cell.
        for (const GridColumn& c : m_columns) at << record.indexOf(c.field);
    }
    QList<QVector<QVariant>> page;
    while (q.next()) {
        QVector<QVariant> row(m_columns.size());
        for (int i = 0; i < at.size(); ++i)
            if (at[i] >= 0) row[i] = q.value(at[i]);
        page.append(row);
    }
    // The query is kept beyond this call, so no destructor releases its result here.
    q.finish();
    // A full page may have a successor, a short one cannot. When the total is an exact multiple of
    // PageSize, one more read returns no rows and ends the fetching.
    m_more = page.size() == PageSize;
    return page;
}

void QueryRows::append(const QList<QVector<QVariant>>& page)
{
    // An empty page would announce an insertion whose last row lies before its first, which Qt
    // does not allow.
    if (page.isEmpty()) return;
    // Both ends are inclusive: 50 rows added to 100 are announced as 100 to 149.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows += page;
    endInsertRows();
}

bool QueryRows::canFetchMore(const QModelIndex& parent) const
{
    // A table has rows only under the invisible root, so a valid parent never has more to fetch.
    return !parent.isValid() && m_more;
}

void QueryRows::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    try {
        append(readPage());
    } catch (const DbError& e) {
        // Scrolling cannot stop for a box; the rows read so far stay.
        qWarning("query rows: %s", qPrintable(e.detail()));
        // Otherwise the view would repeat the failing read at each further scroll.
        m_more = false;
    }
}

// Each short page ends the loop. A DbError goes to the caller; the pages read before it stay, and
// a later call continues after them.
void QueryRows::FetchAll()
{
    while (m_more) append(readPage());
}

// Sorts the rows in memory by one column; a column number out of range does nothing.
void QueryRows::SortBy(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size()) return;
    // Rows fetched after a sort would be appended in the statement's order, so none may be left. A
    // failure here comes before the reset and keeps the present order.
    FetchAll();
    const GridColumn::Kind kind = m_columns[column].kind;
    // Compares by the column's kind rather than by text: as money 9.00 comes before 10.00, as text
    // it would come after. Text and flags compare by their trimmed text in the order of the
    // locale.
    const auto less = [&](const QVector<QVariant>& a, const QVector<QVariant>& b) {
        const QVariant& x = a[column];
        const QVariant& y = b[column];
        switch (kind) {
        case GridColumn::Kind::Money: return Money::fromVariant(x) < Money::fromVariant(y);
        case GridColumn::Kind::Quantity: return Quantity::fromVariant(x).thousandths() < Quantity::fromVariant(y).thousandths();
        case GridColumn::Kind::DateTime: return dateTimeFromSql(x) < dateTimeFromSql(y);
        case GridColumn::Kind::Text:
        case GridColumn::Kind::Flag: break;
        }
        return x.toString().trimmed().localeAwareCompare(y.toString().trimmed()) < 0;
    };
    // Rows change places without any index being mapped, so the view is told to forget its
    // selection and positions.
    beginResetModel();
    // Stable, so rows with equal values keep their former order. Descending swaps the arguments
    // instead of reversing the result, which keeps that order there too.
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_rows.begin(), m_rows.end(), less);
    else
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const auto& a, const auto& b) { return less(b, a); });
    endResetModel();
}

void QueryRows::SetCaption(int column, const QString& caption)
{
    // The column number is not checked here; QueryGrid::SetColumnCaption looks it up first.
    m_columns[column].caption = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// The value as read, not as displayed. It is invalid for a row not loaded, an unknown field or a
// column that is not read.
QVariant QueryRows::Value(int row, const QString& field) const
{
    if (row < 0 || row >= m_rows.size()) return {};
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return m_rows[row][i];
    return {};
}

QString QueryRows::Display(const GridColumn& column, const QVariant& value)
{
    // Null shows as an empty cell, so it can be told from a zero amount.
    if (value.isNull() || !value.isValid()) return {};
    switch (column.kind) {
    case GridColumn::Kind::Money: return CellText(CellKind::Money, value);
    case GridColumn::Kind::Quantity: return CellText(CellKind::Quantity, value);
    case GridColumn::Kind::DateTime: return SqlDialect::dateTimeText(dateTimeFromSql(value));
    case GridColumn::Kind::Flag: {
        const QString t = value.toString().trimmed();
        // Only 1 or true in any case gets the mark; 0 and everything else show as blank.
        return t == u"1" || t.compare(u"true", Qt::CaseInsensitive) == 0 ? QStringLiteral("√") : QString();
    }
    case GridColumn::Kind::Text: break;
    }
    return value.toString().trimmed();
}

int QueryRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int QueryRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant QueryRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const GridColumn& column = m_columns[index.column()];
    if (role == Qt::DisplayRole) return Display(column, m_rows[index.row()][index.column()]);
    // Money and quantities share one alignment, the same the footer uses for its sums.
    if (role == Qt::TextAlignmentRole && (column.kind == GridColumn::Kind::Money || column.kind == GridColumn::Kind::Quantity))
        return int(CellAlignment(CellKind::Money));
    return {};
}

QVariant QueryRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size()) return {};
    return m_columns[section].caption;
}

QueryGrid::QueryGrid(const QString& gridName, QList<GridColumn> columns, QWidget* parent)
    : QWidget(parent), m_columns(std::move(columns))
{
    // The view itself carries the plain grid name; this surrounding widget and the footer add a
    // suffix to it.
    setObjectName(gridName + QStringLiteral("Panel"));
    View = new QTableView(this);
    View->setObjectName(gridName);
    Rows = new QueryRows(m_columns, View);
    View->setModel(Rows);
    View->setSelectionBehavior(QAbstractItemView::SelectRows);
    View->setSelectionMode(QAbstractItemView::SingleSelection);
    View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    View->verticalHeader()->setDefaultSectionSize(22);
    // The totals are a separate one-row table, so they stay in sight while the rows scroll. It has
    // to copy the view's column widths, hidden columns and horizontal position.
    FooterRow = new QTableWidget(1, int(m_columns.size()), this);
    FooterRow->setObjectName(gridName + QStringLiteral("Footer"));
    FooterRow->horizontalHeader()->hide();
    FooterRow->verticalHeader()->hide();
    FooterRow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The hidden bar still works: the view's horizontal bar drives it through the connection
    // below.
    FooterRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FooterRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FooterRow->setFixedHeight(24);
    FooterRow->setFocusPolicy(Qt::NoFocus);
    // Needs the model set on the view and the footer table created, as it works on the columns of
    // both.
    layOutColumns();
    connect(View->horizontalHeader(), &QHeaderView::sectionResized, FooterRow,
            [this](int c, int, int size) { FooterRow->setColumnWidth(c, size); });
    connect(View->horizontalScrollBar(), &QScrollBar::valueChanged, FooterRow->horizontalScrollBar(), &QScrollBar::setValue);
    connect(View, &QTableView::clicked, this, [this](const QModelIndex& index) { emit RowClicked(index.row()); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(View);
    layout->addWidget(FooterRow);
    showTotals({});
}

// Reads the totals from the database, since the grid holds only the pages fetched so far. If
// either step fails the grid is emptied, so no rows of an earlier query remain under the new
// filters.
void QueryGrid::Load(TFdm& fdm, const QueryStatement& statement)
{
    QStringList summed;
    for (const GridColumn& c : m_columns)
        if (c.footer == GridColumn::Footer::Sum) summed << c.field;
    QueryTotals totals;
    try {
        totals = ReadTotals(fdm, statement, summed);
    } catch (const DbError&) {
        Clear();
        throw;
    }
    Load(fdm, statement, totals);
}

// For a caller that already has the totals; it saves the query for them.
void QueryGrid::Load(TFdm& fdm, const QueryStatement& statement, const QueryTotals& totals)
{
    try {
        Rows->Reset(fdm, statement);
        // New rows come in the statement's order, so the mark of an earlier sort no longer holds.
        View->horizontalHeader()->setSortIndicatorShown(false);
        m_sortColumn = -1;
        showTotals(totals);
    } catch (const DbError&) {
        Clear();
        throw;
    }
}

// Call once for a grid: each call adds a connection, and a second one would sort twice at a click.
// The first click on a column sorts ascending, the next descending, the third ascending again; a
// click on another column starts with ascending.
void QueryGrid::SortByTitleClick()
{
    QHeaderView* header = View->horizontalHeader();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, [this, header](int column) {
        // The header may flip its own mark on the click; the grid keeps the order it applied.
        const Qt::SortOrder order =
            m_sortColumn == column && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        try {
            Rows->SortBy(column, order);
        } catch (const DbError& e) {
            qWarning("query grid sort: %s", qPrintable(e.detail()));
            // The order applied last stays recorded, so the next click on this column asks for the
            // same order again.
            return;
        }
        m_sortColumn = column;
        m_sortOrder = order;
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
        emit Sorted();
    });
}

void QueryGrid::SetColumns(QList<GridColumn> columns)
{
    m_columns = std::move(columns);
    // The model comes first: hiding columns and reading their widths below works on the view's new
    // columns.
    Rows->SetColumns(m_columns);
    FooterRow->clear();
    FooterRow->setColumnCount(int(m_columns.size()));
    layOutColumns();
    showTotals({});
}

// Brings the view's hidden columns and the footer's widths in line with the column list. Later
// width changes arrive through sectionResized.
void QueryGrid::layOutColumns()
{
    for (int c = 0; c < m_columns.size(); ++c) {
        SetColumnHidden(m_columns[c].field, m_columns[c].hidden);
        FooterRow->setColumnWidth(c, View->columnWidth(c));
    }
}

void QueryGrid::Clear()
{
    Rows->Clear();
    showTotals({});
}

void QueryGrid::Export(TFdm&, int kind)
{
    // With no rows nothing is written and no export starts.
    if (IsEmpty()) return;
    ExportGrid(View, kind);
}

bool QueryGrid::IsEmpty() const { return Rows->rowCount() == 0; }
// The rows fetched so far, which can be fewer than the statement finds; the totals hold the full
// count.
int QueryGrid::LoadedRows() const { return Rows->rowCount(); }
QVariant QueryGrid::Value(int row, const QString& field) const { return Rows->Value(row, field); }

// Ignores case, as QueryRows::Value does, and gives -1 for a field the grid does not have.
int QueryGrid::columnOf(const QString& field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

QString QueryGrid::FooterText(const QString& field) const
{
    const int c = columnOf(field);
    QTableWidgetItem* item = c < 0 ? nullptr : FooterRow->item(0, c);
    return item ? item->text() : QString();
}

void QueryGrid::SetColumnCaption(const QString& field, const QString& caption)
{
    const int c = columnOf(field);
    if (c < 0) return;
    // Both copies of the column list take the new caption; the model's is the one the header
    // shows.
    m_columns[c].caption = caption;
    Rows->SetCaption(c, caption);
}

void QueryGrid::SetColumnHidden(const QString& field, bool hidden)
{
    const int c = columnOf(field);
    if (c < 0) return;
    // View and footer hide the column together, or the totals after it would stand under the wrong
    // columns.
    View->setColumnHidden(c, hidden);
    FooterRow->setColumnHidden(c, hidden);
}

void QueryGrid::showTotals(const QueryTotals& totals)
{
    for (int c = 0; c < m_columns.size(); ++c) {
        const GridColumn& column = m_columns[c];
        QString text;
        switch (column.footer) {
        case GridColumn::Footer::None: break;
        case GridColumn::Footer::Caption: text = column.footerText; break;
        // The text carries a %1 for the number: "信息 %1 项" with 12 rows reads "信息 12 项".
        case GridColumn::Footer::Count: text = column.footerText.arg(totals.count); break;
        case GridColumn::Footer::Sum:
            // Only quantity columns use the quantity sum; a sum under any other kind is taken as
            // money.
            text = column.kind == GridColumn::Kind::Quantity
                       ? QueryRows::Display(column, totals.QuantitySum(column.field).toVariant())
                       : totals.MoneySum(column.field).toString();
            // A sum without text shows as 0, so the footer cell is not blank.
            if (text.isEmpty()) text = QStringLiteral("0");
            break;
        }
        auto* item = new QTableWidgetItem(text);
        if (column.footer == GridColumn::Footer::Sum) item->setTextAlignment(CellAlignment(CellKind::Money));
        // The table takes ownership of the item and deletes the one it replaces.
        FooterRow->setItem(0, c, item);
    }
}

QList<GridColumn> LineGridColumns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    // In each entry the fourth value hides the column; the fifth and sixth are its footer and the
    // footer's text. Field names have to match the selected columns, as cells, totals and lookups
    // go by them.
    QList<GridColumn> columns{
        {"fth", "手牌", K::Text, false, F::Caption, "合计："},
        {"JZdh", "账单号", K::Text, false, F::Count, "信息 %1 项"},
        {"sjdh", "手工单号"},
        {"lbmc", "项目类别"},
        {"xmmc", "项目名称"},
        {"xsdj", "惠前价", K::Money},
        {"dzbl", "折扣率"},
        {"dqdj", "惠后价", K::Money},
        {"xsdw", "单位"},
        {"xssl", "数量", K::Quantity},
        {"xfje", "金额", K::Money, false, F::Sum},
        {"Users", "加单员"},
        {"xfsj", "加单时间", K::DateTime},
        {"xfjb", "加钟", K::Flag},
        {"xfdz", "点钟", K::Flag},
        {"jsgh", "技师工号"},
        {"xmzs", "赠送", K::Flag},
        {"khxm", "客户姓名"},
        {"fwygh", "服务工号"},
        {"zdsp", "转单手牌"},
        {"jbsj", "交班时间", K::DateTime},
        {"jbbc", "交班班次"},
        {"jzsj", "结账时间", K::DateTime},
        {"rjxf", "日结时间", K::DateTime},
        {"Pkid", "Pkid", K::Text, true},
        {"lbbm", "lbbm", K::Text, true},
        {"xmbm", "xmbm", K::Text, true},
        {"jp", "jp", K::Text, true},
        {"dzzt", "dzzt", K::Text, true},
        {"xfbz", "xfbz", K::Text, true},
        {"hcdy", "hcdy", K::Flag, true},
        {"khbh", "khbh", K::Text, true},
        {"xfhb", "xfhb", K::Text, true},
    };
    // The hidden columns belong to the grid's layout, but no window asks for their values; only
    // the key is read, naming the row.
    for (GridColumn& c : columns) c.read = !c.hidden || c.field == u"Pkid";
    return columns;
}

QList<GridColumn> PaymentGridColumns()
{
    using K = GridColumn::Kind;
    // The columns from fkZdh on are hidden; they give a window the payment's keys through Value
    // without showing them.
    return {
        {"fkmc", "付款方式"},
        {"fkje", "付款金额", K::Money},
        {"Created", "付款时间", K::DateTime},
        {"Users", "操作员"},
        {"syd", "收银点"},
        {"jbsj", "交班时间", K::DateTime},
        {"jbbc", "交班班次"},
        {"fkrj", "日结时间", K::DateTime},
        {"fkZdh", "fkZdh", K::Text, true},
        {"fkcode", "fkcode", K::Text, true},
        {"Fkkhbh", "Fkkhbh", K::Text, true},
        {"Fkkhxm", "Fkkhxm", K::Text, true},
        {"Fkxmjp", "Fkxmjp", K::Text, true},
        {"Id", "Id", K::Text, true},
        {"symxbm", "symxbm", K::Text, true},
    };
}
