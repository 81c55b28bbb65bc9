/*
 * Runs the sign-in dialog from the operator list to the accepted login. Each show refills the list
 * through LoginService; pressing the login button then asks the other stations where that is
 * switched on, checks the password, loads the rights and writes the log through LoginHost, keeps
 * the claim on the code and closes. Refusals go through refuse(), which leaves the dialog open for
 * another try. m_loggedIn tells reject() whether closing must end the program, and m_waiting
 * blocks closing while the stations are being asked.
 */
#include "TFlogin.h"
#include "LoginHost.h"
#include "TFmmxg.h"
#include "app/ProgramEnd.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "app/WaitCursor.h"
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFlogin* Flogin = nullptr;

TFlogin::TFlogin(TFdm& fdm, LoginHost& main, QWidget* parent)
    : QDialog(parent), m_fdm(fdm), m_main(main), m_service(fdm)
{
    setObjectName(QStringLiteral("Flogin"));
    setWindowTitle(QStringLiteral("用户登陆"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("洗浴管理系统"), this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 8);
    title->setFont(big);
    layout->addWidget(title);

    auto* form = new QFormLayout;
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->setEditable(true);
    RzEdit2 = new QLineEdit(this);
    RzEdit2->setObjectName(QStringLiteral("RzEdit2"));
    RzEdit2->setReadOnly(true);
    RzEdit1 = new QLineEdit(this);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户工号"), RzComboBox1);
    form->addRow(QStringLiteral("用户名称"), RzEdit2);
    form->addRow(QStringLiteral("用户密码"), RzEdit1);
    layout->addLayout(form);
    auto* hint = new QLabel(QStringLiteral("超级用户Admin，默认密码为空"), this);
    hint->setObjectName(QStringLiteral("Label5"));
    layout->addWidget(hint);

    auto* buttons = new QHBoxLayout;
    RzBitBtn2 = new QPushButton(QStringLiteral("登录"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn1 = new QPushButton(QStringLiteral("更改密码"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn3 = new QPushButton(QStringLiteral("取消"), this);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    for (QPushButton* b : {RzBitBtn2, RzBitBtn1, RzBitBtn3}) {
        // QDialog would otherwise let Enter press an auto-default button; here eventFilter()
        // decides what Enter does in the two input fields.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    labcjsj = new QLabel(this);
    labcjsj->setObjectName(QStringLiteral("labcjsj"));
    layout->addWidget(labcjsj);

    connect(RzBitBtn2, &QPushButton::clicked, this, &TFlogin::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFlogin::RzBitBtn1Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFlogin::reject);
    // Clearing the list reports index -1, for which value() returns a default OperatorEntry
    // instead of failing as at() would.
    connect(RzComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int index) { RzEdit2->setText(m_operators.value(index).Name); });
    RzComboBox1->installEventFilter(this);
    RzEdit1->installEventFilter(this);
}

void TFlogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFlogin::FormShow()
{
    const QFileInfo program(m_fdm.ExeDir + m_main.ProgramFileName());
    labcjsj->setText(program.exists() ? QStringLiteral("版本号") + m_main.VersionText + QStringLiteral(" 创建时间") +
                                            program.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                      : QStringLiteral("文件名称被更改,未知创建时间"));
    const QString background = m_fdm.ExeDir + QStringLiteral("image/login.jpg");
    if (QFileInfo::exists(background))
        setStyleSheet(QStringLiteral("TFlogin { border-image: url(%1); }").arg(background));

    // Showing the form again starts a new login, so until that one succeeds a cancel ends the
    // program.
    m_loggedIn = false;
    RzComboBox1->clear();
    try {
        m_operators = m_service.Operators();
    } catch (const DbError& e) {
        // Without a list the form stays usable: the combo box is editable, so a code can still be
        // typed.
        m_operators.clear();
        TFWxts::ShowTip(e.message(), this);
    }
    // m_operators must be complete before this loop, because adding the first item can select it
    // and the index handler then looks up the name there.
    for (const OperatorEntry& entry : m_operators) RzComboBox1->addItem(entry.Code);
    if (!m_operators.isEmpty()) {
        RzComboBox1->setCurrentIndex(0);
        RzEdit2->setText(m_operators.first().Name);
    }
}

void TFlogin::refuse(const QString& message, QWidget* focus)
{
    // The caller's WaitCursor is still in scope here. Qt keeps override cursors on a stack, so the
    // one taken off for the tip is put back afterwards to keep the stack balanced when the caller
    // returns.
    QApplication::restoreOverrideCursor();
    TFWxts::ShowTip(message, this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    focus->setFocus();
    if (focus == RzEdit1) RzEdit1->selectAll();
}

void TFlogin::RzBitBtn2Click()
{
    WaitCursor hourglass;
    const QString code = RzComboBox1->currentText().trimmed();
    // Set before the checks, so a refused attempt leaves the typed code here as well; the log text
    // below reads it back.
    m_main.OperatorCode = code;
    if (code.isEmpty()) return refuse(OperatorCheckText(OperatorCheck::EmptyCode), RzComboBox1);

    // The stations are asked before the password is checked, and not at all when SingleLoginCheck
    // is off.
    if (m_fdm.SingleLoginCheck && probeRefused(code))
        return refuse(QStringLiteral("此用户名正在使用,不能重复登陆！"), RzComboBox1);

    try {
        const OperatorCheck check = m_service.CheckOperator(code, RzEdit1->text());
        if (check != OperatorCheck::Ok) {
            // A failed check gives the claim up, as does a database error below; it is kept only
            // once the check, the rights and the log entry have all succeeded.
            m_main.DropOperatorClaim();
            return refuse(OperatorCheckText(check), RzEdit1);
        }
        // The result is held back until the log entry is written, so the login is logged even when
        // the rights did not load. In that case the method returns with m_loggedIn still false and
        // the dialog not accepted.
        const bool rightsLoaded = m_main.LoadOperatorRights(code);
        m_main.WriteSystemLog(QStringLiteral("操作员") + m_main.OperatorCode + QStringLiteral("登录系统"),
                              QStringLiteral("DL"));
        if (!rightsLoaded) return;  // the program is ending
    } catch (const DbError& e) {
        m_main.DropOperatorClaim();
        return refuse(e.message(), RzEdit1);
    }
    m_main.KeepOperatorClaim(code);
    m_loggedIn = true;
    accept();
}

bool TFlogin::probeRefused(const QString& code)
{
    // The wait runs the event loop: a second press of 登录 (or Enter) meanwhile must not
    // start a second login, nor 取消 end the program in the middle of this one.
    const QList<QPushButton*> buttons{RzBitBtn2, RzBitBtn1, RzBitBtn3};
    for (QPushButton* b : buttons) b->setEnabled(false);
    // Disabled buttons do not stop Esc or the close box. Both arrive in reject(), which checks
    // this flag.
    m_waiting = true;
    const bool refused = m_main.OperatorInUseElsewhere(code, ProbeWaitMs);
    m_waiting = false;
    for (QPushButton* b : buttons) b->setEnabled(true);
    return refused;
}

void TFlogin::RzBitBtn1Click()
{
    const QString code = RzComboBox1->currentText().trimmed();
    if (code.isEmpty()) {
        TFWxts::ShowTip(QStringLiteral("请输入用户工号！"), this);
        RzComboBox1->setFocus();
        return;
    }
    // The code is passed on unchecked; an unknown one is reported by the password window itself.
    // Its result is not needed, since the login fields stay as they are either way.
    TFmmxg window(m_fdm, code, this);
    window.exec();
}

void TFlogin::reject()
{
    // Returning with the dialog still visible also makes QDialog ignore a press on the close box.
    if (m_waiting) return;
    QDialog::reject();
    if (!m_loggedIn) RequestProgramEnd(0);
}

bool TFlogin::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves from the code to the password and from there presses the login button. click()
    // does nothing on a disabled button, so Enter is harmless during the wait. Returning true
    // keeps the key from the field and from QDialog.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == RzComboBox1) {
                RzEdit1->setFocus();
                return true;
            }
            if (watched == RzEdit1) {
                RzBitBtn2->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
