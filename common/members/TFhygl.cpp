/*
 * Builds the member list window: a search panel, a grid that reads its rows as it scrolls, a
 * footer of totals and buttons that open the member forms. A change in the panel passes through
 * Search to ShowQuery, which loads the grid and starts a timer; ShowTotals then sums the same
 * statement, kept in m_statement. ShowAll and the filter forms enter at ShowQuery with queries of
 * their own. Editing, deleting and reprinting take the member from the grid's current row. After
 * issuing, editing, topping up or changing a card, the list is searched again and moved to that
 * member.
 */
#include "TFhygl.h"
#include "dialogs/ExportGrid.h"
#include "dialogs/AskOrTell.h"
#include "dialogs/FormParts.h"
#include "customers/TFxykhgl.h"
#include "MemberRangeFilter.h"
#include "TFcjjf.h"
#include "TFhycz.h"
#include "TFhyfk.h"
#include "TFhykgh.h"
#include "TFhykmm.h"
#include "TFhyqx.h"
#include "app/RunModal.h"
#include "devices/TFICsz.h"
#include "queries/OpenMemberRanking.h"
#include "queries/QueryGrid.h"
#include "queries/TFczdcx.h"
#include "queries/TFjfmxtj.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "slips/PdmRep.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The first text of each column is the field name by which this class reads the grid.
// CurrentMemberId needs Id, and Locate is called with Id or hybh, so those two names must stay.
QList<GridColumn> Columns()
{
    using K = GridColumn::Kind;
    return {
        {"CardNum", "卡自编号"},
        {"hybh", "会员卡号", K::Text, true},
        {"hyxm", "会员姓名"},
        {"hydh", "电话"},
        {"hyxb", "性别"},
        {"hydz", "地址"},
        {"hysr", "出生日期"},
        {"sfzh", "身份证号", K::Text, true},
        {"czje", "卡内余额", K::Money},
        {"xfcs", "可用次数"},
        {"dqjf", "可用积分", K::Quantity},
        {"cxry", "推销人"},
        {"xfze", "累计消费额", K::Money},
        {"Statusms", "卡状态"},
        {"hyflms", "卡类型"},
        {"zkfsmc", "会员等级"},
        {"czbl", "储值比例"},
        {"Created", "建档日期", K::DateTime},
        {"endCreated", "有效期至", K::DateTime},
        {"Status", "Status", K::Text, true},
        {"hydj", "hydj", K::Text, true},
        {"hyfl", "hyfl", K::Text, true},
        {"KindCard", "证件类型"},
        {"kcsje", "期初金额", K::Money},
        {"cscs", "期初次数"},
        {"Id", "Id", K::Text, true},
    };
}

// The footers cover every member listed, read or not; they follow once the typing pauses, so a
// keystroke costs one screenful of rows only.
constexpr int TotalsDelayMs = 300;
}  // namespace

// build() connects the signals before the stored ticks and the grades are filled in, and each of
// these would start a search or write the ini. m_building, true from the start, holds that back;
// it is cleared after the last such step, and a single Search then uses the complete panel.
TFhygl::TFhygl(MemberHost host, QWidget* parent) : QDialog(parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("TFhygl"));
    setWindowTitle(QStringLiteral("会员/客户管理"));
    setWindowState(Qt::WindowMaximized);
    build();
    SystemIni& ini = m_host.fdm.Ini();
    // The three boxes share this key and differ in the first argument. connectSearch writes them
    // back with the same pairs, so both places must change together.
    const QString key = QStringLiteral("HYzt");
    RzCheckBox3->setChecked(ini.readBool(QStringLiteral("HYzt"), false, key));
    RzCheckBox1->setChecked(ini.readBool(QStringLiteral("HYStart"), false, key));
    RzCheckBox2->setChecked(ini.readBool(QStringLiteral("HYend"), false, key));
    applyRights();
    loadGrades();
    m_building = false;
    Search();
    RzEdit1->setFocus();
}

// The connect steps come last because they use the widget pointers that the four steps before them
// set.
void TFhygl::build()
{
    auto* layout = new QVBoxLayout(this);
    buildMenuBar(layout);
    buildSearchPanel(layout);
    buildMemberList(layout);
    buildCommands(layout);
    connectSearch();
    connectCommands();
}

// Where the host does not ask for the menu, IC1 stays nullptr. With the menu but no IC reader at
// the station, the entry exists but is hidden.
void TFhygl::buildMenuBar(QVBoxLayout* layout)
{
    if (m_host.ReaderSettingsMenu) {
        auto* bar = new QMenuBar(this);
        QMenu* settings = bar->addMenu(QStringLiteral("参数设置"));
        IC1 = settings->addAction(QStringLiteral("IC卡设置"));
        IC1->setObjectName(QStringLiteral("IC1"));
        IC1->setVisible(m_host.StationHasIcReader);
        connect(IC1, &QAction::triggered, this, &TFhygl::IC1Click);
        bar->addMenu(QStringLiteral("帮助"));
        layout->setMenuBar(bar);
    }
}

// Both dates start at the server's day, not the station's; only the ticks beside them are
// remembered. RzComboBox2 stays empty until loadGrades.
void TFhygl::buildSearchPanel(QVBoxLayout* layout)
{
    RzPanel1 = Named(new QWidget(this), "RzPanel1");
    auto* rows = new QVBoxLayout(RzPanel1);
    auto* keywordRow = new QHBoxLayout;
    const QDate today = m_host.fdm.ServerNow().date();
    RzCheckBox1 = Named(new QCheckBox(QStringLiteral("建档日期从(含)"), this), "RzCheckBox1");
    startDate = Named(new QDateEdit(today, this), "RzDateTimeEdit1");
    RzCheckBox2 = Named(new QCheckBox(QStringLiteral("截止到(含)"), this), "RzCheckBox2");
    endDate = Named(new QDateEdit(today, this), "RzDateTimeEdit2");
    for (QDateEdit* d : {startDate, endDate}) d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    RzComboBox1 = Named(new QComboBox(this), "RzComboBox1");
    // PanelSearch casts the index of this list straight to KeywordField, so the items must stay in
    // the order of that enum.
    RzComboBox1->addItems({QStringLiteral("卡号/姓名/电话"), QStringLiteral("联系地址"), QStringLiteral("推销人")});
    RzEdit1 = Named(new QLineEdit(this), "RzEdit1");
    RzComboBox2 = Named(new QComboBox(this), "RzComboBox2");
    RzComboBox3 = Named(new QComboBox(this), "RzComboBox3");
    RzComboBox3->addItems({QStringLiteral("所有类型"), QStringLiteral("储值卡"), QStringLiteral("折扣卡"), QStringLiteral("浴资卡")});
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "统计");
    RzCheckBox3 = Named(new QCheckBox(QStringLiteral("不显示停用会员"), this), "RzCheckBox3");
    // Two rows, so that the panel fits a 1024x768 screen: the keyword first, then the other conditions.
    auto* conditions = new QHBoxLayout;
    keywordRow->addWidget(new QLabel(QStringLiteral("从会员的"), this));
    keywordRow->addWidget(RzComboBox1);
    keywordRow->addWidget(new QLabel(QStringLiteral("中查找含有关键字"), this));
    keywordRow->addWidget(RzEdit1, 1);
    conditions->addWidget(RzCheckBox1);
    conditions->addWidget(startDate);
    conditions->addWidget(RzCheckBox2);
    conditions->addWidget(endDate);
    conditions->addWidget(new QLabel(QStringLiteral("会员等级："), this));
    conditions->addWidget(RzComboBox2);
    conditions->addWidget(new QLabel(QStringLiteral("卡面类型："), this));
    conditions->addWidget(RzComboBox3);
    conditions->addWidget(RzBitBtn1);
    conditions->addWidget(RzCheckBox3);
    conditions->addStretch();
    rows->addLayout(keywordRow);
    rows->addLayout(conditions);
    layout->addWidget(RzPanel1);
}

void TFhygl::buildMemberList(QVBoxLayout* layout)
{
    grid = new QueryGrid(QStringLiteral("DBGridEh9"), Columns(), this);
    grid->FooterRow->hide();
    DBGridEh9 = grid->View;
    // With this policy the view offers its own actions as the right-click menu, so hiding N12 in
    // applyRights takes the entry away.
    DBGridEh9->setContextMenuPolicy(Qt::ActionsContextMenu);
    N12 = new QAction(QStringLiteral("补打充值单"), DBGridEh9);
    N12->setObjectName(QStringLiteral("N12"));
    DBGridEh9->addAction(N12);
    layout->addWidget(grid, 1);
    footer = Named(new QLabel(this), "footer");
    layout->addWidget(footer);
    m_totalsTimer = new QTimer(this);
    // Each ShowQuery restarts the timer: three keystrokes 100 ms apart lead to one totals query,
    // 300 ms after the last list has loaded.
    m_totalsTimer->setSingleShot(true);
    m_totalsTimer->setInterval(TotalsDelayMs);
    connect(m_totalsTimer, &QTimer::timeout, this, &TFhygl::ShowTotals);
}

void TFhygl::buildCommands(QVBoxLayout* layout)
{
    auto* buttons = new QHBoxLayout;
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", "会员发卡");
    RzBitBtn5 = MakeButton(this, "RzBitBtn5", "会员修改");
    RzBitBtn6 = MakeButton(this, "RzBitBtn6", "会员删除");
    RzBitBtn9 = MakeButton(this, "RzBitBtn9", "会员充值");
    RzBitBtn8 = MakeButton(this, "RzBitBtn8", "卡密码更改");
    RzBitBtn7 = MakeButton(this, "RzBitBtn7", "会员换卡");
    RzMenuButton1 = MakeButton(this, "RzMenuButton1", "其它操作");
    auto* menu = new QMenu(RzMenuButton1);
    const auto item = [menu](const char* name, const char* caption) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    N2 = item("N2", "显示全部会员");
    N3 = item("N3", "按照积分过滤");
    N4 = item("N4", "按照余额过滤");
    N6 = item("N6", "储值卡取现");
    N11 = item("N11", "加/减积分");
    RzMenuButton1->setMenu(menu);
    RzBmpButton2 = MakeButton(this, "RzBmpButton2", "协议客户管理");
    RzBmpButton10 = MakeButton(this, "RzBmpButton10", "充值单查询");
    RzBmpButton3 = MakeButton(this, "RzBmpButton3", "会员消费排行");
    RzBmpButton4 = MakeButton(this, "RzBmpButton4", "积分明细统计");
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "导出");
    // The member commands, then the queries and the export: one row would not fit a 1024x768 screen.
    for (QPushButton* b : {RzBitBtn4, RzBitBtn5, RzBitBtn6, RzBitBtn9, RzBitBtn8, RzBitBtn7, RzMenuButton1}) buttons->addWidget(b);
    auto* queries = new QHBoxLayout;
    for (QPushButton* b : {RzBmpButton2, RzBmpButton10, RzBmpButton3, RzBmpButton4, RzBitBtn3}) queries->addWidget(b);
    layout->addLayout(buttons);
    layout->addLayout(queries);
}

void TFhygl::connectSearch()
{
    // These signals also fire when code fills the fields, which must not search before the panel
    // is complete. The button needs no such test, since nobody can click it during construction.
    const auto search = [this] {
        if (!m_building) Search();
    };
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFhygl::Search);
    connect(RzEdit1, &QLineEdit::textChanged, this, search);
    for (QComboBox* c : {RzComboBox1, RzComboBox2, RzComboBox3}) connect(c, &QComboBox::currentIndexChanged, this, search);
    for (QDateEdit* d : {startDate, endDate}) connect(d, &QDateEdit::dateChanged, this, search);
    // Stores a box as soon as it is toggled and flushes the ini at once. The last argument tells
    // whether the list follows immediately: the two date boxes search again, while 不显示停用会员 takes
    // effect with the next search.
    const auto remember = [this](QCheckBox* box, const char* section, bool searches) {
        connect(box, &QCheckBox::toggled, this, [this, section, searches](bool on) {
            if (m_building) return;
            m_host.fdm.Ini().writeBool(QString::fromLatin1(section), on, QStringLiteral("HYzt"));
            m_host.fdm.Ini().flush();
            if (searches) Search();
        });
    };
    remember(RzCheckBox1, "HYStart", true);
    remember(RzCheckBox2, "HYend", true);
    remember(RzCheckBox3, "HYzt", false);
}

void TFhygl::connectCommands()
{
    // A double click does not pass through the button, so the button's disabled state would not
    // stop it; the right is tested here as well.
    connect(DBGridEh9, &QTableView::doubleClicked, this, [this] {
        if (m_host.rights.hy_xgsc) RzBitBtn5Click();
    });
    connect(RzBitBtn4, &QPushButton::clicked, this, &TFhygl::RzBitBtn4Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &TFhygl::RzBitBtn5Click);
    connect(RzBitBtn6, &QPushButton::clicked, this, &TFhygl::RzBitBtn6Click);
    connect(RzBitBtn9, &QPushButton::clicked, this, &TFhygl::RzBitBtn9Click);
    connect(RzBitBtn8, &QPushButton::clicked, this, &TFhygl::RzBitBtn8Click);
    connect(RzBitBtn7, &QPushButton::clicked, this, &TFhygl::RzBitBtn7Click);
    connect(N2, &QAction::triggered, this, &TFhygl::ShowAll);
    connect(N3, &QAction::triggered, this, &TFhygl::N3Click);
    connect(N4, &QAction::triggered, this, &TFhygl::N4Click);
    connect(N6, &QAction::triggered, this, &TFhygl::N6Click);
    connect(N11, &QAction::triggered, this, &TFhygl::N11Click);
    connect(N12, &QAction::triggered, this, &TFhygl::N12Click);
    connect(RzBmpButton2, &QPushButton::clicked, this, [this] { OpenAgreementCustomers(m_host, m_host.rights, this); });
    connect(RzBmpButton10, &QPushButton::clicked, this, [this] { RunModal<TFczdcx>(m_host, this); });
    connect(RzBmpButton3, &QPushButton::clicked, this, [this] { OpenMemberRanking(m_host, this); });
    connect(RzBmpButton4, &QPushButton::clicked, this, [this] { RunModal<TFjfmxtj>(m_host, this); });
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { ExportGrid(DBGridEh9, 0); });
}

void TFhygl::applyRights()
{
    const OperatorRights& r = m_host.rights;
    RzBitBtn4->setEnabled(r.hy_fk);
    RzBitBtn5->setEnabled(r.hy_xgsc);
    RzBitBtn6->setEnabled(r.hy_xgsc);
    RzBitBtn9->setEnabled(r.hy_cz);
    RzBitBtn7->setEnabled(r.hy_hk);
    for (QAction* a : {N2, N3, N4}) a->setVisible(r.hy_hycx);
    N6->setVisible(r.hy_qx);
    N11->setVisible(r.jfcj);
    RzBmpButton10->setEnabled(r.hy_czd);
    RzBmpButton3->setEnabled(r.hyphtj);
    RzBmpButton4->setEnabled(r.jfmx);
    // The reprint entry depends on the points right only where the host asks for that: with
    // ReprintNeedsPointsRight set and jfmx missing it is hidden, with the flag off it shows
    // whatever jfmx says.
    N12->setVisible(!m_host.ReprintNeedsPointsRight || r.jfmx);
    RzPanel1->setVisible(r.hy_hycx);
    DBGridEh9->setVisible(r.hy_hycx);
}

// Keeps m_gradeCodes parallel to the items of RzComboBox2: entry 0 is the empty code for 所有等级, and
// each row read adds one entry to both. PanelSearch looks the code up by the selected index, so
// the two must grow together.
void TFhygl::loadGrades()
{
    RzComboBox2->addItem(QStringLiteral("所有等级"));
    m_gradeCodes << QString();
    QSqlQuery grades = m_host.fdm.Run(
        QStringLiteral("SELECT zkfsmc, zkfsbm FROM zkfs WHERE visible = 1 AND djLb = ? ORDER BY zkfsbm"), {QStringLiteral("VIP")});
    while (grades.next()) {
        RzComboBox2->addItem(grades.value(0).toString().trimmed());
        m_gradeCodes << grades.value(1).toString().trimmed();
    }
}

// Conditions not chosen keep the defaults of MemberSearch: a date whose box is unticked, or index
// 0 of the grade and kind lists. The kinds array follows the item order of RzComboBox3, so 折扣卡 at
// index 2 gives "ZK"; a new item needs an array entry and a higher bound.
MemberSearch TFhygl::PanelSearch() const
{
    MemberSearch s;
    if (RzCheckBox1->isChecked()) s.from = startDate->date();
    if (RzCheckBox2->isChecked()) s.to = endDate->date();
    // currentIndex() is -1 when nothing is selected; qMax makes that the first field.
    s.field = static_cast<KeywordField>(qMax(0, RzComboBox1->currentIndex()));
    s.keyword = RzEdit1->text();
    const int grade = RzComboBox2->currentIndex();
    if (grade > 0 && grade < m_gradeCodes.size()) s.gradeCode = m_gradeCodes.at(grade);
    static const char* kinds[] = {"", "CZ", "ZK", "YZ"};
    const int kind = RzComboBox3->currentIndex();
    if (kind > 0 && kind < 4) s.kindCode = QString::fromLatin1(kinds[kind]);
    s.hideVoid = RzCheckBox3->isChecked();
    return s;
}

void TFhygl::Search()
{
    ShowQuery(SearchMembersQuery(m_host.fdm.Dialect(), PanelSearch()));
}

// The panel keeps its settings although the list no longer follows them; the next Search applies
// them again.
void TFhygl::ShowAll()
{
    ShowQuery(AllMembersQuery(m_host.fdm.Dialect()));
}

// Pending totals are cancelled and the footer is emptied before loading, so figures of the old
// list cannot stand under the new rows.
void TFhygl::ShowQuery(const MemberListQuery& query)
{
    m_totalsTimer->stop();
    footer->clear();
    try {
        grid->Load(m_host.fdm, query.statement, QueryTotals{});
    } catch (const DbError& e) {
        // Without a statement ShowTotals returns at once, so a failed load leaves the footer empty
        // instead of totalling the previous list.
        m_statement.reset();
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    m_statement = query.statement;
    if (!grid->IsEmpty()) DBGridEh9->selectRow(0);
    m_totalsTimer->start();
}

// Can also be called before the timer fires; stopping it avoids running the same sums twice. A
// failure is only logged, as the rows are already shown and ShowQuery has left the footer empty.
void TFhygl::ShowTotals()
{
    m_totalsTimer->stop();
    if (!m_statement) return;
    QueryTotals totals;
    try {
        totals = ReadTotals(m_host.fdm, *m_statement,
                            {QStringLiteral("czje"), QStringLiteral("dqjf"), QStringLiteral("xfze"), QStringLiteral("kcsje")});
    } catch (const DbError& e) {
        qWarning("member list totals: %s", qPrintable(e.detail()));
        return;
    }
    // The first arg() fills %1; the second takes four texts and fills %2 to %5 in one pass, so
    // their order must follow the captions.
    footer->setText(QStringLiteral("总计人数 %1    卡内余额 %2    可用积分 %3    累计消费额 %4    期初金额 %5")
                        .arg(totals.count)
                        .arg(totals.MoneySum(QStringLiteral("czje")).toString(),
                             totals.QuantitySum(QStringLiteral("dqjf")).toString(),
                             totals.MoneySum(QStringLiteral("xfze")).toString(),
                             totals.MoneySum(QStringLiteral("kcsje")).toString()));
}

int TFhygl::RowCount() const
{
    return grid->LoadedRows();
}

// Empty when no row is current and also when the read fails; in the second case the message has
// already been shown here.
std::optional<QSqlRecord> TFhygl::currentRecord() const
{
    const QString id = CurrentMemberId();
    if (id.isEmpty()) return std::nullopt;
    // The grid holds what it shows; the forms get the member's whole row as it stands now.
    try {
        return MemberListRow(m_host.fdm, id);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), const_cast<TFhygl*>(this));
    }
    return std::nullopt;
}

QString TFhygl::CurrentMemberId() const
{
    const QModelIndex current = DBGridEh9->currentIndex();
    if (!current.isValid()) return {};
    return grid->Value(current.row(), QStringLiteral("Id")).toString().trimmed();
}

// Compares trimmed text from the top and takes the first match. With 50 rows loaded and the match
// at row 120, the loop reaches r = 50, fetches more and goes on. An absent value costs reading the
// list to its end.
bool TFhygl::Locate(const char* field, const QString& value)
{
    // The row may lie past the rows read so far: read on until it comes or the list ends.
    for (int r = 0;; ++r) {
        if (r == grid->LoadedRows()) {
            if (!grid->Rows->canFetchMore({})) return false;
            grid->Rows->fetchMore({});
            // fetchMore may add nothing although canFetchMore said yes; without this second test
            // the loop would read a row that is not there.
            if (r == grid->LoadedRows()) return false;
        }
        if (grid->Value(r, QString::fromLatin1(field)).toString().trimmed() == value) {
            DBGridEh9->selectRow(r);
            DBGridEh9->setCurrentIndex(grid->Rows->index(r, 0));
            return true;
        }
    }
}

// An empty id means the form ended without a result, so the list and its position stay. If the
// panel's conditions exclude the member, Locate finds nothing and the list remains at its first
// row.
void TFhygl::searchAndLocate(const QString& memberId)
{
    if (memberId.isEmpty()) return;
    Search();
    Locate("Id", memberId);
}

void TFhygl::RzBitBtn4Click()
{
    const QString chosen = RunModalFor<TFhyfk>(&TFhyfk::ChosenMemberId, m_host, std::nullopt, this);
    searchAndLocate(chosen);
}

void TFhygl::RzBitBtn5Click()
{
    const std::optional<QSqlRecord> row = currentRecord();
    if (!row) {
        TFWxts::ShowTip(QStringLiteral("没有要修改的信息！"), this);
        RzEdit1->setFocus();
        return;
    }
    const QString chosen = RunModalFor<TFhyfk>(&TFhyfk::ChosenMemberId, m_host, row, this);
    searchAndLocate(chosen);
}

// The refusal is looked up before the question, so the operator is not asked to confirm a deletion
// already ruled out. DeleteMember may still refuse with a text of its own; the list is searched
// again either way.
void TFhygl::RzBitBtn6Click()
{
    const QString id = CurrentMemberId();
    if (id.isEmpty()) {
        TFWxts::ShowTip(QStringLiteral("没有可操作的会员信息！"), this);
        return;
    }
    try {
        const QString refusal = MemberDeleteRefusal(m_host.fdm, id);
        if (!refusal.isEmpty()) {
            AskOrTell(refusal, 0);
            return;
        }
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    if (!AskOrTell(QStringLiteral("真的要删除吗？"), 1)) return;
    const QString refusal = DeleteMember(m_host.fdm, id);
    if (!refusal.isEmpty()) AskOrTell(refusal, 0);
    Search();
}

void TFhygl::RzBitBtn9Click()
{
    const QString chosen = RunModalFor<TFhycz>(&TFhycz::ToppedUpMemberId, m_host, this);
    searchAndLocate(chosen);
}

void TFhygl::RzBitBtn8Click()
{
    RunModal<TFhykmm>(m_host, this);
}

// The form reports a card number, not an Id, so the row is found by hybh. TFhykgh trims the
// number, which suits the trimmed comparison in Locate.
void TFhygl::RzBitBtn7Click()
{
    const QString newNumber = RunModalFor<TFhykgh>(&TFhykgh::NewCardNumber, m_host, this);
    if (newNumber.isEmpty()) return;
    Search();
    Locate("hybh", newNumber);
}

// The form supplies a complete query that replaces the panel's conditions instead of adding to
// them. Cancelling keeps the present list. N4Click works the same way.
void TFhygl::N3Click()
{
    TFzdjf filter(m_host.fdm.Dialect(), this);
    if (filter.exec() == QDialog::Accepted) ShowQuery(filter.Chosen());
}

void TFhygl::N4Click()
{
    TFzdye filter(m_host.fdm.Dialect(), this);
    if (filter.exec() == QDialog::Accepted) ShowQuery(filter.Chosen());
}

void TFhygl::N6Click()
{
    // A withdrawal shows every member again; a form left without one changes nothing.
    if (RunModalFor<TFhyqx>(&TFhyqx::WithdrawalMade, m_host, this)) ShowAll();
}

void TFhygl::N11Click()
{
    if (RunModalFor<TFcjjf>(&TFcjjf::PointsChanged, m_host, this)) Search();
}

void TFhygl::IC1Click()
{
    RunModal<TFICsz>(m_host.fdm.Ini(), this);
}

void TFhygl::N12Click()
{
    // This public method can be called without the menu, so the right that applyRights turned into
    // visibility is tested again.
    if (!N12->isVisible()) return;
    const QString id = CurrentMemberId();
    if (id.isEmpty()) return;
    std::optional<LatestTopUpRecord> latest;
    try {
        latest = LatestTopUp(m_host.fdm, id);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    if (!latest) {
        AskOrTell(QStringLiteral("该客户还没有充值信息！"), 0);
        return;
    }
    if (!m_host.slips) return;
    // A withdrawal has its own slip, and its credited amount is printed with the sign turned: -50
    // comes out as 50.
    if (latest->withdrawal())
        TFDMRep::ShowResult(m_host.slips->PrintWithdrawSlip(latest->number,
                                                            latest->created.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                                            (-latest->credited).toString(), QString(), QString(), id),
                            this);
    else
        TFDMRep::ShowResult(m_host.slips->PrintTopUpSlip(latest->number, id, QString(), QStringLiteral("充值单补打")), this);
}
