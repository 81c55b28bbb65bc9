/*
 * Shows a full-screen modal window that ends only after LoginService accepts the password for
 * m_operatorCode. RzBitBtn1Click is the one place that sets m_unlocked; reject() and closeEvent()
 * both test it, so Esc and a window close do nothing before that. Meanwhile Timer1 drives blink(),
 * which swaps the lock picture and the notice.
 */
#include "TFxtsp.h"
#include "dialogs/AskOrTell.h"
#include "data/Fdm.h"
#include "login/LoginService.h"
#include "login/SystemLog.h"
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QPixmap LockPicture(bool open)
{
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 4));
    // drawArc counts in sixteenths of a degree, so 180 * 16 is the upper half circle. For the open
    // lock its box starts at 2 instead of 6, which lifts the shackle by 4 pixels.
    painter.drawArc(QRect(12, open ? 2 : 6, 24, 26), 0, 180 * 16);
    painter.fillRect(QRect(8, 22, 32, 24), open ? QColor(230, 160, 30) : QColor(200, 40, 40));
    return picture;
}
}  // namespace

TFxtsp::TFxtsp(TFdm& fdm, const QString& operatorCode, QWidget* parent)
    : QDialog(parent), m_fdm(fdm), m_operatorCode(operatorCode)
{
    setObjectName(QStringLiteral("Fxtsp"));
    setWindowTitle(QStringLiteral("系统锁屏"));
    setModal(true);
    // The lock covers the whole screen, above every other window, so that nothing of the
    // boards or the guests' data can be read or used behind it.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Prefers the screen the parent's window is on, so that with several screens the lock appears
    // where the program is; without a parent the primary screen is used.
    if (QWidget* owner = parent ? parent->window() : nullptr; owner && owner->screen())
        setGeometry(owner->screen()->geometry());
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    setWindowState(Qt::WindowFullScreen);
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(32, 48, 72));
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);

    auto* outer = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("LockPanel"));
    panel->setFixedWidth(420);
    outer->addStretch();
    outer->addWidget(panel, 0, Qt::AlignCenter);
    outer->addStretch();
    auto* layout = new QVBoxLayout(panel);
    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(LockPicture(false));
    layout->addWidget(Image1, 0, Qt::AlignCenter);
    auto* title = new QLabel(QStringLiteral("洗浴管理系统"), panel);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 10);
    title->setFont(big);
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(new QLabel(QStringLiteral("本系统正在使用中，且已被锁屏"), panel), 0, Qt::AlignCenter);
    Label3 = new QLabel(QStringLiteral("本系统只能有高级管理员或管理员解锁"), panel);
    Label3->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(Label3, 0, Qt::AlignCenter);
    RzEdit1 = new QLineEdit(panel);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setEchoMode(QLineEdit::Password);
    layout->addWidget(RzEdit1);
    RzBitBtn1 = new QPushButton(QStringLiteral("解锁"), panel);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    // Enter in the password edit already clicks this button through returnPressed. As an
    // auto-default button it could also be clicked by the dialog for the same key, checking the
    // password twice.
    RzBitBtn1->setAutoDefault(false);
    layout->addWidget(RzBitBtn1);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFxtsp::RzBitBtn1Click);
    connect(RzEdit1, &QLineEdit::returnPressed, RzBitBtn1, &QPushButton::click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TFxtsp::blink);
    Timer1->start();
}

void TFxtsp::blink()
{
    // Flips between 0 and 1 at each tick of 500 ms. Starting from 0, the first tick shows the open
    // lock without the notice, the second the closed lock with it, so a full cycle takes one
    // second.
    m_frame = 1 - m_frame;
    Image1->setPixmap(LockPicture(m_frame == 1));
    Label3->setVisible(m_frame == 0);
}

void TFxtsp::RzBitBtn1Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Starts as a failure, so that a DbError thrown by the check leaves the window locked.
    OperatorCheck check = OperatorCheck::UnknownOperator;
    QString error;
    try {
        check = LoginService(m_fdm).CheckOperator(m_operatorCode, RzEdit1->text());
    } catch (const DbError& e) {
        error = e.message();
    }
    // Restored before any message is shown; override cursors are stacked, so each set needs its
    // own restore.
    QApplication::restoreOverrideCursor();
    if (check != OperatorCheck::Ok) {
        // A database error takes precedence, because check then still holds its starting value and
        // says nothing about the password.
        AskOrTell(error.isEmpty() ? OperatorCheckText(check) : error, 0);
        RzEdit1->setFocus();
        RzEdit1->selectAll();
        return;
    }
    try {
        WriteSystemLog(m_fdm, m_operatorCode, QStringLiteral("锁屏后进入系统"), QString());
    } catch (const DbError&) {
        // the lock opens even when the log row cannot be written
    }
    // Set before accept(), so that Unlocked(), reject() and closeEvent() already see the open
    // state while the dialog ends.
    m_unlocked = true;
    Timer1->stop();
    accept();
}

void TFxtsp::reject()
{
    if (m_unlocked) QDialog::reject();
}

void TFxtsp::closeEvent(QCloseEvent* event)
{
    // Decides by itself instead of calling the base class; an ignored event keeps the window on
    // screen.
    if (m_unlocked)
        event->accept();
    else
        event->ignore();
}
