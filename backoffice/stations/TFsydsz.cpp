/*
 * Builds the station window, with the list of stations beside five tabs of settings, and saves one
 * tab at a time. The tabs come from tables: buildTabs() makes one control per column and keeps it
 * in m_controls under the column's name. ShowStationSettings() fills the controls and SaveTab()
 * reads them back by that same name. Row i of the grid is m_stations[i], and Reload() renews both
 * together. Adding, changing, deleting and saving end in Reload(), so the window shows what the
 * database holds afterwards.
 */
#include "TFsydsz.h"
#include "login/OperatorRights.h"
#include "app/TextLimits.h"
#include "dialogs/AskOrTell.h"
#include "catalogue/FormSupport.h"
#include "TFsydxx.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "settings/BackOfficeDesk.h"
#include "slips/TemplateEditor.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// One editing control of a tab: the column, the control's name and its caption.
struct ControlDef {
    // The key into m_controls. It must match the name in StationTabColumns() exactly, case
    // included, or the control is neither filled nor saved.
    const char* column;
    const char* name;
    // Becomes the text of a check box itself; for the other kinds it goes into a label in front of
    // the control.
    const char* caption;
};

// One page of the window; the order of its controls is the order on screen and need not follow the
// order in the service.
struct TabDef {
    StationTab tab;
    const char* title;
    QList<ControlDef> controls;
};

// Tabs appear in the order given here. Each column of StationTabColumns() needs a row in its tab:
// SaveTab() sends nothing for a column without a control, and the service would then write off,
// empty or one copy over the stored value.
const QList<TabDef>& tabDefs()
{
    static const QList<TabDef> tabs{
        {StationTab::Common,
         "公共参数",
         {{"sy_fp", "RzCheckBox1", "该站点可发牌"},
          {"sy_jb", "RzCheckBox2", "该站点可交接班"},
          {"sy_rj", "RzCheckBox6", "该站点可进行日结"},
          {"sy_csh", "RzCheckBox7", "该站点可进行初始化"},
          {"sy_bf", "RzCheckBox8", "该站点可进行数据备份"},
          {"sy_IC", "RzCheckBox21", "启用IC卡管理"}}},
        {StationTab::Receipt,
         "收费打印机设置",
         {{"sy_dyj", "RzCheckBox9", "启用打印机"},
          {"sy_dyjmc", "RzComboBox1", "打印机选择："},
          {"sy_Paper", "RzComboBox2", "打印机幅面："},
          {"Sy_fs", "RzSpinEdit1", "打印份数："},
          {"Sy_bt1", "RzEdit1", "小票标题一："},
          {"Sy_bt2", "RzEdit2", "小票标题二："},
          {"Sy_wz1", "RzEdit3", "小票尾注一："},
          {"Sy_wz2", "RzEdit4", "小票尾注二："},
          {"sy_Box", "RzCheckBox10", "打印小票的同时打开钱箱"},
          {"NoPrint", "RzCheckBox11", "预览后打印账单"}}},
        {StationTab::ShoeSlip,
         "取鞋单打印设置",
         {{"NoShoe_Print", "RzCheckBox12", "预览后打印"},
          {"Shoe_bt1", "RzEdit5", "取鞋单标题一："},
          {"Shoe_bt2", "RzEdit6", "取鞋单标题二："},
          {"Shoe_wz1", "RzEdit7", "取鞋单尾注一："},
          {"Shoe_wz2", "RzEdit8", "取鞋单尾注二："}}},
        {StationTab::Cashier,
         "前台收银",
         {{"sy_xdh", "RzCheckBox3", "必须输入下单号"},
          {"sy_jsgh", "RzCheckBox4", "必须输入技师工号"},
          {"sy_fwgh", "RzCheckBox5", "必须输入服务员工号"},
          {"sy_fpqr", "RzCheckBox13", "发牌不需要确认"},
          {"Sy_Jz_lb", "RzCheckBox22", "显示消费类别"}}},
        {StationTab::Rooms,
         "客房管理",
         {{"sy_Bfdh", "RzCheckBox14", "开房必须输入单号"},
          {"sy_Bfgh", "RzCheckBox15", "开房必须输入服务员"},
          {"sy_Bfkh", "RzCheckBox16", "开房需要验证客户信息"},
          {"Sy_BF_Fee", "RzCheckBox18", "开房可自定义计费模式"},
          {"Sy_BF_CS", "RzCheckBox19", "客房超时提醒"},
          {"Sy_BF_YD", "RzCheckBox20", "客房预订到期提醒"},
          {"KF_dyjmc", "RzComboBox3", "打印机选择："},
          {"KF_Paper", "RzComboBox4", "幅面："},
          {"KF_fs", "RzSpinEdit2", "份数："},
          {"KF_bt1", "RzEdit9", "开房单标题一："},
          {"KF_bt2", "RzEdit10", "开房单标题二："},
          {"KF_wz1", "RzEdit11", "开房单尾注一："},
          {"KF_wz2", "RzEdit12", "开房单尾注二："},
          {"BF_Print", "RzCheckBox17", "预览后打印"}}},
    };
    return tabs;
}

// A flat button that opens a print template; the tab says on which page it is placed, below that
// page's settings.
struct LinkDef {
    DesignerLink link;
    StationTab tab;
    const char* name;
    const char* caption;
};
const LinkDef Links[] = {
    {DesignerLink::Receipt, StationTab::Receipt, "RzURLLabel1", "结账单打印格式设计"},
    {DesignerLink::Unsettled, StationTab::Receipt, "RzURLLabel3", "未结单打印格式设计"},
    {DesignerLink::ShoeSlip, StationTab::ShoeSlip, "RzURLLabel2", "取鞋单打印格式设计"},
    {DesignerLink::ShoeMatching, StationTab::ShoeSlip, "RzURLLabel5", "对鞋单打印格式设计"},
    {DesignerLink::RoomSlip, StationTab::Rooms, "RzURLLabel4", "打印格式设计"},
};

// These texts are stored in Syd as they stand, looked up again by findText() and passed to
// DesignerTemplateName(). After a change here, stations saved with the old text would show no
// paper.
const QStringList Papers{QStringLiteral("58"), QStringLiteral("76"), QStringLiteral("80"), QStringLiteral("其它")};

// Enter on the receipt tab walks printer, paper, copies, titles and footers; in the last
// field it saves the tab.
class EnterWalk : public QObject {
public:
    // Installs itself on each widget of the order, so none may be null. It belongs to the given
    // parent, while the widgets and the save button are only pointed to.
    EnterWalk(QList<QWidget*> order, QPushButton* save, QObject* parent)
        : QObject(parent), m_order(std::move(order)), m_save(save)
    {
        for (QWidget* w : m_order) w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter;
        // both count.
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        const int at = int(m_order.indexOf(static_cast<QWidget*>(watched)));
        if (at < 0) return false;
        // With the seven receipt fields, Enter in the copies box (index 2) goes to the first title
        // (index 3), and in the second footer (index 6) it clicks save. An operator without the
        // right has that button disabled, so there Enter does nothing.
        if (at + 1 < m_order.size()) m_order[at + 1]->setFocus();
        else if (m_save->isEnabled()) m_save->click();
        // Swallows the key in either case; otherwise QDialog would take Enter as a press of its
        // default button.
        return true;
    }

private:
    QList<QWidget*> m_order;
    QPushButton* m_save;
};

}  // namespace

TFsydsz::TFsydsz(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("Fsydsz"));
    setWindowTitle(QStringLiteral("收银点设置"));
    setWindowState(Qt::WindowMaximized);
    // Read once, before the first Reload() needs it; UsePrinters() can replace the list later.
    m_printers = QPrinterInfo::availablePrinterNames();
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("收银点设置"), this);
    title->setObjectName(QStringLiteral("labtitle"));
    layout->addWidget(title);
    auto* body = new QHBoxLayout;
    DBGridEh2 = new QTableWidget(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setColumnCount(2);
    DBGridEh2->setHorizontalHeaderLabels({QStringLiteral("收银点名称"), QStringLiteral("系统默认")});
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh2->verticalHeader()->hide();
    body->addWidget(DBGridEh2, 1);
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    body->addWidget(RzPageControl1, 3);
    layout->addLayout(body, 1);
    // Must come before the rights are applied and before Reload(), since it fills m_saveButtons
    // and m_controls.
    buildTabs();

    auto* buttons = new QHBoxLayout;
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "添加");
    RzBitBtn6 = MakeButton(this, "RzBitBtn6", "修改");
    RzBitBtn9 = MakeButton(this, "RzBitBtn9", "删除");
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "刷新");
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", "退出");
    for (QPushButton* b : {RzBitBtn2, RzBitBtn6, RzBitBtn9, RzBitBtn1, RzBitBtn4}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // Without the right sydsz the window can still be looked at. StationService checks the same
    // right again at each change, so the buttons are only the visible half of the rule.
    const bool may = desk.login.OperatorRights.sydsz;
    for (QPushButton* b : {RzBitBtn2, RzBitBtn6, RzBitBtn9}) b->setEnabled(may);
    for (QPushButton* b : m_saveButtons) b->setEnabled(may);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFsydsz::RzBitBtn2Click);
    connect(RzBitBtn6, &QPushButton::clicked, this, &TFsydsz::RzBitBtn6Click);
    connect(RzBitBtn9, &QPushButton::clicked, this, &TFsydsz::RzBitBtn9Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { Reload(); });
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    // Moving to another station overwrites the controls of all tabs with its stored settings,
    // including edits not yet saved.
    connect(DBGridEh2, &QTableWidget::currentCellChanged, this, [this] { ShowStationSettings(); });
    // Goes through the button so that a double click obeys the same right as a press on 修改.
    connect(DBGridEh2, &QTableWidget::cellDoubleClicked, this, [this] {
        if (RzBitBtn6->isEnabled()) RzBitBtn6->click();
    });
    Reload();
    RzPageControl1->setCurrentIndex(0);
}

// Turns the tables into pages. The kind of control follows from the column name alone, tested from
// special to general: copies, flag, paper, printer, and a text box for what remains.
void TFsydsz::buildTabs()
{
    for (const TabDef& def : tabDefs()) {
        auto* page = new QWidget(RzPageControl1);
        auto* grid = new QGridLayout(page);
        int row = 0;
        for (const ControlDef& c : def.controls) {
            const QString column = QString::fromLatin1(c.column);
            const QString caption = QString::fromUtf8(c.caption);
            QWidget* control = nullptr;
            if (IsStationCopies(column)) {
                auto* spin = new QSpinBox(page);
                // The lower end matches the service, which turns anything below 1 into 1. A stored
                // count above 99 is shown as 99, and saving the tab writes that.
                spin->setRange(1, 99);
                control = spin;
            } else if (IsStationFlag(column)) {
                control = new QCheckBox(caption, page);
            } else if (column == u"sy_Paper" || column == u"KF_Paper") {
                auto* combo = new QComboBox(page);
                combo->addItems(Papers);
                control = combo;
            } else if (column.endsWith(u"dyjmc")) {
                // Left empty here, because the entries depend on the station shown; fillPrinters()
                // supplies them.
                control = new QComboBox(page);
            } else {
                control = new QLineEdit(page);
                LimitToColumn(control, "Syd", c.column);
            }
            control->setObjectName(QLatin1String(c.name));
            if (IsStationFlag(column)) {
                // A check box carries its own caption and spans both columns; the others share the
                // row with their label.
                grid->addWidget(control, row++, 0, 1, 2);
            } else {
                grid->addWidget(new QLabel(caption, page), row, 0);
                grid->addWidget(control, row++, 1);
            }
            m_controls.insert(column, control);
        }
        for (const LinkDef& link : Links) {
            if (link.tab != def.tab) continue;
            QPushButton* b = MakeButton(page, link.name, link.caption);
            b->setFlat(true);
            grid->addWidget(b, row++, 0, 1, 2);
            m_links.insert(int(link.link), b);
            // Captured by value, as the click comes long after this loop has ended. The save
            // button below does the same with its tab.
            const DesignerLink which = link.link;
            connect(b, &QPushButton::clicked, this, [this, which] { OpenDesigner(which); });
        }
        QPushButton* save = MakeButton(page, "RzBitBtnSave", "保存以上配置参数");
        // The number is the enum value plus one: Common is 0 and gives RzBitBtnSave1, Rooms is 4
        // and gives RzBitBtnSave5. Reordering the enum would rename the buttons.
        save->setObjectName(QStringLiteral("RzBitBtnSave%1").arg(int(def.tab) + 1));
        grid->addWidget(save, row++, 0, 1, 2);
        // By now row is the first unused one; giving it the stretch keeps the controls together at
        // the top.
        grid->setRowStretch(row, 1);
        m_saveButtons.insert(int(def.tab), save);
        const StationTab tab = def.tab;
        connect(save, &QPushButton::clicked, this, [this, tab] { SaveTab(tab); });
        RzPageControl1->addTab(page, QString::fromUtf8(def.title));
    }
    // Built after all pages because it looks the controls up by column. A misspelt name would give
    // a null pointer, which EnterWalk would then use.
    QList<QWidget*> walk;
    for (const char* column : {"sy_dyjmc", "sy_Paper", "Sy_fs", "Sy_bt1", "Sy_bt2", "Sy_wz1", "Sy_wz2"})
        walk << m_controls.value(QLatin1String(column));
    new EnterWalk(walk, m_saveButtons.value(int(StationTab::Receipt)), this);
}

void TFsydsz::fillPrinters(QComboBox* combo, const QString& stored)
{
    // A station's printer is only what was chosen for it: none stays none (the first entry), and
    // the stored one stays shown even when this machine does not have it, so that saving a tab
    // never puts one of the back office's printers in its place.
    combo->clear();
    // The empty entry at index 0 stands for "no printer"; an empty stored name finds it below.
    combo->addItem(QString());
    combo->addItems(m_printers);
    // With printers A and B and a stored C the box holds empty, A, B, C and shows index 3. The
    // stored name is thus found in each case, and findText() does not come back with -1.
    if (!stored.isEmpty() && !m_printers.contains(stored)) combo->addItem(stored);
    combo->setCurrentIndex(combo->findText(stored));
}

void TFsydsz::UsePrinters(const QStringList& printers)
{
    m_printers = printers;
    // The boxes are refilled from the stored settings, so unsaved edits in the tabs are replaced
    // along with the printer lists.
    ShowStationSettings();
}

void TFsydsz::Reload(const QString& code)
{
    // The copy is needed: RzBitBtn6Click() passes a reference into m_stations, which the next line
    // replaces. CurrentCode() also has to run before that, as it maps the grid row through the old
    // list.
    const QString keep = code.isEmpty() ? CurrentCode() : code;
    m_stations = StationService(m_desk.fdm, m_desk.login).Stations();
    // Setting rows and the current cell would emit currentCellChanged and load settings in the
    // middle of the rebuild. With the signals blocked they are loaded once, by the explicit call
    // at the end.
    const QSignalBlocker block(DBGridEh2);
    DBGridEh2->setRowCount(int(m_stations.size()));
    // The first row is the fallback when the wanted code is no longer listed, for instance after a
    // delete; an empty list has no current row.
    int current = m_stations.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_stations.size(); ++i) {
        auto* name = new QTableWidgetItem(m_stations[i].Name);
        // Marks the station this program is logged in at.
        if (m_stations[i].Code == m_desk.login.StationCode) name->setBackground(Qt::yellow);
        DBGridEh2->setItem(i, 0, name);
        DBGridEh2->setItem(i, 1, new QTableWidgetItem(m_stations[i].IsDefault ? QStringLiteral("是") : QStringLiteral("否")));
        if (m_stations[i].Code == keep) current = i;
    }
    DBGridEh2->setCurrentCell(current, 0);
    ShowStationSettings();
}

QString TFsydsz::CurrentCode() const
{
    const int row = DBGridEh2->currentRow();
    // The grid gives -1 without a current row. An empty code is the agreed sign for "no station"
    // among the methods here.
    return row >= 0 && row < m_stations.size() ? m_stations[row].Code : QString();
}

// Gives -1 when the login's station is not in the list.
int TFsydsz::OwnStationRow() const
{
    for (int i = 0; i < m_stations.size(); ++i)
        if (m_stations[i].Code == m_desk.login.StationCode) return i;
    return -1;
}

void TFsydsz::ShowStationSettings()
{
    const QString code = CurrentCode();
    // With no station, or one that no longer exists, the map is empty and each control falls back
    // to off, blank or one copy, so nothing of the previous station remains on screen.
    const QVariantMap values = code.isEmpty() ? QVariantMap{} : StationService(m_desk.fdm, m_desk.login).Settings(code);
    for (auto it = m_controls.begin(); it != m_controls.end(); ++it) {
        const QVariant v = values.value(it.key());
        if (auto* check = qobject_cast<QCheckBox*>(it.value())) check->setChecked(v.toBool());
        else if (auto* spin = qobject_cast<QSpinBox*>(it.value())) spin->setValue(v.isValid() ? v.toInt() : 1);
        else if (auto* edit = qobject_cast<QLineEdit*>(it.value())) edit->setText(v.toString());
        else if (auto* combo = qobject_cast<QComboBox*>(it.value())) {
            // The printer box is rebuilt around the stored name. The paper list is fixed, so a
            // stored text outside it gives index -1 and a blank box.
            if (it.key().endsWith(u"dyjmc")) fillPrinters(combo, v.toString());
            else combo->setCurrentIndex(combo->findText(v.toString()));
        }
    }
}

void TFsydsz::SaveTab(StationTab tab)
{
    const QString code = CurrentCode();
    if (code.isEmpty()) {
        TFWxts::ShowTip(QStringLiteral("没有可操作的信息！"), this);
        return;
    }
    QVariantMap values;
    // Only this tab's columns are collected, so edits on other tabs are not written. The Reload()
    // at the end puts their stored values back on screen.
    for (const QString& column : StationTabColumns(tab)) {
        QWidget* control = m_controls.value(column);
        if (auto* check = qobject_cast<QCheckBox*>(control)) values[column] = check->isChecked();
        else if (auto* spin = qobject_cast<QSpinBox*>(control)) values[column] = spin->value();
        else if (auto* edit = qobject_cast<QLineEdit*>(control)) values[column] = edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(control)) values[column] = combo->currentText();
    }
    const SettingsResult result = StationService(m_desk.fdm, m_desk.login).SaveTab(code, tab, values);
    // Shown for success, refusal and failure alike; the service chooses the text.
    TFWxts::ShowTip(result.message, this);
    Reload(code);
}

void TFsydsz::OpenDesigner(DesignerLink link)
{
    // The room slip has its own paper box; the other links use the receipt's, though the shoe
    // templates do not depend on it. The paper is what the box shows now, saved or not.
    const char* paperColumn = link == DesignerLink::RoomSlip ? "KF_Paper" : "sy_Paper";
    const auto* paper = qobject_cast<QComboBox*>(m_controls.value(QLatin1String(paperColumn)));
    TFxtyzm ask(m_desk, this);
    ask.exec();
    // The designer opens only after the code dialog has granted it; closing that dialog without a
    // grant ends here quietly.
    if (!ask.Granted()) return;
    DesignTemplate(m_desk.fdm.ExeDir, DesignerTemplateName(link, paper->currentText()), this);
}

void TFsydsz::RzBitBtn2Click()
{
    // Empty code and name open the detail dialog for a new station. If SavedCode is still empty
    // afterwards, Reload() stays on the current row; otherwise it moves to the new one.
    TFsydxx detail(m_desk, QString(), QString(), this);
    detail.exec();
    Reload(detail.SavedCode);
}

void TFsydsz::RzBitBtn6Click()
{
    const int row = DBGridEh2->currentRow();
    if (row < 0 || row >= m_stations.size()) {
        TFWxts::ShowTip(QStringLiteral("没有可操作的信息！"), this);
        return;
    }
    TFsydxx detail(m_desk, m_stations[row].Code, m_stations[row].Name, this);
    detail.exec();
    // Reloaded even if the dialog was closed without saving, which also picks up changes made
    // elsewhere.
    Reload(m_stations[row].Code);
}

void TFsydsz::RzBitBtn9Click()
{
    const int row = DBGridEh2->currentRow();
    if (row < 0 || row >= m_stations.size()) {
        TFWxts::ShowTip(QStringLiteral("没有可操作的信息！"), this);
        return;
    }
    // Tested before the question so that the user is not asked about a delete that would be
    // refused. The service repeats the test on the stored row.
    if (m_stations[row].IsDefault) {
        TFWxts::ShowTip(QStringLiteral("系统默认不能删除！"), this);
        return;
    }
    if (!AskOrTell(QStringLiteral("删除此收银点可能会造成部分数据的丢失,系统建议使用禁用功能,真的要删除吗？"), 1))
        return;
    StationService(m_desk.fdm, m_desk.login).Delete(m_stations[row].Code);  // a failure shows in the list
    // After a delete the old code is not found and the first row becomes current; after a failure
    // the station is still listed and stays selected.
    Reload();
}
