/*
 * Builds the cashier's main window and brings it to life in two steps. FormCreate, run by the
 * constructor, starts the station messenger and then makes the menus, the tag and room pages, the
 * status panes, the warning panel and the timers. FormShow, run by the first show event, reads the
 * station's record, hands its settings to the boards and applies the operator's rights to the
 * commands. Some widgets are reached by object name through Button and MenuItem, so those names
 * must stay in step with the code that looks them up. Closing the window asks the operator first.
 */
#include "TFmain.h"
#include "app/RunModal.h"
#include "login/StationRecord.h"
#include "boards/BoardEntry.h"
#include "boards/RoomBoard.h"
#include "boards/TagBoard.h"
#include "commands/CommandGate.h"
#include "commands/WarningPanel.h"
#include "data/Fdm.h"
#include "devices/CashDrawer.h"
#include "devices/MemberCardReader.h"
#include "devices/Wristband.h"
#include "slips/PdmRep.h"
#include "dialogs/TFWxts.h"
#include "messages/StationAddress.h"
#include "messages/StationMessage.h"
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

// Null while there is no main window. The constructor does not set it; the destructor clears it.
TFmain* Fmain = nullptr;

TFmain::TFmain(TFdm& fdm, StationEndpoints endpoints, QWidget* parent)
    : QMainWindow(parent),
      m_fdm(fdm),
      m_printerPort(std::make_shared<SystemRawPrinterPort>()),
      m_wristband(AbsentWristbandLibrary())
{
    setObjectName(QStringLiteral("Fmain"));
    setWindowTitle(QStringLiteral("洗浴前台收银"));
    FormCreate(std::move(endpoints));
}

TFmain::~TFmain()
{
    // Cleared only when it points to this window, so destroying another TFmain does not wipe a
    // pointer that is still good.
    if (Fmain == this) Fmain = nullptr;
}

QString TFmain::CurrentTagKind() const
{
    return HandTagBoard->CurrentKind();
}

// The order counts: the panes must exist before a messenger failure can be shown, and both pages
// before ConnectBoards uses the boards and the tab widget.
void TFmain::FormCreate(StationEndpoints endpoints)
{
    VersionText = QStringLiteral(" V4.8");
    // An address given by the caller wins; only an empty one is looked up.
    if (endpoints.LocalIp.isEmpty()) endpoints.LocalIp = LocalIpAddress();
    m_messenger = new StationMessenger(endpoints, this);
    // Read back from the messenger rather than from endpoints, so that the window and the
    // messenger hold the same values.
    LocalIp = m_messenger->LocalIp();
    NetAddress = m_messenger->NetAddress();
    // The message names tags and no rooms, so the tags are refreshed by their codes while the room
    // board is built anew.
    connect(m_messenger, &StationMessenger::TagsChanged, this, [this](const QString& codes) {
        RefreshTags(codes);
        BuildRoomBoard(-1);
    });
    connect(m_messenger, &StationMessenger::TagsInCheckout, this, &TFmain::MarkBusyElsewhere);
    connect(m_messenger, &StationMessenger::SiteRestored, this, &TFmain::ReadTheRestoredSite);
    // Listening starts before the login, so a station at its login screen already answers.
    const bool listening = m_messenger->Listen();
    if (!listening) qWarning("station messages: %s", qPrintable(m_messenger->ErrorText()));

    BuildMenus();
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    TabSheet1 = BuildTagPage();
    TabSheet2 = BuildRoomPage();
    RzPageControl1->addTab(TabSheet1, QStringLiteral("手牌管理[F4]"));
    RzPageControl1->addTab(TabSheet2, QStringLiteral("客房管理"));
    setCentralWidget(RzPageControl1);
    BuildStatusPanes();
    // The failure is known since Listen, but RzStatusPane5 exists only once BuildStatusPanes has
    // run.
    if (!listening) ShowStationMessageFailure(endpoints.ListenPort);
    // Connected after both pages are added: QTabWidget reports a change of page when it gets its
    // first tab, and RzPageControl1Change should not run while the window is half built.
    ConnectBoards();

    pantip = new WarningPanel(m_fdm.Ini(), m_watcher, this);
    // Unless the operator put it elsewhere, the warning sits in the page tabs' row beside the tabs,
    // over no tag and no room.
    pantip->FreeSpot = [this] {
        // The spot is worked out in the tab bar's coordinates and mapped to the window's. With a
        // tab bar 30 high and a panel 20 high, the panel starts 5 below the bar's top edge. Its
        // left edge is 8 past the end of the tabs, but not less than DefaultLeft.
        const QTabBar* tabs = RzPageControl1->tabBar();
        const QPoint besideTabs = tabs->mapTo(this, QPoint(tabs->width(), (tabs->height() - pantip->height()) / 2));
        return QPoint(std::max(besideTabs.x() + 8, int(WarningPanel::DefaultLeft)), besideTabs.y());
    };
    labtip = pantip->labtip;
    PopupMenu3 = pantip->PopupMenu3;

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    // Setting the interval of one second does not start a timer; each needs its own start call.
    for (QTimer* timer : {Timer1, Timer2, Timer3}) timer->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFmain::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TFmain::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TFmain::Timer3Timer);
    // Timer1 starts with FormShow; Timer2 switches Timer3 by the reminders it finds.
    Timer2->start();
    Timer3->start();
    ConnectCommands();
    InstallKeyMap();
    // The cashier's window takes the whole screen the station has, whatever its size.
    setWindowState(windowState() | Qt::WindowMaximized);
}

QPushButton* TFmain::AddButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Without a focus policy of its own, a clicked button leaves the keyboard focus where it was,
    // for instance in RzEdit1, where FormShow puts it.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void TFmain::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto menu = [bar](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        // The menu and the action that opens it share one name. MenuItem still finds the right
        // object, because it searches for actions only.
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    // Works for a menu and for the menu bar alike, since both are widgets that take actions; on
    // the bar the action becomes an entry without a submenu. The owner is also the parent, which
    // frees the action and lets MenuItem find it.
    auto item = [](QWidget* owner, const char* name, const QString& caption) {
        QAction* a = new QAction(caption, owner);
        a->setObjectName(QLatin1String(name));
        owner->addAction(a);
        return a;
    };

    QMenu* desk = menu("N9", QStringLiteral("前台管理"));
    item(desk, "N19", QStringLiteral("交班历史"));
    item(desk, "N20", QStringLiteral("营业日结"));
    connect(item(desk, "N30", QStringLiteral("系统锁屏")), &QAction::triggered, this, &TFmain::N30Click);
    item(desk, "N22", QStringLiteral("账单处理"));
    item(bar, "N33", QStringLiteral("手牌管理"));
    item(bar, "N34", QStringLiteral("客房管理"));
    QMenu* reports = menu("N8", QStringLiteral("查询报表"));
    item(reports, "N23", QStringLiteral("已结账单查询"));
    item(reports, "N24", QStringLiteral("服务提成查询"));
    item(reports, "N25", QStringLiteral("销售明细查询"));
    item(reports, "N26", QStringLiteral("付款方式明细"));
    item(reports, "N11", QStringLiteral("交班历史查询"));
    item(reports, "N15", QStringLiteral("客房开房历史"));
    item(reports, "N16", QStringLiteral("会员排行统计"));
    item(reports, "N18", QStringLiteral("项目排行统计"));
    item(reports, "N27", QStringLiteral("项目分类统计"));
    item(bar, "N7", QStringLiteral("库房管理"));
    QMenu* settings = menu("N1", QStringLiteral("系统设置"));
    connect(item(settings, "N10", QStringLiteral("系统输入法设置")), &QAction::triggered, this, &TFmain::N10Click);
    connect(item(settings, "N3", QStringLiteral("修改操作员密码")), &QAction::triggered, this, &TFmain::N3Click);
    connect(item(settings, "N6", QStringLiteral("服务器配置参数")), &QAction::triggered, this, &TFmain::N6Click);
    connect(item(settings, "N12", QStringLiteral("本机所在区域")), &QAction::triggered, this, &TFmain::N12Click);
    connect(item(settings, "N13", QStringLiteral("本机所在收银点")), &QAction::triggered, this, &TFmain::N13Click);
    IC1 = item(settings, "IC1", QStringLiteral("前台IC卡设置"));
    // Hidden until ReadStation finds that the station has an IC card reader.
    IC1->setVisible(false);
    connect(IC1, &QAction::triggered, this, &TFmain::IC1Click);
    connect(item(settings, "N32", QStringLiteral("本机打印机设置")), &QAction::triggered, this, &TFmain::N32Click);
    QMenu* help = menu("N2", QStringLiteral("帮助"));
    N4 = item(help, "N4", QStringLiteral("公司主页"));
    N5 = item(help, "N5", QStringLiteral("关于我们"));
}

QWidget* TFmain::BuildTagPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet1"));
    HandTagBoard = new TagBoard(m_fdm, page);
    HandTagBoard->setObjectName(QStringLiteral("TagBoard"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(HandTagBoard);

    // These are second pointers to widgets the tag board holds, not copies. They must not be
    // deleted through this class, and they would have to be taken again if the board were ever
    // replaced.
    tabc = HandTagBoard->tabc;
    RzBitBtn25 = HandTagBoard->RzBitBtn25;
    RzBitBtn24 = HandTagBoard->RzBitBtn24;
    RzBitBtn19 = HandTagBoard->RzBitBtn19;
    RzBitBtn16 = HandTagBoard->RzBitBtn16;
    RzEdit1 = HandTagBoard->RzEdit1;
    ScrollBox1 = HandTagBoard->ScrollBox1;
    RzSizePanel1 = HandTagBoard->RzSizePanel1;
    DBGridEh1 = HandTagBoard->DBGridEh1;
    labkf = HandTagBoard->labkf;

    // The commands stand in the side panel, above the list of tags in use.
    auto* commands = new QGridLayout;
    const QList<std::pair<const char*, QString>> captions{
        {"RzBitBtn1", QStringLiteral("发牌/加单[+]")},  {"RzBitBtn11", QStringLiteral("联合发牌[.]")},
        {"RzBitBtn3", QStringLiteral("结账[*]")},       {"RzBitBtn4", QStringLiteral("合并手牌[\\]")},
        {"RzBitBtn2", QStringLiteral("拆分手牌[~]")},   {"RzBitBtn5", QStringLiteral("换牌[/]")},
        {"RzBitBtn6", QStringLiteral("退牌[F6]")},      {"RzBitBtn14", QStringLiteral("锁定/解锁F7")},
        {"RzBitBtn13", QStringLiteral("读牌F3")},       {"RzBitBtn8", QStringLiteral("消费查询[F8]")},
        {"RzBitBtn9", QStringLiteral("账单处理[F9]")},  {"RzBitBtn10", QStringLiteral("交班管理")},
        {"RzBitBtn7", QStringLiteral("外卖管理[F12]")}, {"RzBitBtn12", QStringLiteral("未结打印[F10]")},
        {"RzBitBtn15", QStringLiteral("会员管理[F11]")}, {"RzBitBtn17", QStringLiteral("开钱箱[Del]")},
        {"RzBitBtn18", QStringLiteral("提醒")}};
    // Two buttons to a row: index 5 goes to row 2, column 1. Adding or moving an entry shifts the
    // ones after it, but nothing depends on the position, since the buttons are looked up by name.
    for (int i = 0; i < captions.size(); ++i)
        commands->addWidget(AddButton(RzSizePanel1, captions[i].first, captions[i].second), i / 2, i % 2);
    RzMenuButton2 = AddButton(RzSizePanel1, "RzMenuButton2", QStringLiteral("其它功能"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addAction(QStringLiteral("打印对鞋单"))->setObjectName(QStringLiteral("MenuItem1"));
    PopupMenu2->addAction(QStringLiteral("会员充值"))->setObjectName(QStringLiteral("MenuItem3"));
    PopupMenu2->addAction(QStringLiteral("会员发卡"))->setObjectName(QStringLiteral("MenuItem4"));
    RzMenuButton2->setMenu(PopupMenu2);
    // Takes the next free cell: with 17 captions the last button stands in row 8, column 0, and
    // this one in row 8, column 1.
    commands->addWidget(RzMenuButton2, int(captions.size() / 2), int(captions.size() % 2));
    // The buttons are children of the side panel, but they are laid out only if its layout is a
    // box layout; the cast gives nullptr for another kind. Index 0 puts them above what the panel
    // already holds.
    if (auto* side = qobject_cast<QBoxLayout*>(RzSizePanel1->layout())) side->insertLayout(0, commands);

    // Looked up only now, because the search needs the buttons in the window's object tree. A name
    // changed in the captions but not here would leave a null pointer, and ApplyRights uses these
    // pointers without a test.
    RzBitBtn1 = Button(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = Button(QStringLiteral("RzBitBtn2"));
    RzBitBtn3 = Button(QStringLiteral("RzBitBtn3"));
    RzBitBtn4 = Button(QStringLiteral("RzBitBtn4"));
    RzBitBtn5 = Button(QStringLiteral("RzBitBtn5"));
    RzBitBtn6 = Button(QStringLiteral("RzBitBtn6"));
    RzBitBtn8 = Button(QStringLiteral("RzBitBtn8"));
    RzBitBtn9 = Button(QStringLiteral("RzBitBtn9"));
    RzBitBtn10 = Button(QStringLiteral("RzBitBtn10"));
    RzBitBtn11 = Button(QStringLiteral("RzBitBtn11"));
    RzBitBtn13 = Button(QStringLiteral("RzBitBtn13"));
    return page;
}

// Puts the room commands in a column on the left and gives the rest of the width to the room
// board. The buttons get no members here; code that needs one asks Button for it by name, as
// ApplyRights does for RzBitBtn32.
QWidget* TFmain::BuildRoomPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* layout = new QHBoxLayout(page);
    auto* side = new QVBoxLayout;
    auto* commands = new QGridLayout;
    const QList<std::pair<const char*, QString>> captions{
        {"RzBitBtn26", QStringLiteral("登记/加单[+]")},  {"RzBitBtn27", QStringLiteral("取消开房[-]")},
        {"RzBitBtn28", QStringLiteral("客房买断[~ ]")},  {"RzBitBtn29", QStringLiteral("更换房间[/]")},
        {"RzBitBtn30", QStringLiteral("追加开台牌[\\]")}, {"RzBitBtn31", QStringLiteral("客房退房[.]")},
        {"RzBitBtn32", QStringLiteral("客房结账[*]")},   {"RzBitBtn33", QStringLiteral("打印开房单")},
        {"RzBitBtn35", QStringLiteral("房态管理")},      {"RzBitBtn36", QStringLiteral("开房历史记录")},
        {"RzBitBtn38", QStringLiteral("未结单打印")},    {"RzBitBtn40", QStringLiteral("押金管理")},
        {"RzBitBtn41", QStringLiteral("预订管理")},      {"RzBitBtn34", QStringLiteral("设置维修房")},
        {"RzBitBtn37", QStringLiteral("账单处理[F11]")}, {"RzBitBtn39", QStringLiteral("门锁管理")},
        {"RzBitBtn42", QStringLiteral("当前房台统计")},  {"RzBitBtn43", QStringLiteral("房间保洁情况")}};
    for (int i = 0; i < captions.size(); ++i)
        commands->addWidget(AddButton(page, captions[i].first, captions[i].second), i / 2, i % 2);
    side->addLayout(commands);
    // The stretch takes up the spare height, so the buttons stay together at the top.
    side->addStretch();
    layout->addLayout(side);

    GuestRoomBoard = new RoomBoard(m_fdm, page);
    GuestRoomBoard->setObjectName(QStringLiteral("RoomBoard"));
    layout->addWidget(GuestRoomBoard, 1);
    // As on the tag page, these point to widgets the room board holds.
    Butsyfj = GuestRoomBoard->Butsyfj;
    Butkxfj = GuestRoomBoard->Butkxfj;
    Butzyfj = GuestRoomBoard->Butzyfj;
    Butwxfj = GuestRoomBoard->Butwxfj;
    Butydfj = GuestRoomBoard->Butydfj;
    Butzffj = GuestRoomBoard->Butzffj;
    Buttsfj = GuestRoomBoard->Buttsfj;
    RzEdit2 = GuestRoomBoard->RzEdit2;
    ScrollBox2 = GuestRoomBoard->ScrollBox2;
    return page;
}

// The boards only signal what the operator asked for, and the window decides what to open. Both
// pages must have been built.
void TFmain::ConnectBoards()
{
    connect(HandTagBoard, &TagBoard::DirectIssueRequested, this, &TFmain::DirectIssue);
    connect(HandTagBoard, &TagBoard::IssueDialogRequested, this, &TFmain::OpenIssueDialog);
    connect(HandTagBoard, &TagBoard::OrderWindowRequested, this, &TFmain::OpenOrderWindow);
    connect(GuestRoomBoard, &RoomBoard::RoomOrderRequested, this, &TFmain::OpenRoomOrder);
    connect(GuestRoomBoard, &RoomBoard::RoomOpeningRequested, this, &TFmain::OpenRoomOpening);
    connect(RzPageControl1, &QTabWidget::currentChanged, this, &TFmain::RzPageControl1Change);
}

void TFmain::BuildStatusPanes()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("RzStatusBar1"));
    auto pane = [bar](const char* name) {
        auto* label = new QLabel(bar);
        label->setObjectName(QLatin1String(name));
        // Equal stretch gives the five panes the same share of the bar. They show, in order, the
        // server, the operator, a warning about a simulated card reader, the cashier point and a
        // failure of the station messages.
        bar->addWidget(label, 1);
        return label;
    };
    RzStatusPane1 = pane("RzStatusPane1");
    RzStatusPane2 = pane("RzStatusPane2");
    RzStatusPane3 = pane("RzStatusPane3");
    RzStatusPane4 = pane("RzStatusPane4");
    RzStatusPane5 = pane("RzStatusPane5");
}

// Searches the whole object tree below the window and gives nullptr for an unknown name. Names
// must be unique among the buttons, since only one match is returned.
QPushButton* TFmain::Button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

QAction* TFmain::MenuItem(const QString& name) const
{
    for (QAction* action : findChildren<QAction*>(name))
        if (action->objectName() == name) return action;
    return nullptr;
}

void TFmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events can come again after the window was hidden; the start-up work must run only
    // once.
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

// Expects OperatorCode and OperatorRights to be set before the window is first shown, since it
// displays the one and applies the other.
void TFmain::FormShow()
{
    IssueWithoutConfirm = false;
    RzStatusPane2->setText(QStringLiteral("当前操作员:") + OperatorCode);
    ShowServerPane();
    ShowCardReaderPane();
    // Must come before SetStation and ApplyRights: it fills StationFlags and IssueWithoutConfirm,
    // which those calls read.
    ReadStation();
    AreaCode = m_fdm.Ini().readString(QStringLiteral("syqx"), QStringLiteral("0000"), QStringLiteral("syqx"));
    HandTagBoard->SetStation(AreaCode, StationFlags.sy_fp, IssueWithoutConfirm);
    GuestRoomBoard->SetAreaCode(AreaCode);
    // Raised only after both boards have their area code and the tag board has its station
    // settings.
    m_stationRead = true;
    HandTagBoard->UpdateKindTabCaptions();
    ApplyRights();
    RzPageControl1->setCurrentWidget(TabSheet1);
    // Called outright, because choosing a page that is already current sends no change signal.
    BuildTagBoard(-1);
    Timer1->start();
    RzEdit1->setFocus();
}

void TFmain::ShowStationMessageFailure(quint16 port)
{
    // Said once, where it stays in sight: the station still works, its boards just miss the
    // other stations' changes until they are rebuilt.
    RzStatusPane5->setText(QStringLiteral("站点消息端口%1无法使用，其他收银点的变动不会自动刷新！").arg(port));
    // The pane names only the port; the messenger's own error text is there for whoever points at
    // it.
    RzStatusPane5->setToolTip(m_messenger->ErrorText());
    RzStatusPane5->setStyleSheet(QStringLiteral("color: red"));
}

void TFmain::ShowCardReaderPane()
{
    const bool simulated = ReaderIsSimulated(ReaderSettings::Read(m_fdm.Ini()));
    RzStatusPane3->setText(simulated ? SimulatedReaderText : QString());
    // Text and colour are both set in either case, so a second call after a change of reader
    // settings also takes an old warning away.
    RzStatusPane3->setStyleSheet(simulated ? QStringLiteral("color: red") : QString());
}

void TFmain::ShowServerPane()
{
    RzStatusPane1->setText(ServerPaneText(m_fdm.Ini()));
}

void TFmain::ReadStation()
{
    // The code comes from this machine's settings and selects the station's record, which then
    // supplies the flags, the reminders and the name.
    StationCode = StationCodeSetting(m_fdm.Ini());
    const StationRecord station = ReadStationRecordShowingError(m_fdm, StationCode, this);
    StationFlags = station.Flags;
    RemindWakeups = station.Flags.Sy_BF_CS;
    RemindBookings = station.Flags.Sy_BF_YD;
    StationHasIcReader = station.HasIcReader;
    IssueWithoutConfirm = station.IssueWithoutConfirm;
    IC1->setVisible(StationHasIcReader);
    RzStatusPane4->setText(QStringLiteral("收银点:") + station.Name);
}

void TFmain::ApplyRights()
{
    // Inside this class the member OperatorRights hides the type of the same name, so the type
    // needs the leading ::.
    const ::OperatorRights& r = OperatorRights;
    // Read-only rather than disabled: the field can still take the focus that FormShow gives it.
    RzEdit1->setReadOnly(!r.zjxf);
    RzBitBtn1->setEnabled(r.zjxf);
    RzBitBtn11->setEnabled(r.zjxf);
    RzBitBtn3->setEnabled(r.sfjz);
    // One right covers both checkouts, the one for tags and the one for rooms.
    Button(QStringLiteral("RzBitBtn32"))->setEnabled(r.sfjz);
    RzBitBtn4->setEnabled(r.hbsp);
    RzBitBtn2->setEnabled(r.cfsp);
    RzBitBtn5->setEnabled(r.spgh);
    RzBitBtn6->setEnabled(r.sptd);
    RzBitBtn8->setEnabled(r.xfcx);
    RzBitBtn9->setEnabled(r.AnyBillHandling());
    // Station and operator must both allow the handover: with sy_jb set and czy_jb clear the
    // button stays off.
    RzBitBtn10->setEnabled(StationFlags.sy_jb && r.czy_jb);
    // Depends on the device and not on a right: there is nothing to read with while the wristband
    // reader is off.
    RzBitBtn13->setEnabled(WristbandReaderOn);
    N4->setVisible(r.hy_fk);
    N5->setVisible(r.hy_cz);
    // The result is used without a test, so the object names given to the popup entries in
    // BuildTagPage must be kept.
    MenuItem(QStringLiteral("MenuItem3"))->setEnabled(r.hy_cz);
    MenuItem(QStringLiteral("MenuItem4"))->setEnabled(r.hy_fk);
}

bool TFmain::FormCloseQuery()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("系统提示"), QStringLiteral("真的要退出系统吗？"),
                    QMessageBox::Yes | QMessageBox::No, this);
    // Esc then Enter must not end the program by accident.
    box.setDefaultButton(QMessageBox::No);
    // Esc and the box's close button count as No, so only a deliberate Yes ends the program.
    return box.exec() == QMessageBox::Yes;
}

// An ignored close event leaves the window open, so a No here cancels the closing whether it came
// from the title bar or from a call to close().
void TFmain::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

