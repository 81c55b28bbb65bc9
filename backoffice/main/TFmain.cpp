/*
 * Runs the main window and keeps the operator's session state. Buttons come from the MainButtons
 * table and stay disabled until LoadOperatorRights has filled the rights and ApplyRights has
 * applied them, except those that need none. Clicks and shortcut keys both end in OpenWindow,
 * which checks the right again and hands the window a Desk of references and callbacks into this
 * object. Showing the window reads the station and starts the clock; closing it first asks the
 * exit dialog, which can refuse.
 */
#include "TFmain.h"
#include "BackgroundPicture.h"
#include "MainButtons.h"
#include "TFxttc.h"
#include "app/ProgramEnd.h"
#include "app/RunModal.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "devices/Wristband.h"
#include "dialogs/TFSqlServer.h"
#include "dialogs/TFWxts.h"
#include "login/LoginService.h"
#include "login/StationRecord.h"
#include "login/SystemLog.h"
#include "maintenance/SiteBackup.h"
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

TFmain* Fmain = nullptr;

namespace {
const QString NotOpenText = QStringLiteral("该功能暂未开放！");
}

// BackupDatabase and Wristband dereference these pointers without a check, so both are filled from
// the start. SetWristbandLibrary replaces a null pointer itself; SetDatabaseBackup must be given a
// real object.
TFmain::TFmain(TFdm& fdm, QWidget* parent)
    : QMainWindow(parent), m_fdm(fdm), m_backup(std::make_shared<SiteBackup>(fdm, PostgresTools{}, this)),
      m_wristband(AbsentWristbandLibrary())
{
    setObjectName(QStringLiteral("Fmain"));
    setWindowTitle(QStringLiteral("洗浴管理系统V2.0"));
    VersionText = QStringLiteral(" V4.8");

    N1 = menuBar()->addMenu(QStringLiteral("其它功能"));
    N1->setObjectName(QStringLiteral("N1"));
    N6 = N1->addAction(QStringLiteral("服务器配置参数"));
    N6->setObjectName(QStringLiteral("N6"));
    N6->setVisible(false);
    connect(N6, &QAction::triggered, this, &TFmain::N6Click);

    auto* central = new QWidget(this);
    // Not added to the layout, so that it can lie under the other widgets; its size is therefore
    // set by hand in ShowBackground and resizeEvent.
    backImg = new QLabel(central);
    backImg->setObjectName(QStringLiteral("backImg"));
    backImg->setScaledContents(true);
    auto* layout = new QVBoxLayout(central);
    labtitle = new QLabel(QStringLiteral("洗浴管理系统"), central);
    labtitle->setObjectName(QStringLiteral("labtitle"));
    labtitle->setAlignment(Qt::AlignCenter);
    QFont big = labtitle->font();
    big.setPointSize(big.pointSize() + 12);
    labtitle->setFont(big);
    layout->addWidget(labtitle);
    auto* grid = new QGridLayout;
    int index = 0;
    for (const MainButton& entry : MainButtons()) {
        auto* button = new QPushButton(entry.Caption, central);
        button->setObjectName(entry.Name);
        button->setMinimumSize(140, 60);
        // A button with the focus would take keys such as Space for itself; without it they go to
        // keyPressEvent.
        button->setFocusPolicy(Qt::NoFocus);
        // No rights are loaded yet, so only buttons that need none start enabled.
        button->setEnabled(entry.Rights.isEmpty());
        const QString window = entry.Window;
        connect(button, &QPushButton::clicked, this, [this, window] { OpenWindow(window); });
        // Five to a row: index 7 stands in row 1, column 2, and thirteen buttons make rows of 5, 5
        // and 3.
        grid->addWidget(button, index / 5, index % 5);
        m_buttons << button;
        ++index;
    }
    layout->addStretch();
    layout->addLayout(grid);
    layout->addStretch();
    setCentralWidget(central);
    backImg->lower();

    auto pane = [this](const char* name, int stretch) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        statusBar()->addWidget(label, stretch);
        return label;
    };
    // The order of these calls is the order on the bar, so the station in pane 4 stands left of
    // the clock in pane 3.
    RzStatusPane1 = pane("RzStatusPane1", 3);
    RzStatusPane2 = pane("RzStatusPane2", 1);
    RzStatusPane4 = pane("RzStatusPane4", 1);
    RzStatusPane3 = pane("RzStatusPane3", 2);
    RzStatusPane5 = pane("RzStatusPane5", 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Only prepared here; FormShow starts it.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFmain::Timer1Timer);
}

TFmain::~TFmain() = default;

bool TFmain::LoadOperatorRights(const QString& code)
{
    LoginService service(m_fdm);
    const bool loaded = service.LoadOperatorRights(code, *this);
    // Applied even when loading failed, so the buttons match whatever rights this object now
    // holds.
    ApplyRights();
    if (loaded) return true;
    TFWxts::ShowTip(RightsMissingText, this);
    RequestProgramEnd(0);
    return false;
}

void TFmain::WriteSystemLog(const QString& text, const QString& category)
{
    ::WriteSystemLog(m_fdm, OperatorCode, text, category);
}

BackupResult TFmain::BackupDatabase(WorkProgress& progress)
{
    return m_backup->BackupDatabase(progress);
}

BackOfficeDesk TFmain::Desk()
{
    // The values go by position, so their order must follow BackOfficeDesk. The callbacks capture
    // this window and must not be called after it is gone. The wristband callback spells out its
    // reference return type because a lambda would otherwise return by value.
    return {m_fdm,
            *this,
            [this](const QString& text, const QString& category) { WriteSystemLog(text, category); },
            this,
            [this](WorkProgress& progress) { return BackupDatabase(progress); },
            [this] { return BackupFailure(); },
            [this]() -> WristbandLibrary& { return Wristband(); },
            [this] { return TellSiteRestored(); }};
}

bool TFmain::TellSiteRestored()
{
    StationMessenger messenger(m_stations);
    if (messenger.SendSiteRestored()) return true;
    // A failed message is only logged and answered with false; the caller decides whether to tell
    // the operator.
    qWarning("station messages: %s", qPrintable(messenger.ErrorText()));
    return false;
}

void TFmain::ApplyRights()
{
    for (const MainButton& entry : MainButtons())
        if (QPushButton* button = Button(entry.Name)) button->setEnabled(entry.EnabledFor(OperatorRights));
    N6->setVisible(OperatorRights.fwqpz);
}

bool TFmain::MayOpen(const QString& window) const
{
    const MainButton* button = ButtonForWindow(window);
    return button && button->EnabledFor(OperatorRights);
}

void TFmain::OpenWindow(const QString& window)
{
    // MayOpen is false for a name that no button has, so the lookup below cannot give nullptr.
    if (!MayOpen(window)) return;
    const MainButton* button = ButtonForWindow(window);
    if (button->Open) {
        button->Open(Desk());
        return;
    }
    // The windows of the buttons come one by one; until then the button says so.
    TFWxts::ShowTip(NotOpenText, this);
}

QPushButton* TFmain::Button(const QString& name) const
{
    for (QPushButton* button : m_buttons)
        if (button->objectName() == name) return button;
    return nullptr;
}

void TFmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; they must not repeat the set-up.
    if (!event->spontaneous()) FormShow();
}

void TFmain::FormShow()
{
    ShowBackground();
    RzStatusPane1->setText(ServerPaneText(m_fdm.Ini()));
    RzStatusPane2->setText(QStringLiteral("当前操作员:") + OperatorCode);
    // The code must be set before the station record is read with it. The flags read here later
    // decide whether the exit dialog offers a backup.
    StationCode = StationCodeSetting(m_fdm.Ini());
    const StationRecord station = ReadStationRecordShowingError(m_fdm, StationCode, this);
    StationFlags = station.Flags;
    StationName = station.Name;
    RzStatusPane4->setText(QStringLiteral("收银点:") + StationName);
    AreaCode = m_fdm.Ini().readString(QStringLiteral("syqx"), QStringLiteral("0000"), QStringLiteral("syqx"));
    // Called once directly so that the time shows at once, not after the first second.
    Timer1Timer();
    Timer1->start();
}

void TFmain::ShowBackground()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the size 800×600 leads to the smallest picture.
    const QSize size = screen ? screen->size() : QSize(800, 600);
    // The result can be ignored: when nothing loads the pixmap is null and the label is simply
    // blank.
    LoadBackgroundPicture(m_fdm.Ini(), m_fdm.ExeDir, size, m_picture);
    backImg->setPixmap(m_picture);
    backImg->setGeometry(centralWidget()->rect());
}

void TFmain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    backImg->setGeometry(centralWidget()->rect());
}

void TFmain::Timer1Timer()
{
    RzStatusPane3->setText(QStringLiteral("当前时间:") +
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyy年MM月dd日 HH点mm分ss秒")));
}

void TFmain::N6Click()
{
    RunModal<TFSqlServer>(m_fdm, true, this);
}

void TFmain::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Goes through closeEvent, so Escape still brings up the exit dialog.
        close();
        return;
    }
    if (const MainButton* entry = ButtonForKey(event->key(), event->modifiers())) {
        QPushButton* button = Button(entry->Name);
        // A shortcut counts as handled even when its button is disabled; it is not passed on to
        // the base class.
        if (button && button->isEnabled()) button->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TFmain::FormCloseQuery()
{
    return RunModalFor<TFxttc>(&TFxttc::EndsProgram, *this, this);
}

void TFmain::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Reached only after the operator has agreed to leave, so a cancelled exit keeps the old
    // Start1 and the clock running.
    m_fdm.Ini().writeBool(QStringLiteral("Start1"), false, QStringLiteral("Start1"));
    m_fdm.Ini().flush();
    Timer1->stop();
    event->accept();
}

void TFmain::SetWristbandLibrary(std::shared_ptr<WristbandLibrary> library)
{
    // Null becomes the absent library, so Wristband always has an object to refer to.
    m_wristband = library ? std::move(library) : AbsentWristbandLibrary();
}
