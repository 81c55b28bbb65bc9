/*
 * Shows the monitor's window: a password page in front of a log page, with a tray icon to bring it
 * back. The log fills from the monitor's LogLine signal whichever page is shown, and billing does
 * not depend on the window being visible. Minimising, restoring and any other return from the
 * minimised state lead through showLoginPage, so the log page is reached only through a password
 * that matched. Leaving for good goes through RzBitBtn7Click, which stops the monitor before the
 * program ends.
 */
#include "TFmain.h"
#include "BillingMonitor.h"
#include "AdminLogin.h"
#include "MonitorLog.h"
#include "app/ProgramEnd.h"
#include "data/Fdm.h"
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace {
QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

bool askYesNo(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("系统提示"), question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    // Escape or closing the box counts as No, since No is its only button with a rejecting role.
    return box.exec() != QMessageBox::No;
}
}  // namespace

TFmain::TFmain(TFdm& fdm, std::unique_ptr<BillingMonitor> monitor, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_fdm(fdm), m_monitor(std::move(monitor))
{
    setObjectName(QStringLiteral("TFmain"));
    setWindowTitle(QStringLiteral("洗浴计费监控"));
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("RzPageControl1"));

    m_loginPage = new QWidget(m_pages);
    m_loginPage->setObjectName(QStringLiteral("TabSheet3"));
    // Where the desktop has no tray this page is all there is to see of the monitor: it says what it is.
    auto* about = new QLabel(QStringLiteral("洗浴计费监控正在后台运行：它按时为手牌和客房计费，请勿退出。\n"
                                            "输入Admin（系统管理员）的密码并登录，即可打开监控日志。"),
                             m_loginPage);
    about->setObjectName(QStringLiteral("AboutLabel"));
    about->setWordWrap(true);
    auto* prompt = new QLabel(QStringLiteral("请在下面输入输入Admin的安全密码："), m_loginPage);
    prompt->setObjectName(QStringLiteral("RzLabel2"));
    m_password = new QLineEdit(m_loginPage);
    m_password->setObjectName(QStringLiteral("RzEdit1"));
    m_password->setEchoMode(QLineEdit::Password);
    QFont big = m_password->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_password->setFont(big);
    QPushButton* login = button("RzBitBtn8", QStringLiteral("登录"), m_loginPage);
    QPushButton* cancel = button("RzBitBtn9", QStringLiteral("取消"), m_loginPage);
    // The prompt blinks, so that whoever restores the window sees it is locked.
    auto* blink = new QTimer(this);
    blink->setInterval(500);
    connect(blink, &QTimer::timeout, prompt, [prompt] {
        // The property is unset at first and reads as false, so the first tick turns the text red
        // and the next one transparent. The label keeps its place in the layout, so the page does
        // not jump.
        const bool lit = prompt->property("lit").toBool();
        prompt->setProperty("lit", !lit);
        prompt->setStyleSheet(lit ? QStringLiteral("color: transparent") : QStringLiteral("color: red"));
    });
    blink->start();
    auto* loginLayout = new QGridLayout(m_loginPage);
    loginLayout->addWidget(about, 0, 0, 1, 2);
    loginLayout->addWidget(prompt, 1, 0, 1, 2);
    loginLayout->addWidget(m_password, 2, 0, 1, 2);
    loginLayout->addWidget(login, 3, 0);
    loginLayout->addWidget(cancel, 3, 1);
    loginLayout->setRowStretch(4, 1);

    m_logPage = new QWidget(m_pages);
    m_logPage->setObjectName(QStringLiteral("TabSheet2"));
    QPushButton* clear = button("RzBitBtn40", QStringLiteral("日志清空"), m_logPage);
    QPushButton* save = button("RzBitBtn5", QStringLiteral("保存日志"), m_logPage);
    QPushButton* minimise = button("RzBitBtn6", QStringLiteral("监控最小化"), m_logPage);
    QPushButton* quit = button("RzBitBtn7", QStringLiteral("退出监控"), m_logPage);
    m_memo = new QPlainTextEdit(m_logPage);
    m_memo->setObjectName(QStringLiteral("RzMemo1"));
    m_memo->setReadOnly(true);
    // Beyond 10000 lines the oldest drop off the top, which bounds the memory of a monitor left
    // running; a saved file holds no more than that either.
    m_memo->setMaximumBlockCount(10000);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {clear, save, minimise, quit}) buttons->addWidget(b);
    buttons->addStretch();
    auto* logLayout = new QVBoxLayout(m_logPage);
    logLayout->addLayout(buttons);
    logLayout->addWidget(m_memo);

    m_pages->addWidget(m_loginPage);
    m_pages->addWidget(m_logPage);
    setCentralWidget(m_pages);
    statusBar();
    resize(640, 420);

    m_tray = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
    m_tray->setObjectName(QStringLiteral("RzTrayIcon1"));
    m_tray->setToolTip(QStringLiteral("洗浴计费监控，切勿退出！"));
    setWindowIcon(m_tray->icon());

    connect(login, &QPushButton::clicked, this, &TFmain::RzBitBtn8Click);
    connect(m_password, &QLineEdit::returnPressed, this, &TFmain::RzBitBtn8Click);
    connect(cancel, &QPushButton::clicked, this, &TFmain::MinimiseToTray);
    connect(clear, &QPushButton::clicked, this, &TFmain::RzBitBtn40Click);
    connect(save, &QPushButton::clicked, this, &TFmain::RzBitBtn5Click);
    connect(minimise, &QPushButton::clicked, this, &TFmain::MinimiseToTray);
    connect(quit, &QPushButton::clicked, this, &TFmain::RzBitBtn7Click);
    // A single click and a double click both restore the window; other reasons, such as the
    // context menu, do nothing.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) Restore();
    });
    connect(m_monitor.get(), &BillingMonitor::LogLine, this, &TFmain::AppendLog);
    // Must come after both pages are in the stack, as setCurrentWidget needs a page the stack
    // already holds.
    showLoginPage();
}

// Stopping again after RzBitBtn7Click has done so does no harm: stop() on an idle timer has no
// effect.
TFmain::~TFmain() { m_monitor->Stop(); }

void TFmain::Start()
{
    // Only arms the timers; the first sweep comes about a second later, once the event loop runs.
    m_monitor->Start();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray->show();
        hide();
    } else {
        // Without a tray the window stays on the task bar, minimised and locked.
        showMinimized();
    }
}

void TFmain::showLoginPage()
{
    // A password left in the box would open the log page again with one Return: a wrong one
    // would only repeat its message.
    m_password->clear();
    m_pages->setCurrentWidget(m_loginPage);
    m_password->setFocus();
}

void TFmain::Restore()
{
    showLoginPage();
    showNormal();
    raise();
    activateWindow();
    // Asked for again now that the window is shown and activated; the first request was made while
    // it may still have been hidden.
    m_password->setFocus();
}

void TFmain::MinimiseToTray()
{
    // Locked before it leaves the screen, so the log page is not what comes back. The tray must
    // exist and show the icon, or a hidden window could not be reached.
    showLoginPage();
    if (QSystemTrayIcon::isSystemTrayAvailable() && m_tray->isVisible()) hide();
    else showMinimized();
}

bool TFmain::LogPageShown() const { return m_pages->currentWidget() == m_logPage; }

void TFmain::AppendLog(const QString& line) { m_memo->appendPlainText(line); }

// Catches a return by the task bar or the window manager, which does not pass through Restore.
// When Restore is the way back, the login page is simply set twice.
void TFmain::changeEvent(QEvent* event)
{
    // Every way back from the minimised state passes the password again.
    if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized)
        && (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized))
        showLoginPage();
    QMainWindow::changeEvent(event);
}

void TFmain::closeEvent(QCloseEvent* event)
{
    // The title bar's close hides the window into the tray. Without a tray nothing would be left
    // to reach the monitor by (nor to end it): the window goes to the task bar instead, locked.
    if (!(QSystemTrayIcon::isSystemTrayAvailable() && m_tray->isVisible())) {
        // Ignoring the event keeps Qt from closing the window, which is then only minimised.
        event->ignore();
        MinimiseToTray();
        return;
    }
    // The log page may still be current in the hidden window; Restore switches to the login page
    // before showing it. The monitor keeps billing, since closing the last window does not end the
    // program.
    QMainWindow::closeEvent(event);
}

void TFmain::RzBitBtn8Click()
{
    bool ok = false;
    try {
        ok = AdminPasswordMatches(m_fdm, m_password->text());
    } catch (const DbError& e) {
        // A database failure is reported as such and not as a wrong password; the login page stays
        // and the typed text is kept for another try.
        QMessageBox::information(this, QStringLiteral("系统提示"), e.message());
        return;
    }
    if (!ok) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("系统提示"), QStringLiteral("密码错误,请联系系统管理员！"),
                        QMessageBox::Ok, this);
        box.exec();
        m_password->setFocus();
        // With the old text selected, the next key typed replaces it.
        m_password->selectAll();
        return;
    }
    // The typed password stays in its box for now; showLoginPage clears it before that page is
    // seen again.
    m_pages->setCurrentWidget(m_logPage);
}

void TFmain::RzBitBtn40Click()
{
    if (askYesNo(this, QStringLiteral("确认要清除吗？"))) m_memo->clear();
}

void TFmain::RzBitBtn5Click()
{
    QString error;
    // Blank lines are left out of the file.
    const QStringList lines = m_memo->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    if (!SaveMonitorLog(m_fdm.ExeDir, lines, QDateTime::currentDateTime(), &error)) {
        QMessageBox::information(this, QStringLiteral("系统提示"), error);
        return;
    }
    // Reached only when the file was written: after a failed save the lines stay in the window,
    // and after a good one the next file starts with newer lines.
    m_memo->clear();
}

void TFmain::RzBitBtn7Click()
{
    if (!askYesNo(this, QStringLiteral("退出后,计费将不准确，确认要退出监控吗？"))) return;
    // The timers stop first so that no new sweep starts while the program is ending; the icon goes
    // next, so the tray offers no way back to a closing window.
    m_monitor->Stop();
    m_tray->hide();
    RequestProgramEnd(0);
}
