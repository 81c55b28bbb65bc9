#include "TFhygl.h"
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
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
enum class Shown { Text, Amount, Points, Time };
struct Column {
    const char* caption;
    const char* field;
    Shown shown = Shown::Text;
    bool hidden = false;
};
const Column Columns[] = {
    {"卡自编号", "CardNum"},
    {"会员卡号", "hybh", Shown::Text, true},
    {"会员姓名", "hyxm"},
    {"电话", "hydh"},
    {"性别", "hyxb"},
    {"地址", "hydz"},
    {"出生日期", "hysr"},
    {"身份证号", "sfzh", Shown::Text, true},
    {"卡内余额", "czje", Shown::Amount},
    {"可用次数", "xfcs"},
    {"可用积分", "dqjf", Shown::Points},
    {"推销人", "cxry"},
    {"累计消费额", "xfze", Shown::Amount},
    {"卡状态", "Statusms"},
    {"卡类型", "hyflms"},
    {"会员等级", "zkfsmc"},
    {"储值比例", "czbl"},
    {"建档日期", "Created", Shown::Time},
    {"有效期至", "endCreated", Shown::Time},
    {"Status", "Status", Shown::Text, true},
    {"hydj", "hydj", Shown::Text, true},
    {"hyfl", "hyfl", Shown::Text, true},
    {"证件类型", "KindCard"},
    {"期初金额", "kcsje", Shown::Amount},
    {"期初次数", "cscs"},
    {"Id", "Id", Shown::Text, true},
};

QString shownValue(const QSqlRecord& r, const Column& c)
{
    const QVariant v = r.value(QString::fromLatin1(c.field));
    switch (c.shown) {
    case Shown::Amount: return Money::fromVariant(v).toString();
    case Shown::Points: return Quantity::fromVariant(v).toString();
    case Shown::Time: {
        const QDateTime t = dateTimeFromSql(v);
        return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
    }
    case Shown::Text: break;
    }
    return v.isNull() ? QString() : v.toString().trimmed();
}

template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
}  // namespace

TFhygl::TFhygl(MemberHost host, QWidget* parent) : QDialog(parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("TFhygl"));
    setWindowTitle(QStringLiteral("会员/客户管理"));
    setWindowState(Qt::WindowMaximized);
    build();
    SystemIni& ini = m_host.fdm.Ini();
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

void TFhygl::build()
{
    auto* layout = new QVBoxLayout(this);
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
    RzPanel1 = named(new QWidget(this), "RzPanel1");
    auto* panel = new QHBoxLayout(RzPanel1);
    const QDate today = m_host.fdm.ServerNow().date();
    RzCheckBox1 = named(new QCheckBox(QStringLiteral("建档日期从(含)"), this), "RzCheckBox1");
    startDate = named(new QDateEdit(today, this), "RzDateTimeEdit1");
    RzCheckBox2 = named(new QCheckBox(QStringLiteral("截止到(含)"), this), "RzCheckBox2");
    endDate = named(new QDateEdit(today, this), "RzDateTimeEdit2");
    for (QDateEdit* d : {startDate, endDate}) d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    RzComboBox1 = named(new QComboBox(this), "RzComboBox1");
    RzComboBox1->addItems({QStringLiteral("卡号/姓名/电话"), QStringLiteral("联系地址"), QStringLiteral("推销人")});
    RzEdit1 = named(new QLineEdit(this), "RzEdit1");
    RzComboBox2 = named(new QComboBox(this), "RzComboBox2");
    RzComboBox3 = named(new QComboBox(this), "RzComboBox3");
    RzComboBox3->addItems({QStringLiteral("所有类型"), QStringLiteral("储值卡"), QStringLiteral("折扣卡"), QStringLiteral("浴资卡")});
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "统计");
    RzCheckBox3 = named(new QCheckBox(QStringLiteral("不显示停用会员"), this), "RzCheckBox3");
    panel->addWidget(RzCheckBox1);
    panel->addWidget(startDate);
    panel->addWidget(RzCheckBox2);
    panel->addWidget(endDate);
    panel->addWidget(new QLabel(QStringLiteral("从会员的"), this));
    panel->addWidget(RzComboBox1);
    panel->addWidget(new QLabel(QStringLiteral("中查找含有关键字"), this));
    panel->addWidget(RzEdit1);
    panel->addWidget(new QLabel(QStringLiteral("会员等级："), this));
    panel->addWidget(RzComboBox2);
    panel->addWidget(new QLabel(QStringLiteral("卡面类型："), this));
    panel->addWidget(RzComboBox3);
    panel->addWidget(RzBitBtn1);
    panel->addWidget(RzCheckBox3);
    layout->addWidget(RzPanel1);

    DBGridEh9 = named(new QTableWidget(this), "DBGridEh9");
    DBGridEh9->setColumnCount(int(std::size(Columns)));
    QStringList captions;
    for (const Column& c : Columns) captions << QString::fromUtf8(c.caption);
    DBGridEh9->setHorizontalHeaderLabels(captions);
    for (int i = 0; i < int(std::size(Columns)); ++i) DBGridEh9->setColumnHidden(i, Columns[i].hidden);
    DBGridEh9->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh9->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh9->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh9->setContextMenuPolicy(Qt::ActionsContextMenu);
    N12 = new QAction(QStringLiteral("补打充值单"), DBGridEh9);
    N12->setObjectName(QStringLiteral("N12"));
    DBGridEh9->addAction(N12);
    layout->addWidget(DBGridEh9, 1);
    footer = named(new QLabel(this), "footer");
    layout->addWidget(footer);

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
    for (QPushButton* b : {RzBitBtn4, RzBitBtn5, RzBitBtn6, RzBitBtn9, RzBitBtn8, RzBitBtn7, RzMenuButton1, RzBmpButton2,
                           RzBmpButton10, RzBmpButton3, RzBmpButton4, RzBitBtn3})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    const auto search = [this] {
        if (!m_building) Search();
    };
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFhygl::Search);
    connect(RzEdit1, &QLineEdit::textChanged, this, search);
    for (QComboBox* c : {RzComboBox1, RzComboBox2, RzComboBox3}) connect(c, &QComboBox::currentIndexChanged, this, search);
    for (QDateEdit* d : {startDate, endDate}) connect(d, &QDateEdit::dateChanged, this, search);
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
    connect(DBGridEh9, &QTableWidget::cellDoubleClicked, this, [this] {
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
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { m_host.fdm.ExportGrid(DBGridEh9, 0); });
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
    N12->setVisible(!m_host.ReprintNeedsPointsRight || r.jfmx);
    RzPanel1->setVisible(r.hy_hycx);
    DBGridEh9->setVisible(r.hy_hycx);
}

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

MemberSearch TFhygl::PanelSearch() const
{
    MemberSearch s;
    if (RzCheckBox1->isChecked()) s.from = startDate->date();
    if (RzCheckBox2->isChecked()) s.to = endDate->date();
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

void TFhygl::ShowAll()
{
    ShowQuery(AllMembersQuery(m_host.fdm.Dialect()));
}

void TFhygl::ShowQuery(const MemberListQuery& query)
{
    try {
        showRows(ListMembers(m_host.fdm, query));
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
    }
}

void TFhygl::showRows(const QList<QSqlRecord>& rows)
{
    m_rows = rows;
    DBGridEh9->clearContents();
    DBGridEh9->setRowCount(int(rows.size()));
    Money balance;
    Money spent;
    Money opening;
    Quantity points;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < int(std::size(Columns)); ++c)
            DBGridEh9->setItem(r, c, new QTableWidgetItem(shownValue(rows[r], Columns[c])));
        balance = balance + Money::fromVariant(rows[r].value(QStringLiteral("czje")));
        spent = spent + Money::fromVariant(rows[r].value(QStringLiteral("xfze")));
        opening = opening + Money::fromVariant(rows[r].value(QStringLiteral("kcsje")));
        points = points + Quantity::fromVariant(rows[r].value(QStringLiteral("dqjf")));
    }
    if (!rows.isEmpty()) DBGridEh9->selectRow(0);
    footer->setText(QStringLiteral("总计人数 %1    卡内余额 %2    可用积分 %3    累计消费额 %4    期初金额 %5")
                        .arg(rows.size())
                        .arg(balance.toString(), points.toString(), spent.toString(), opening.toString()));
}

int TFhygl::RowCount() const
{
    return int(m_rows.size());
}

std::optional<QSqlRecord> TFhygl::currentRecord() const
{
    const int row = DBGridEh9->currentRow();
    if (row < 0 || row >= m_rows.size()) return std::nullopt;
    return m_rows.at(row);
}

QString TFhygl::CurrentMemberId() const
{
    const std::optional<QSqlRecord> r = currentRecord();
    return r ? r->value(QStringLiteral("Id")).toString().trimmed() : QString();
}

bool TFhygl::Locate(const char* field, const QString& value)
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].value(QString::fromLatin1(field)).toString().trimmed() == value) {
            DBGridEh9->selectRow(r);
            DBGridEh9->setCurrentCell(r, 0);
            return true;
        }
    return false;
}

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
            TFdm::AskOrTell(refusal, 0);
            return;
        }
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    if (!TFdm::AskOrTell(QStringLiteral("真的要删除吗？"), 1)) return;
    const QString refusal = DeleteMember(m_host.fdm, id);
    if (!refusal.isEmpty()) TFdm::AskOrTell(refusal, 0);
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

void TFhygl::RzBitBtn7Click()
{
    const QString newNumber = RunModalFor<TFhykgh>(&TFhykgh::NewCardNumber, m_host, this);
    if (newNumber.isEmpty()) return;
    Search();
    Locate("hybh", newNumber);
}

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
    RunModal<TFhyqx>(m_host, this);
    ShowAll();
}

void TFhygl::N11Click()
{
    RunModal<TFcjjf>(m_host, this);
    Search();
}

void TFhygl::IC1Click()
{
    RunModal<TFICsz>(m_host.fdm.Ini(), this);
}

void TFhygl::N12Click()
{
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
        TFdm::AskOrTell(QStringLiteral("该客户还没有充值信息！"), 0);
        return;
    }
    if (!m_host.slips) return;
    if (latest->withdrawal())
        TFDMRep::ShowResult(m_host.slips->PrintWithdrawSlip(latest->number,
                                                            latest->created.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                                            (-latest->credited).toString(), QString(), QString(), id),
                            this);
    else
        TFDMRep::ShowResult(m_host.slips->PrintTopUpSlip(latest->number, id, QString(), QStringLiteral("充值单补打")), this);
}
