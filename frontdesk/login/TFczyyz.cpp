/*
 * Takes a second operator's code and password and tells the caller, through a flag the caller
 * owns, whether he may authorise a refund. Leaving the code field looks up his name as a help; the
 * decision falls only in RzBitBtn1Click, which asks LoginService.
 */
#include "TFczyyz.h"
#include "dialogs/AskOrTell.h"
#include "data/Fdm.h"
#include "dialogs/FormParts.h"
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFczyyz::TFczyyz(TFdm& fdm, bool& operatorVerified, QWidget* parent)
    : QDialog(parent), m_service(fdm), m_verified(operatorVerified)
{
    // This writes through the reference to the caller's flag, which must outlive the dialog.
    // Cleared here, it stays false after a cancel, whatever an earlier check left in it.
    m_verified = false;
    setObjectName(QStringLiteral("Fczyyz"));
    setWindowTitle(QStringLiteral("操作员验证"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzEdit2 = MakeEdit(this, "RzEdit2");
    RzEdit2->setReadOnly(true);
    RzEdit3 = MakeEdit(this, "RzEdit3");
    RzEdit3->setEchoMode(QLineEdit::Password);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("工号"), RzEdit1);
    form->addRow(QStringLiteral("姓名"), RzEdit2);
    form->addRow(QStringLiteral("密码"), RzEdit3);
    layout->addLayout(form);
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确定"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("取消"));
    layout->addLayout(PlainButtonRow({RzBitBtn1, RzBitBtn2}));
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFczyyz::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzEdit1, &QLineEdit::editingFinished, this, &TFczyyz::showName);
    RzEdit1->installEventFilter(this);
    RzEdit3->installEventFilter(this);
}

void TFczyyz::showName()
{
    if (RzEdit1->text().trimmed().isEmpty()) return;
    try {
        const QString name = m_service.AuthoriserName(RzEdit1->text());
        if (!name.isEmpty()) RzEdit2->setText(name);
    } catch (const DbError&) {
        // the name is only a help; the check on 确定 reports the error
    }
}

void TFczyyz::RzBitBtn1Click()
{
    bool holdsRefundRight = false;
    OperatorCheck check = OperatorCheck::UnknownOperator;
    try {
        check = m_service.VerifyAuthoriser(RzEdit1->text(), RzEdit3->text(), holdsRefundRight);
    } catch (const DbError& e) {
        AskOrTell(e.message(), 0);
        return;
    }
    // Each failed check returns without accept, so the dialog stays open with the focus on the
    // field to correct.
    switch (check) {
    case OperatorCheck::EmptyCode:
        AskOrTell(QStringLiteral("用户工号不能为空！"), 0);
        RzEdit1->setFocus();
        return;
    case OperatorCheck::StoppedOperator:
        AskOrTell(OperatorCheckText(check), 0);
        RzEdit1->setFocus();
        return;
    case OperatorCheck::WrongPassword:
        AskOrTell(QStringLiteral("密码不正确,请重新输入！"), 0);
        RzEdit3->clear();
        RzEdit3->setFocus();
        return;
    case OperatorCheck::Ok:
        // A right password closes the dialog as accepted even without the refund right, so the
        // caller must go by the flag and not by the dialog's result.
        m_verified = holdsRefundRight;
        accept();
        return;
    default:
        AskOrTell(QStringLiteral("用户工号不存在！"), 0);
        RzEdit1->setFocus();
        return;
    }
}

// Enter is used up here and does not reach the dialog's own default-button handling. Moving the
// focus off the code field also fires editingFinished, which runs showName.
bool TFczyyz::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == RzEdit1) RzEdit3->setFocus();
            else RzBitBtn1->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
