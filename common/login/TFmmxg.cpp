/*
 * Lets one operator change the password, with the code fixed by the caller and shown read-only.
 * The confirm button hands all four fields to LoginService::ChangePassword, which decides the
 * outcome; the dialog shows its text and closes only on Changed. After any other result it stays
 * open, with the fields to be retyped cleared.
 */
#include "TFmmxg.h"
#include "dialogs/AskOrTell.h"
#include "data/Fdm.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFmmxg::TFmmxg(TFdm& fdm, const QString& operatorCode, QWidget* parent) : QDialog(parent), m_service(fdm)
{
    setObjectName(QStringLiteral("Fmmxg"));
    setWindowTitle(QStringLiteral("修改当前操作员登陆密码"));
    auto edit = [this](const char* name, bool secret) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (secret) e->setEchoMode(QLineEdit::Password);
        return e;
    };
    RzEdit1 = edit("RzEdit1", false);
    RzEdit1->setReadOnly(true);
    RzEdit1->setText(operatorCode.trimmed());
    RzEdit2 = edit("RzEdit2", true);
    RzEdit3 = edit("RzEdit3", true);
    RzEdit4 = edit("RzEdit4", true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户工号"), RzEdit1);
    form->addRow(QStringLiteral("旧密码"), RzEdit2);
    form->addRow(QStringLiteral("新密码"), RzEdit3);
    form->addRow(QStringLiteral("确认密码"), RzEdit4);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    RzBitBtn1 = new QPushButton(QStringLiteral("确认"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("放弃"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFmmxg::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // RzEdit1 is left out because it is read-only; eventFilter() relies on these three being the
    // only watched fields.
    for (QLineEdit* e : {RzEdit2, RzEdit3, RzEdit4}) e->installEventFilter(this);
}

void TFmmxg::RzBitBtn1Click()
{
    PasswordChange result = PasswordChange::UnknownOperator;
    try {
        result = m_service.ChangePassword(RzEdit1->text(), RzEdit2->text(), RzEdit3->text(), RzEdit4->text());
    } catch (const DbError& e) {
        // A database error says nothing about the input, so all fields keep their text and the
        // user can simply confirm again.
        AskOrTell(e.message(), 0);
        return;
    }
    AskOrTell(PasswordChangeText(result), 0);
    if (result == PasswordChange::Changed) {
        accept();
        return;
    }
    // Each refusal clears both new entries, since masked text cannot be checked by eye. The old
    // password goes too only when it or the operator was refused; after a Mismatch it stays and
    // typing resumes at RzEdit3.
    RzEdit3->clear();
    RzEdit4->clear();
    if (result == PasswordChange::WrongOld || result == PasswordChange::UnknownOperator) {
        RzEdit2->clear();
        RzEdit2->setFocus();
    } else if (result == PasswordChange::Mismatch) {
        RzEdit3->setFocus();
    }
}

bool TFmmxg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter walks from RzEdit2 to RzEdit3 to RzEdit4; the last branch stands for RzEdit4,
            // so another watched field would need its own case.
            if (watched == RzEdit2) RzEdit3->setFocus();
            else if (watched == RzEdit3) RzEdit4->setFocus();
            else RzBitBtn1->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
