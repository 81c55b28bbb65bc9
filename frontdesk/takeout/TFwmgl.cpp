/*
 * Builds and drives the take-out window: an item grid filled by the search box, a quantity box,
 * and the basket with its sum. Adding and deleting go to the database first, and the basket grid
 * is then filled again from there rather than edited in place. Buttons, function keys and Enter
 * lead to the same handlers. Settling opens TFwmsf on the same desk, and this window closes with
 * it only when the basket was settled.
 */
#include "TFwmgl.h"
#include "dialogs/AskOrTell.h"
#include "app/GridCells.h"
#include "TFwmsf.h"
#include "TakeoutBillCheck.h"
#include "TakeoutSales.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "dialogs/TFtip.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "orders/EntryKeys.h"
#include "orders/ItemSearch.h"
#include "dialogs/FormParts.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// One entry per grid column: the caption shown and the field the cell is filled from. The order of
// entries is the order of columns.
struct Column { const char* caption; const char* field; };
const Column ItemColumns[] = {{"项目名称", "xmmc"}, {"价格", "xmxsj"}, {"单位", "Xmdw"}, {"编码", "Xmbm"}};
const Column LineColumns[] = {{"项目名称", "xmmc"}, {"手工单号", "sjdh"}, {"单价", "xsdj"}, {"折扣", "dzbl"}, {"数量", "xssl"},
                              {"单位", "xsdw"}, {"消费金额", "xfje"}, {"原手牌", "zdsp"}, {"加单员", "Users"},
                              {"加单时间", "xfsj"}, {"加班", "xfjb"}, {"点钟", "xfdz"}, {"技师号", "jsgh"}, {"赠送", "xmzs"},
                              {"服务员", "fwygh"}, {"序号", "Pkid"}};
// Positions counted from 0 in the two tables above: Xmbm is entry 3 of the items, Pkid entry 15 of
// the lines. Inserting or moving a column before them means changing these numbers too.
constexpr int ItemCode = 3, LinePkid = 15;

// The count is passed separately because the array arrives as a bare pointer. Cells are read-only
// and one row is selected at a time, so the current row is what the handlers act on.
QTableWidget* grid(const Column* columns, int count, QWidget* parent)
{
    auto* g = new QTableWidget(0, count, parent);
    QStringList captions;
    for (int i = 0; i < count; ++i) captions << QString::fromUtf8(columns[i].caption);
    g->setHorizontalHeaderLabels(captions);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

QTableWidgetItem* shown(const QVariant& value, const char* field)
{
    // The comparison is case-sensitive, so a field must be spelled here exactly as in the column
    // tables; otherwise it falls through to plain text.
    const QString name = QString::fromLatin1(field);
    if (name == u"xsdj" || name == u"xfje" || name == u"xmxsj") return MakeCell(Money::fromVariant(value));
    if (name == u"xssl") return MakeCell(Quantity::fromVariant(value));
    if (name == u"xfsj") return MakeCell(CellKind::Text, value.toDateTime().toString(QStringLiteral("MM-dd HH:mm:ss")));
    return MakeCell(CellKind::Text, value);
}
}  // namespace

TFwmgl::TFwmgl(TakeoutDesk desk, QWidget* parent) : QDialog(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("TFwmgl"));
    setWindowTitle(QStringLiteral("前台外卖管理"));
    setWindowState(Qt::WindowMaximized);
    const auto button = [&](const char* caption, const char* name) {
        auto* b = Named(new QPushButton(QString::fromUtf8(caption), this), name);
        // Inside a QDialog, Enter would otherwise press an auto-default button; here Enter belongs
        // to the handlers set up with EntryKeys below.
        b->setAutoDefault(false);
        return b;
    };
    RzToolButton1 = button("单个删除", "RzToolButton1");
    RzToolButton2 = button("全部删除", "RzToolButton2");
    RzToolButton3 = button("退出", "RzToolButton3");
    RzToolButton4 = button("结账", "RzToolButton4");
    RzEdit2 = Named(new QLineEdit(this), "RzEdit2");
    RzEdit2->setPlaceholderText(QStringLiteral("输入项目名称或名称拼音码进行检索"));
    RzEdit3 = Named(new QLineEdit(QStringLiteral("1"), this), "RzEdit3");
    labdw = Named(new QLabel(this), "labdw");
    RzBitBtn6 = button("添加[F7]", "RzBitBtn6");
    DBGridEh2 = Named(grid(ItemColumns, int(std::size(ItemColumns)), this), "DBGridEh2");
    // Hiding a column keeps its cells, so the item code can still be read from the current row.
    DBGridEh2->setColumnHidden(ItemCode, true);
    DBGridEh1 = Named(grid(LineColumns, int(std::size(LineColumns)), this), "DBGridEh1");
    DBGridEh1->setColumnHidden(LinePkid, true);
    labhj = Named(new QLabel(QStringLiteral("0.00"), this), "labhj");
    labhj->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    RzStatusBar1 = Named(new QStatusBar(this), "RzStatusBar1");
    RzStatusBar1->setSizeGripEnabled(false);
    for (const QString& text : {QStringLiteral("外卖管理窗口"), QStringLiteral("当前操作员：") + m_desk.login.OperatorCode,
                                QStringLiteral("Del开钱箱;Esc退出；F2定位项目检索")})
        RzStatusBar1->addWidget(new QLabel(text));

    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {RzToolButton1, RzToolButton2, RzToolButton3, RzToolButton4}) toolbar->addWidget(b);
    toolbar->addStretch();
    layout->addLayout(toolbar);
    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("项目检索")));
    entry->addWidget(RzEdit2);
    entry->addWidget(new QLabel(QStringLiteral("数量")));
    entry->addWidget(RzEdit3);
    entry->addWidget(labdw);
    entry->addWidget(RzBitBtn6);
    layout->addLayout(entry);
    auto* grids = new QHBoxLayout;
    grids->addWidget(DBGridEh2, 1);
    auto* basket = new QVBoxLayout;
    basket->addWidget(DBGridEh1);
    auto* sum = new QHBoxLayout;
    sum->addStretch();
    sum->addWidget(new QLabel(QStringLiteral("消费金额合计：")));
    sum->addWidget(labhj);
    basket->addLayout(sum);
    grids->addLayout(basket, 2);
    layout->addLayout(grids);
    layout->addWidget(RzStatusBar1);

    RzToolButton4->setEnabled(m_desk.login.OperatorRights.Has(QStringLiteral("sfjz")));

    connect(RzBitBtn6, &QPushButton::clicked, this, &TFwmgl::RzBitBtn6Click);
    connect(RzToolButton1, &QPushButton::clicked, this, &TFwmgl::RzToolButton1Click);
    connect(RzToolButton2, &QPushButton::clicked, this, &TFwmgl::RzToolButton2Click);
    connect(RzToolButton3, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzToolButton4, &QPushButton::clicked, this, &TFwmgl::RzToolButton4Click);
    connect(RzEdit2, &QLineEdit::textChanged, this, &TFwmgl::SearchItems);
    connect(DBGridEh2, &QTableWidget::cellDoubleClicked, this, &TFwmgl::RzBitBtn6Click);
    connect(DBGridEh2, &QTableWidget::currentCellChanged, this, [this] { labdw->setText(itemCell("Xmdw")); });

    auto* keys = new EntryKeys(this);
    keys->AcceptOnly(RzEdit3, QStringLiteral(".-"));
    // Delete opens the drawer and goes no further, so it does not erase text in the boxes or lines
    // in the basket. The callback may be unset.
    keys->OnKey(Qt::Key_Delete, [this] {
        if (m_desk.openCashDrawer) m_desk.openCashDrawer();
        return true;
    });
    // Returning false outside the two boxes lets the arrow keys keep moving the row inside the
    // grids.
    const auto toItems = [this] {
        if (!RzEdit2->hasFocus() && !RzEdit3->hasFocus()) return false;
        DBGridEh2->setFocus();
        return true;
    };
    keys->OnKey(Qt::Key_Up, toItems);
    keys->OnKey(Qt::Key_Down, toItems);
    // Enter walks the entry: from search to quantity, then a single hit is booked at once, while
    // several hits move the focus to the item grid, where Enter books the chosen row.
    keys->OnEnter(RzEdit2, [this] {
        if (DBGridEh2->rowCount() > 0) {
            RzEdit3->setFocus();
            RzEdit3->selectAll();
        }
    });
    keys->OnEnter(RzEdit3, [this] {
        if (DBGridEh2->rowCount() == 1) RzBitBtn6Click();
        else if (DBGridEh2->rowCount() > 1) DBGridEh2->setFocus();
    });
    keys->OnEnter(DBGridEh2, [this] { RzBitBtn6Click(); });

    // The search box has not changed yet, so its signal has not filled the grid; this first call
    // does. It needs the grid and the unit label to exist already.
    SearchItems();
    LoadBasket();
    RzEdit2->setFocus();
}

QString TFwmgl::itemCell(const char* field) const
{
    // The row is -1 when nothing is current, for instance after a search without hits; the result
    // is then an empty string, which RzBitBtn6Click takes as nothing to add.
    const int row = DBGridEh2->currentRow();
    for (int c = 0; c < int(std::size(ItemColumns)); ++c)
        if (qstrcmp(ItemColumns[c].field, field) == 0 && row >= 0 && DBGridEh2->item(row, c))
            return DBGridEh2->item(row, c)->text();
    return QString();
}

void TFwmgl::SearchItems()
{
    QSqlQuery q = SearchSaleItems(m_desk.fdm, RzEdit2->text());
    DBGridEh2->setRowCount(0);
    while (q.next()) {
        const int row = DBGridEh2->rowCount();
        DBGridEh2->insertRow(row);
        const QSqlRecord rec = q.record();
        for (int c = 0; c < int(std::size(ItemColumns)); ++c)
            DBGridEh2->setItem(row, c, shown(rec.value(QString::fromLatin1(ItemColumns[c].field)), ItemColumns[c].field));
    }
    // The first hit becomes current, so F7 can book it without a choice in the grid.
    if (DBGridEh2->rowCount() > 0) DBGridEh2->selectRow(0);
    // Set here as well as on a change of row, so that the unit goes blank when the search finds
    // nothing.
    labdw->setText(itemCell("Xmdw"));
}

void TFwmgl::LoadBasket()
{
    const QList<ConsumptionLine> lines = ReadTakeoutBasket(m_desk.fdm, m_desk.login.OperatorCode);
    DBGridEh1->setRowCount(0);
    Money sum;
    for (const ConsumptionLine& line : lines) {
        const int row = DBGridEh1->rowCount();
        DBGridEh1->insertRow(row);
        QHash<QString, QVariant> values;
        // Names are lower-cased here and at the lookup, because the column table mixes cases, as
        // in Users and Pkid beside xmmc.
        for (const auto& [name, value] : line.columnValues()) values.insert(name.toLower(), value);
        for (int c = 0; c < int(std::size(LineColumns)); ++c) {
            const QVariant value = values.value(QString::fromLatin1(LineColumns[c].field).toLower());
            DBGridEh1->setItem(row, c, shown(value, LineColumns[c].field));
        }
        // A line without an amount counts as zero in the sum but still gets its row.
        sum += line.xfje.value_or(Money());
    }
    labhj->setText(sum.toString());
    if (DBGridEh1->rowCount() > 0) DBGridEh1->selectRow(0);
}

// Used after deletions whether or not they worked, so the grid shows what the database holds.
// Clearing a filled search box also fires SearchItems, which brings back the unfiltered item list.
void TFwmgl::resetEntry()
{
    LoadBasket();
    RzEdit3->setText(QStringLiteral("1"));
    RzEdit2->clear();
    RzEdit2->setFocus();
}

void TFwmgl::RzBitBtn6Click()
{
    const QString item = itemCell("Xmbm");
    if (item.isEmpty()) {
        TFWxts::ShowTip(QStringLiteral("没有要添加的项目！"), this);
        return;
    }
    BookingContext context{m_desk.login.OperatorCode, m_desk.login.AreaCode, m_desk.login.StockKeeping};
    const BookingResult r = AddToTakeoutBasket(m_desk.fdm, context, item, RzEdit3->text());
    // This refusal is told apart by its text, since the cashier can cure it in the quantity box.
    // Neither failure path resets the entry, so the search and the quantity stay as typed.
    if (r.message == TakeoutQuantityNotNumberText) {
        TFWxts::ShowTip(r.message, this);
        RzEdit3->setFocus();
        return;
    }
    if (!r.ok) {
        AskOrTell(r.message.isEmpty() ? QStringLiteral("加单失败！") : r.message, 0);
        return;
    }
    resetEntry();
}

void TFwmgl::RzToolButton1Click()
{
    const int row = DBGridEh1->currentRow();
    if (row < 0 || !DBGridEh1->item(row, LinePkid)) return;
    BookingContext context{m_desk.login.OperatorCode, m_desk.login.AreaCode, m_desk.login.StockKeeping};
    // The line is named by its Pkid, not its row position, so a basket that changed since it was
    // loaded does not shift the deletion onto another line.
    const BookingResult r = DeleteTakeoutLine(m_desk.fdm, context, DBGridEh1->item(row, LinePkid)->text());
    if (!r.ok) qWarning("take-out delete: %s", qPrintable(r.error));
    resetEntry();
}

void TFwmgl::RzToolButton2Click()
{
    if (DBGridEh1->rowCount() == 0) return;
    if (!TFtip::Ask(QStringLiteral("真的要全部删除吗？"), this)) return;
    BookingContext context{m_desk.login.OperatorCode, m_desk.login.AreaCode, m_desk.login.StockKeeping};
    const BookingResult r = ClearTakeoutBasket(m_desk.fdm, context);
    if (!r.ok) AskOrTell(r.message, 0);
    resetEntry();
}

void TFwmgl::RzToolButton4Click()
{
    // F6 calls this handler directly and would otherwise get past the button disabled for
    // operators without the sfjz right.
    if (!RzToolButton4->isEnabled()) return;
    if (DBGridEh1->rowCount() == 0) {
        TFWxts::ShowTip(TakeoutNothingToSettleText.toString(), this);
        return;
    }
    bool settled = false;
    // The checkout reads the database while it is being built. A DbError is shown here and leaves
    // settled false, so this window stays open.
    try {
        TFwmsf checkout(m_desk, this);
        checkout.exec();
        // Read inside the block, while the checkout object still exists.
        settled = checkout.Settled();
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
    }
    if (settled) {
        accept();
        return;
    }
    // The checkout may have closed because the basket changed under it, so the grid is read again.
    LoadBasket();
}

void TFwmgl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2: FocusByKey(RzEdit2); return;
    case Qt::Key_F6: RzToolButton4Click(); return;
    case Qt::Key_F7: RzBitBtn6Click(); return;
    // Other keys keep the dialog's own handling, such as Escape closing it.
    default: QDialog::keyPressEvent(event);
    }
}
