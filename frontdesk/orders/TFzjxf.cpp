/*
 * Runs the order window of one tag: items are searched in the upper grid and booked as lines in
 * the lower one, where they can be stepped, edited, given, refunded, deleted or transferred. labsp
 * holds the current tag, and the commands read it from there. Most line commands take the Pkid of
 * the selected row, call the booking function or dialog, and then refill the grid through
 * LoadLines, which finds the row again by its id. m_placeOn remembers a line for commands that
 * have no row of their own to return to. Rights are kept in the enabled state of the buttons,
 * which the function keys consult.
 */
#include "TFzjxf.h"
#include "dialogs/AskOrTell.h"
#include "EntryKeys.h"
#include "ItemSearch.h"
#include "OrderLines.h"
#include "OrderLookups.h"
#include "TFxfsl.h"
#include "TFxftd.h"
#include "TFxfxg.h"
#include "TFxfzz.h"
#include "app/GridCells.h"
#include "app/RunModal.h"
#include "checkout/BillWindowParts.h"
#include "commands/CommandGate.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "dialogs/TFtip.h"
#include "dialogs/TFxttx.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "login/TFczyyz.h"
#include "login/TFmmxg.h"
#include "queries/QuerySources.h"
#include "queries/TFfkfsmx.h"
#include "queries/TFjzdtj.h"
#include "queries/TFxfmxcx.h"
#include "queries/TFygtctj.h"
#include "dialogs/FormParts.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Ties a grid column to the query field that fills it and to the way its value is written. Cells
// are looked up by field name, so columns can be reordered in the tables below without touching
// the commands.
struct Column {
    const char* caption;
    const char* field;
    CellKind kind = CellKind::Text;
};
constexpr CellKind MoneyCell = CellKind::Money, QuantityCell = CellKind::Quantity;
// The field names also serve as keys. LoadLines uses Pkid, xssl and zdsp without testing the
// index, so these three must stay in the table; lineCell answers a missing field with an empty
// text.
const Column LineColumns[] = {{"项目名称", "xmmc"}, {"手工单号", "sjdh"}, {"单价", "xsdj", MoneyCell}, {"折扣", "dzbl"},
                              {"数量", "xssl", QuantityCell}, {"单位", "xsdw"}, {"消费金额", "xfje", MoneyCell},
                              {"原手牌", "zdsp"}, {"加单员", "Users"}, {"加单时间", "xfsj"}, {"加班", "xfjb"}, {"点钟", "xfdz"},
                              {"技师号", "jsgh"}, {"赠送", "xmzs"}, {"服务员", "fwygh"}, {"序号", "Pkid"}, {"已下单", "xfld"}};
// Xmbm, xmsjsp and xmLsc are hidden in the grid but must stay here, because RzBitBtn6Click reads
// the item code and its flags from the cells.
const Column ItemColumns[] = {{"项目名称", "xmmc"}, {"价格", "xmxsj", MoneyCell}, {"单位", "Xmdw"},
                              {"参考库存", "xmkc", QuantityCell}, {"服务", "xmxyfw"}, {"头钟", "xmhead"}, {"加钟", "XmAdd"},
                              {"轮钟", "Xmlz"}, {"编码", "Xmbm"}, {"时价", "xmsjsp"}, {"临时", "xmLsc"}};

int columnOf(const Column* columns, int count, const char* field)
{
    // The comparison minds case: in ItemColumns "Xmbm" is found, while "xmbm" gives -1.
    for (int i = 0; i < count; ++i)
        if (qstrcmp(columns[i].field, field) == 0) return i;
    return -1;
}
constexpr int LineCount = int(std::size(LineColumns));
constexpr int ItemCount = int(std::size(ItemColumns));

// Replaces the grid's rows with the rest of the query. Values are fetched by field name, so the
// order of the selected columns does not matter, and a field the query lacks leaves an empty cell.
void fill(QTableWidget* grid, const Column* columns, int count, QSqlQuery& q)
{
    grid->setRowCount(0);
    while (q.next()) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        const QSqlRecord rec = q.record();
        for (int c = 0; c < count; ++c)
            grid->setItem(row, c, MakeCell(columns[c].kind, rec.value(QString::fromLatin1(columns[c].field))));
    }
}

// A bit column as the grid shows it ("1" on SQLite, "true" on PostgreSQL).
bool flagOn(const QString& text) { return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

// The tree's pictures: a folder for a category, a box for a stock or service category of its
// own kind, an open folder for the selected node.
QIcon categoryIcon(int kind)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // kind is used as an index here without a check, so it must be 0, 1 or 2, the values of the
    // three icon constants below.
    const QColor colours[] = {QColor(0xE8, 0xB8, 0x4A), QColor(0xF2, 0xD0, 0x6B), QColor(0x4A, 0x8C, 0xD8)};
    p.setPen(colours[kind].darker(140));
    p.setBrush(colours[kind]);
    if (kind == 2) {
        p.drawRect(2, 3, 12, 11);
        p.drawLine(2, 7, 14, 7);
    } else {
        p.drawRect(1, 5, 14, 9);
        p.drawRect(1, 3, 6, 2);
        if (kind == 1) p.drawLine(3, 8, 15, 8);
    }
    return QIcon(picture);
}
const int FolderIcon = 0, SelectedIcon = 1, OwnKindIcon = 2;
const QString PanelSection = QStringLiteral("zjxf_close");
}  // namespace

// The order of the steps matters: layOut places the controls and the menu bar made before it and
// itself creates HotSpot and RzSizePanel1, which connectBrowsing and restoreCategoryPanel then
// use. The loading comes last, when the grids have their columns and the commands are connected.
TFzjxf::TFzjxf(OrderDesk desk, const QString& tag, QWidget* parent) : QDialog(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("TFzjxf"));
    setWindowTitle(QStringLiteral("手牌加单"));
    buildControls(tag);
    buildMenu();
    setUpGrids();
    layOut();
    applyRights();
    connectCommands();
    connectBrowsing();
    restoreCategoryPanel();
    connectKeys();

    loadCategories();
    loadGroup();
    SearchItems();
    LoadLines();
    RzEdit2->setFocus();
}

TFzjxf::~TFzjxf() = default;

void TFzjxf::buildControls(const QString& tag)
{
    const auto button = [&](const char* caption, const char* name) { return Named(new QPushButton(QString::fromUtf8(caption), this), name); };
    // Setting this text and calling LoadLines is all it takes to show another tag's lines; the
    // next booking, transfer or checkout then goes to that tag.
    labsp = Named(new QLabel(tag.trimmed(), this), "labsp");
    RzEdit1 = Named(new QLineEdit(this), "RzEdit1");
    RzEdit2 = Named(new QLineEdit(this), "RzEdit2");
    RzTreeView1 = Named(new QTreeWidget(this), "RzTreeView1");
    RzListView1 = Named(new QListWidget(this), "RzListView1");
    DBGridEh1 = Named(new QTableWidget(0, LineCount, this), "DBGridEh1");
    DBGridEh2 = Named(new QTableWidget(0, ItemCount, this), "DBGridEh2");
    RzBitBtn6 = button("添加[F7]", "RzBitBtn6");
    RzBitBtn7 = button("数量加[+]", "RzBitBtn7");
    RzBitBtn8 = button("数量减[-]", "RzBitBtn8");
    RzBitBtn2 = button("删除[F4]", "RzBitBtn2");
    RzBitBtn11 = button("赠送", "RzBitBtn11");
    RzBitBtn1 = button("退单[F3]", "RzBitBtn1");
    RzBitBtn3 = button("转账[F5]", "RzBitBtn3");
    RzBitBtn4 = button("结账[F6]", "RzBitBtn4");
    RzBitBtn5 = button("提示", "RzBitBtn5");
    RzBitBtn13 = button("关闭", "RzBitBtn13");
}

void TFzjxf::buildMenu()
{
    MainMenu = Named(new QMenuBar(this), "MainMenu");
    QMenu* ops = MainMenu->addMenu(QStringLiteral("操作"));
    const auto action = [&](QMenu* menu, const char* caption, const char* name) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    N19 = action(ops, "前台结账", "N19");
    N11 = action(ops, "问题单处理", "N11");
    QMenu* queries = MainMenu->addMenu(QStringLiteral("查询"));
    N23 = action(queries, "已结账单查询", "N23");
    N24 = action(queries, "员工提成查询", "N24");
    N25 = action(queries, "销售明细查询", "N25");
    N26 = action(queries, "付款方式统计", "N26");
    QMenu* system = MainMenu->addMenu(QStringLiteral("系统"));
    N3 = action(system, "修改操作员密码", "N3");
}

void TFzjxf::setUpGrids()
{
    for (QTableWidget* grid : {DBGridEh1, DBGridEh2}) {
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    QStringList captions;
    for (const Column& c : LineColumns) captions << QString::fromUtf8(c.caption);
    DBGridEh1->setHorizontalHeaderLabels(captions);
    // Hidden but still filled: RzBitBtn2Click reads the sent flag from this column.
    DBGridEh1->setColumnHidden(columnOf(LineColumns, LineCount, "xfld"), true);
    captions.clear();
    for (const Column& c : ItemColumns) captions << QString::fromUtf8(c.caption);
    DBGridEh2->setHorizontalHeaderLabels(captions);
    for (const char* hidden : {"Xmbm", "xmsjsp", "xmLsc"}) DBGridEh2->setColumnHidden(columnOf(ItemColumns, ItemCount, hidden), true);
    // The stock figure is shown only where stock is kept, the same condition under which
    // SearchItems refreshes it.
    DBGridEh2->setColumnHidden(columnOf(ItemColumns, ItemCount, "xmkc"), !m_desk.login.StockKeeping);
    RzTreeView1->setHeaderHidden(true);
}

void TFzjxf::layOut()
{
    auto* grid = new QGridLayout(this);
    grid->setMenuBar(MainMenu);
    grid->addLayout(buildSearchColumn(), 0, 0, 2, 1);
    grid->addWidget(DBGridEh2, 0, 1);
    auto* tagRow = new QHBoxLayout;
    tagRow->addWidget(new QLabel(QStringLiteral("当前加单手牌")));
    tagRow->addWidget(labsp);
    tagRow->addWidget(new QLabel(QStringLiteral("输入其它手牌后回车可进行加单")));
    tagRow->addWidget(RzEdit1);
    grid->addLayout(tagRow, 1, 1);
    grid->addWidget(DBGridEh1, 2, 1);
    RzListView1->setToolTip(QStringLiteral("↓↑键可选择,回车可查看并加单或双击"));
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("相关手牌[F12]")));
    right->addWidget(RzListView1);
    grid->addLayout(right, 2, 0);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {RzBitBtn6, RzBitBtn7, RzBitBtn8, RzBitBtn2, RzBitBtn11, RzBitBtn1, RzBitBtn3, RzBitBtn4, RzBitBtn5, RzBitBtn13})
        buttons->addWidget(b);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // The lines take the width the search and the tree leave: their item, price, quantity and
    // amount stay in view.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 3);
    KeepLineColumnsInView(DBGridEh1, columnOf(LineColumns, LineCount, "xmmc"), columnOf(LineColumns, LineCount, "xfje"));
    KeepLineColumnsInView(DBGridEh2, columnOf(ItemColumns, ItemCount, "xmmc"), columnOf(ItemColumns, ItemCount, "Xmdw"));
    SpanScreenWidth(this);
}

QVBoxLayout* TFzjxf::buildSearchColumn()
{
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("输入项目名称或名称拼音码进行检索")));
    left->addWidget(RzEdit2);
    HotSpot = Named(new QToolButton(this), "HotSpot");
    HotSpot->setArrowType(Qt::DownArrow);
    // Without this a click on the arrow would take the keyboard focus away from the search box.
    HotSpot->setFocusPolicy(Qt::NoFocus);
    auto* treeTitle = new QHBoxLayout;
    treeTitle->addWidget(new QLabel(QStringLiteral("消费项目分类")));
    treeTitle->addWidget(HotSpot);
    left->addLayout(treeTitle);
    // The tree sits in a widget of its own so that hiding it leaves the title and the arrow in
    // place to bring it back.
    RzSizePanel1 = Named(new QWidget(this), "RzSizePanel1");
    auto* panel = new QVBoxLayout(RzSizePanel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(RzTreeView1);
    left->addWidget(RzSizePanel1);
    return left;
}

void TFzjxf::applyRights()
{
    // The buttons are disabled and the query entries hidden. The state of RzBitBtn1 does more than
    // grey it out: F3 may switch it on after another operator's approval, and EditCurrentLine
    // passes it on as the permission to edit sent lines.
    const OperatorRights& rights = m_desk.login.OperatorRights;
    RzBitBtn1->setEnabled(rights.Has(QStringLiteral("xftd")));
    RzBitBtn2->setEnabled(rights.Has(QStringLiteral("xfsc")));
    RzBitBtn4->setEnabled(rights.Has(QStringLiteral("sfjz")));
    N19->setEnabled(rights.Has(QStringLiteral("sfjz")));
    N23->setVisible(rights.Has(QStringLiteral("jzdcx")));
    N24->setVisible(rights.Has(QStringLiteral("fwtccx")));
    N25->setVisible(rights.Has(QStringLiteral("xmxscx")));
    N26->setVisible(rights.Has(QStringLiteral("fkfsmx")));
    N11->setVisible(rights.AnyBillHandling());
}

void TFzjxf::connectCommands()
{
    connect(RzBitBtn6, &QPushButton::clicked, this, &TFzjxf::RzBitBtn6Click);
    connect(RzBitBtn7, &QPushButton::clicked, this, &TFzjxf::RzBitBtn7Click);
    connect(RzBitBtn8, &QPushButton::clicked, this, &TFzjxf::RzBitBtn8Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFzjxf::RzBitBtn2Click);
    connect(RzBitBtn11, &QPushButton::clicked, this, &TFzjxf::RzBitBtn11Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFzjxf::RzBitBtn1Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFzjxf::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &TFzjxf::RzBitBtn4Click);
    connect(RzBitBtn13, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn5, &QPushButton::clicked, this, [this] {
        TFxttx note(m_desk.fdm, this);
        note.labsph->setText(labsp->text());
        note.exec();
    });
    connect(N19, &QAction::triggered, this, &TFzjxf::RzBitBtn4Click);
    connect(N11, &QAction::triggered, this, [this] {
        // The callbacks of the desk may be unset, and the command then does nothing.
        if (m_desk.openProblemBills) m_desk.openProblemBills();
    });
    connect(N23, &QAction::triggered, this, [this] { RunModal<TFjzdtj>(m_desk.fdm, this); });
    connect(N24, &QAction::triggered, this, [this] { RunModal<TFygtctj>(m_desk.fdm, this); });
    connect(N25, &QAction::triggered, this, [this] { RunModal<TFxfmxcx>(m_desk.fdm, this); });
    connect(N26, &QAction::triggered, this, [this] { RunModal<TFfkfsmx>(m_desk.fdm, this); });
    connect(N3, &QAction::triggered, this, [this] {
        TFmmxg change(m_desk.fdm, m_desk.login.OperatorCode, this);
        change.exec();
    });
}

void TFzjxf::connectBrowsing()
{
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, &TFzjxf::EditCurrentLine);
    connect(DBGridEh2, &QTableWidget::cellDoubleClicked, this, &TFzjxf::RzBitBtn6Click);
    // Each change of the text searches again, including the clear() after a booking, which brings
    // back the list for the chosen category.
    connect(RzEdit2, &QLineEdit::textChanged, this, &TFzjxf::SearchItems);
    connect(RzTreeView1, &QTreeWidget::currentItemChanged, this, &TFzjxf::SearchItems);
    connect(RzListView1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        labsp->setText(item->text());
        LoadLines();
    });
    connect(HotSpot, &QToolButton::clicked, this, &TFzjxf::ToggleCategoryPanel);
}

void TFzjxf::restoreCategoryPanel()
{
    // A missing key shows the panel; "false" keeps it collapsed.
    RzSizePanel1->setVisible(m_desk.fdm.Ini().readBool(PanelSection, true, PanelSection));
    // isVisible() would be false here because the window itself is not shown yet; isVisibleTo
    // tells whether the panel will appear with it.
    HotSpot->setArrowType(RzSizePanel1->isVisibleTo(this) ? Qt::DownArrow : Qt::RightArrow);
}

void TFzjxf::connectKeys()
{
    auto* keys = new EntryKeys(this);
    // Builds the handler for one direction: +1 leads to RzBitBtn7Click and -1 to RzBitBtn8Click,
    // so the keys and the buttons share one path.
    const auto step = [this](int delta) {
        return [this, delta] {
            delta > 0 ? RzBitBtn7Click() : RzBitBtn8Click();
            return true;
        };
    };
    // On common layouts plus is Shift with the equals key, so the unshifted key counts as plus
    // too.
    for (const int key : {int(Qt::Key_Plus), int(Qt::Key_Equal)}) keys->OnKey(key, step(+1));
    keys->OnKey(Qt::Key_Minus, step(-1));
    // Up and Down jump to the item grid only from the search box; elsewhere the handler returns
    // false and leaves the focus alone.
    const auto toItems = [this] {
        if (!RzEdit2->hasFocus()) return false;
        DBGridEh2->setFocus();
        return true;
    };
    keys->OnKey(Qt::Key_Up, toItems);
    keys->OnKey(Qt::Key_Down, toItems);
    keys->OnEnter(RzEdit2, [this] {
        // A single hit opens the add dialog at once, several hits move the focus to the grid to
        // choose from, and no hit does nothing.
        if (DBGridEh2->rowCount() == 1) RzBitBtn6Click();
        else if (DBGridEh2->rowCount() > 1) DBGridEh2->setFocus();
    });
    keys->OnEnter(RzEdit1, [this] { SwitchTag(); });
    keys->OnEnter(DBGridEh2, [this] { RzBitBtn6Click(); });
    keys->OnEnter(RzListView1, [this] {
        if (QListWidgetItem* item = RzListView1->currentItem()) {
            labsp->setText(item->text());
            LoadLines();
        }
    });
}

// Built anew for each command, so the booking functions get the operator and area that the login
// holds at that moment.
BookingContext TFzjxf::context() const
{
    return {m_desk.login.OperatorCode, m_desk.login.AreaCode, m_desk.login.StockKeeping};
}

// Builds the category tree from XMFL downwards. Each node keeps its category code under UserRole,
// where SearchItems picks it up as the filter.
void TFzjxf::loadCategories()
{
    auto* root = new QTreeWidgetItem(RzTreeView1, {QStringLiteral("消费项目分类")});
    root->setData(0, Qt::UserRole, QString());
    // A lambda cannot name itself while its type is still being deduced; the std::function gives
    // it a name to call for the next level.
    std::function<void(QTreeWidgetItem*, const QString&, int)> add = [&](QTreeWidgetItem* parent, const QString& code, int depth) {
        // The first call has depth 0 and fills the level below the root, and depth 16 is the last
        // that adds nodes, so the tree ends after 17 levels even if the data runs in a circle.
        if (depth > 16) return;  // a category that names itself as an ancestor
        for (const ItemCategory& category : ItemCategoriesUnder(m_desk.fdm, code)) {
            // The kinds the site keeps itself: its stock items and the services it adds.
            const QString remark = category.shortRemark.trimmed();
            const bool ownKind = category.sign == u"0" && (remark == u"XYLKCXM" || remark == u"XYLFWXM");
            auto* node = new QTreeWidgetItem(parent, {category.name});
            node->setData(0, Qt::UserRole, category.kinid);
            node->setIcon(0, categoryIcon(ownKind ? OwnKindIcon : FolderIcon));
            add(node, category.kinid, depth + 1);
        }
    };
    root->setIcon(0, categoryIcon(FolderIcon));
    add(root, QStringLiteral("XMFL"), 0);
    RzTreeView1->expandAll();
    // The selected node shows the open folder; the others keep their own picture.
    connect(RzTreeView1, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        // The picture saved when this node was selected is put back, so its folder or box returns.
        if (before) before->setIcon(0, before->data(0, Qt::UserRole + 1).value<QIcon>());
        if (now) {
            // The node's own icon must be saved before it is replaced, since it cannot be told
            // afterwards from the open folder.
            now->setData(0, Qt::UserRole + 1, now->icon(0));
            now->setIcon(0, categoryIcon(SelectedIcon));
        }
    });
}

void TFzjxf::loadGroup()
{
    RzListView1->clear();
    RzListView1->addItems(GroupTagsOf(m_desk.fdm, labsp->text().trimmed()));
}

// Runs at the start, on each change of the search text and on each change of the tree node, and
// combines both filters in one query.
void TFzjxf::SearchItems()
{
    // The stock is refreshed before the query, so that the rows read below show the new figures.
    if (m_desk.login.StockKeeping) RefreshItemStock(m_desk.fdm);
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    // The root has no parent and stands for the whole catalogue, so it gives no category, just as
    // no selection does.
    const QString category = node && node->parent() ? node->data(0, Qt::UserRole).toString() : QString();
    QSqlQuery q = SearchSaleItems(m_desk.fdm, RzEdit2->text(), category);
    fill(DBGridEh2, ItemColumns, ItemCount, q);
    // A first row is selected so that F7 or Enter has an item to add right after a search.
    if (DBGridEh2->rowCount() > 0) DBGridEh2->selectRow(0);
}

// Refills the line grid and selects the line with the id placeOn. Without an id, or when that line
// is no longer there, the first row is selected; an empty grid gets no selection.
void TFzjxf::LoadLines(const QString& placeOn)
{
    QSqlQuery q = LinesOfTag(m_desk.fdm, labsp->text().trimmed());
    fill(DBGridEh1, LineColumns, LineCount, q);
    int row = DBGridEh1->rowCount() > 0 ? 0 : -1;
    const int key = columnOf(LineColumns, LineCount, "Pkid");
    for (int r = 0; r < DBGridEh1->rowCount(); ++r) {
        const QString quantity = DBGridEh1->item(r, columnOf(LineColumns, LineCount, "xssl"))->text();
        const QString source = DBGridEh1->item(r, columnOf(LineColumns, LineCount, "zdsp"))->text();
        // A quantity such as -2 colours the row a soft red and comes before the other test.
        // Otherwise a zdsp such as 105 makes it bright red, while "*" or an empty one keeps the
        // normal colour.
        const QColor colour = quantity.startsWith(u'-') ? QColor(0xDC, 0x65, 0x7B) : (source != QLatin1String("*") && !source.isEmpty() ? Qt::red : QColor());
        if (colour.isValid())
            for (int c = 0; c < LineCount; ++c) DBGridEh1->item(r, c)->setForeground(colour);
        if (!placeOn.isEmpty() && DBGridEh1->item(r, key)->text() == placeOn.trimmed()) row = r;
    }
    if (row >= 0) DBGridEh1->selectRow(row);
}

// Reads a cell of the selected line. No selection, an unknown field and a missing cell all give an
// empty text, so callers test the line id for being empty before they act.
QString TFzjxf::lineCell(const QString& column) const
{
    const int row = DBGridEh1->currentRow();
    const int c = columnOf(LineColumns, LineCount, column.toLatin1().constData());
    if (row < 0 || c < 0 || !DBGridEh1->item(row, c)) return QString();
    return DBGridEh1->item(row, c)->text();
}

QString TFzjxf::currentLineId() const { return lineCell(QStringLiteral("Pkid")); }

void TFzjxf::tell(const BookingResult& r, bool quietRefusal)
{
    // A step on a sent or billing-monitor line just does nothing; any other refusal is told.
    if (!r.ok && !(quietRefusal && r.error.isEmpty() && r.message == SentLineText)) AskOrTell(r.message, 0);
    // currentLineId() is evaluated before LoadLines empties the grid, so a refused step keeps the
    // same line selected.
    LoadLines(r.ok ? r.lastLineId() : currentLineId());
}

// Opens the add dialog for the selected item, filled from the cells of its row. The service flag
// xmxyfw picks the technician page, and afterwards the newly booked line is selected.
void TFzjxf::RzBitBtn6Click()
{
    // Cleared first, so a cancelled dialog does not leave the id of an earlier line behind.
    m_placeOn.clear();
    const int row = DBGridEh2->currentRow();
    if (row < 0) {
        TFWxts::ShowTip(QStringLiteral("没有要添加的项目！"), this);
        return;
    }
    const auto cell = [&](const char* field) { return DBGridEh2->item(row, columnOf(ItemColumns, ItemCount, field))->text(); };
    const bool technician = flagOn(cell("xmxyfw"));
    const bool marketPrice = flagOn(cell("xmsjsp"));
    const bool temporary = flagOn(cell("xmLsc"));
    {
        TFxfsl add(m_desk, this);
        add.labsph->setText(labsp->text().trimmed());
        add.labbm->setText(cell("Xmbm"));
        const QString price = Money::fromString(cell("xmxsj")).toString();
        // ShowPage shows only one of the two name boxes, but both are filled; the name can be
        // typed over only for an item with the xmLsc flag.
        for (QLineEdit* name : {add.RzEdit10, add.RzEdit11}) {
            name->setText(cell("xmmc"));
            name->setEnabled(temporary);
        }
        add.RzCheckBox3->setEnabled(temporary);
        add.RzCheckBox4->setEnabled(temporary);
        (technician ? add.RzEdit1 : add.RzEdit3)->setText(price);
        (technician ? add.RzEdit1 : add.RzEdit3)->setEnabled(marketPrice);
        (technician ? add.labjsdw : add.labdw)->setText(cell("Xmdw"));
        add.ShowPage(technician);
        add.exec();
        // Taken while the dialog still exists, and empty when nothing was booked, which makes
        // LoadLines select the first row. Later deletions and transfers use the same id to choose
        // their row.
        m_placeOn = add.BookedLineId();
    }
    LoadLines(m_placeOn);
    RzEdit2->clear();
    RzEdit2->setFocus();
}

void TFzjxf::RzBitBtn7Click()
{
    if (currentLineId().isEmpty()) return;
    // The last argument keeps the refusal of a sent line silent; other failures are still told.
    // After a success the grid returns to the line the booking result names.
    tell(StepLineQuantity(m_desk.fdm, context(), currentLineId(), +1), true);
}

void TFzjxf::RzBitBtn8Click()
{
    if (currentLineId().isEmpty()) return;
    tell(StepLineQuantity(m_desk.fdm, context(), currentLineId(), -1), true);
}

void TFzjxf::RzBitBtn2Click()
{
    const QString id = currentLineId();
    if (id.isEmpty()) return;
    // Sent lines and lines entered by 系统 are refused before the question is asked, both with the
    // same text. The test uses the cells as last loaded, and DeleteLine gives its own answer
    // afterwards.
    if (flagOn(lineCell(QStringLiteral("xfld"))) ||
        lineCell(QStringLiteral("Users")) == QStringLiteral("系统")) {
        AskOrTell(SentLineText.toString(), 0);
        return;
    }
    if (!TFtip::Ask(QStringLiteral("真的要删除吗？"), this)) return;
    const BookingResult r = DeleteLine(m_desk.fdm, context(), id);
    if (!r.ok) TFWxts::ShowTip(r.message, this);
    // The deleted id cannot be found any more, so the line last remembered is selected, or the
    // first row if that one is gone too.
    LoadLines(m_placeOn);
}

void TFzjxf::RzBitBtn11Click()
{
    const QString id = currentLineId();
    if (id.isEmpty()) {
        AskOrTell(QStringLiteral("没有可操作的项目！"), 0);
        return;
    }
    // Refused before the question, so that the cashier never confirms what is then refused.
    const BookingResult check = CheckGift(m_desk.fdm, id);
    if (!check.ok) return tellGiftRefusal(check);
    if (!TFtip::Ask(QStringLiteral("真的要赠送 ") + lineCell(QStringLiteral("xmmc")), this)) return;
    // The state of the line may change while the question is open, so the result is tested again
    // after the first check.
    const BookingResult given = GiveLine(m_desk.fdm, context(), id);
    if (!given.ok) return tellGiftRefusal(given);
    LoadLines(given.lastLineId());
}

// Shared by the check before the question and by the gift itself, so both refusals look alike. The
// reload shows the line as it now stands in the database and keeps it selected.
void TFzjxf::tellGiftRefusal(const BookingResult& r)
{
    if (r.message == NothingToGiveText) TFWxts::ShowTip(r.message, this);
    else AskOrTell(r.message, 0);
    LoadLines(currentLineId());
}

void TFzjxf::RzBitBtn1Click()
{
    const QString id = currentLineId();
    if (id.isEmpty()) return;
    {
        TFxftd refund(m_desk, this);
        refund.labid->setText(id);
        refund.labxmmc->setText(lineCell(QStringLiteral("xmmc")));
        refund.labsph->setText(labsp->text().trimmed());
        // TFxftd is also accepted when the line was gone or the refund failed, so the remembered
        // id need not belong to a refunded line.
        if (refund.exec() == QDialog::Accepted) m_placeOn = id;
    }
    LoadLines(id);
}

// Opens the edit dialog for the selected line, by double click. A line with a technician number in
// jsgh uses the technician page, any other the quantity page, and only the boxes of that page are
// filled.
void TFzjxf::EditCurrentLine()
{
    const QString id = currentLineId();
    if (id.isEmpty()) return;
    m_placeOn = id;
    const bool technician = !lineCell(QStringLiteral("jsgh")).isEmpty();
    {
        // Whoever may refund, by right or by the approval given through F3, may also edit lines
        // already sent.
        TFxfxg edit(m_desk, id, RzBitBtn1->isEnabled(), this);
        edit.labsph->setText(labsp->text().trimmed());
        edit.labsl->setText(lineCell(QStringLiteral("xssl")));
        const QString price = Money::fromString(lineCell(QStringLiteral("xsdj"))).toString();
        const QString quantity = lineCell(QStringLiteral("xssl"));
        // The grid has no item code column, so the code is read from the line; it must be in labbm
        // before ShowPage looks up whether the price is open.
        edit.labbm->setText(ItemOfLine(m_desk.fdm, id));
        if (technician) {
            edit.RzEdit1->setText(price);
            edit.RzEdit2->setText(quantity);
            edit.labjsdw->setText(lineCell(QStringLiteral("xsdw")));
            edit.RzEdit6->setText(lineCell(QStringLiteral("fwygh")));
            edit.RzCheckBox1->setChecked(flagOn(lineCell(QStringLiteral("xfdz"))));
            edit.RzCheckBox2->setChecked(flagOn(lineCell(QStringLiteral("xfjb"))));
            edit.RzEdit5->setText(lineCell(QStringLiteral("jsgh")));
            edit.labmc->setText(lineCell(QStringLiteral("xmmc")));
        } else {
            edit.RzEdit3->setText(price);
            edit.RzEdit4->setText(quantity);
            edit.labdw->setText(lineCell(QStringLiteral("xsdw")));
            edit.RzEdit7->setText(lineCell(QStringLiteral("fwygh")));
            edit.labxmmc->setText(lineCell(QStringLiteral("xmmc")));
        }
        edit.ShowPage(technician);
        edit.exec();
    }
    LoadLines(id);
}

void TFzjxf::RzBitBtn3Click()
{
    if (DBGridEh1->rowCount() == 0) return;
    bool full = false;
    {
        TFxfzz transfer(m_desk, labsp->text(), this);
        transfer.exec();
        full = transfer.FullTransferDone();
    }
    // After a full transfer this window closes as well. A partial or cancelled one returns here,
    // and the reload drops the lines that have moved.
    if (full) {
        accept();
        return;
    }
    LoadLines(m_placeOn);
}

void TFzjxf::RzBitBtn4Click()
{
    // The menu and the button alike: no checkout without the right.
    if (!m_desk.login.OperatorRights.Has(QStringLiteral("sfjz"))) return;
    // The checkout is opened before this window closes, and the window closes even when no opener
    // is set.
    if (m_desk.openCheckout) m_desk.openCheckout(labsp->text().trimmed());
    accept();
}

// Moves the window to a typed tag. The refusals run from the cheapest test to the database lookup,
// and each leaves the current tag and its lines as they are.
void TFzjxf::SwitchTag()
{
    const QString tag = RzEdit1->text().trimmed();
    if (tag.isEmpty()) {
        TFWxts::ShowTip(QStringLiteral("请输入正确的手牌号！"), this);
        return;
    }
    if (tag == labsp->text().trimmed()) {
        TFWxts::ShowTip(QStringLiteral("该手牌正在被操作！"), this);
        RzEdit2->setFocus();
        return;
    }
    const std::optional<int> status = TagState(m_desk.fdm, tag);
    // An absent value means that the tag does not exist, while a state of 0 belongs to an existing
    // tag and falls to the next test, so the two get different messages.
    if (!status) {
        TFWxts::ShowTip(QStringLiteral("该手牌号不存在，请重输！"), this);
        return;
    }
    if (*status != 1) {
        TFWxts::ShowTip(QStringLiteral("该手牌还没有发出，请重输！"), this);
        return;
    }
    // The voucher number belonged to the former tag; emptied here, the next add dialog starts with
    // blank voucher boxes.
    m_desk.fdm.Ini().writeString(QStringLiteral("XDH"), QString(), QStringLiteral("XDH"));
    labsp->setText(tag);
    m_desk.login.CurrentRoom = QStringLiteral("*");
    LoadLines();
    RzEdit1->clear();
    RzEdit2->setFocus();
}

// A key does not pass through its button, so F3, F4 and F6 look at the button's enabled state
// themselves. F5 and F7 have no right attached and act directly.
void TFzjxf::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2: FocusByKey(RzEdit1); return;
    case Qt::Key_F3:
        if (!RzBitBtn1->isEnabled()) {
            // Another operator with the refund right may allow it; the button stays as he decided.
            {
                TFczyyz authorise(m_desk.fdm, m_desk.login.OperatorVerified, this);
                authorise.exec();
            }
            // The approval is read from the login after the dialog has closed; without it the
            // button stays disabled and no refund starts.
            RzBitBtn1->setEnabled(m_desk.login.OperatorVerified);
            if (!RzBitBtn1->isEnabled()) return;
        }
        RzBitBtn1Click();
        return;
    case Qt::Key_F4: if (RzBitBtn2->isEnabled()) RzBitBtn2Click(); return;
    case Qt::Key_F5: RzBitBtn3Click(); return;
    case Qt::Key_F6: if (RzBitBtn4->isEnabled()) RzBitBtn4Click(); return;
    case Qt::Key_F7: RzBitBtn6Click(); return;
    case Qt::Key_F12:
        if (RzListView1->count() > 0) {
            RzListView1->setFocus();
            // A current row is needed because Enter in this list switches to the tag of the
            // current item.
            RzListView1->setCurrentRow(0);
        }
        return;
    default: QDialog::keyPressEvent(event);
    }
}

// Flips the panel and stores the new state, which restoreCategoryPanel reads when the next order
// window opens.
void TFzjxf::ToggleCategoryPanel()
{
    const bool shown = !RzSizePanel1->isVisibleTo(this);
    RzSizePanel1->setVisible(shown);
    HotSpot->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
    m_desk.fdm.Ini().writeBool(PanelSection, shown, PanelSection);
}

// accept(), reject() and closing the window all come through here, which makes it the one place
// for the final steps; m_closed keeps them from running twice.
void TFzjxf::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        // The stored voucher number lasts for one order window only and is emptied before the next
        // one opens.
        m_desk.fdm.Ini().writeString(QStringLiteral("XDH"), QString(), QStringLiteral("XDH"));
        try {
            // Only the operator code is passed, not the tag. A database error is logged and goes
            // no further, so the window still closes.
            MarkOperatorLinesSent(m_desk.fdm, m_desk.login.OperatorCode);
        } catch (const DbError& e) {
            qWarning("order window: %s", qPrintable(e.detail()));
        }
    }
    QDialog::done(result);
}
