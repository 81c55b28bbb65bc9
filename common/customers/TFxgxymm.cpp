/*
 * Collects the old verification code and the new one typed twice, and passes them to
 * ChangeVerificationCode. Nothing is compared here: the returned outcome says whether the change
 * was made and which box needs attention. The dialog ends as Accepted only after a successful
 * change, which its caller can use to decide whether to reload.
 */
#include "TFxgxymm.h"
#include "AgreementCustomerBook.h"
#include "app/WaitCursor.h"
#include "dialogs/TFWxts.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit* edit(QWidget* parent, const char* name, bool masked)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (masked) e->setEchoMode(QLineEdit::Password);
    return e;
}
}  // namespace

TFxgxymm::TFxgxymm(MemberHost host, const QString& customerCode, const QString& customerName, QWidget* parent)
    : QDialog(parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("TFxgxymm"));
    setWindowTitle(QStringLiteral("修改验证码"));
    auto* form = new QFormLayout;
    // The customer code is masked as well. Password mode alters only the display, so text() still
    // gives RzBitBtn1Click the real code.
    form->addRow(QStringLiteral("协议号："), RzEdit1 = edit(this, "RzEdit1", true));
    form->addRow(QStringLiteral("协议客户："), RzEdit2 = edit(this, "RzEdit2", false));
    form->addRow(QStringLiteral("旧验证码："), RzEdit3 = edit(this, "RzEdit3", true));
    form->addRow(QStringLiteral("新验证码："), RzEdit4 = edit(this, "RzEdit4", true));
    form->addRow(QStringLiteral("新码确认："), RzEdit5 = edit(this, "RzEdit5", true));
    RzEdit1->setReadOnly(true);
    RzEdit2->setReadOnly(true);
    RzEdit1->setText(customerCode.trimmed());
    RzEdit2->setText(customerName.trimmed());
    RzBitBtn1 = new QPushButton(QStringLiteral("确认"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn3 = new QPushButton(QStringLiteral("放弃"), this);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    // Enter steps through the three code boxes and submits from the last; an auto-default button
    // would react to it at every step.
    for (QPushButton* b : {RzBitBtn1, RzBitBtn3}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(RzEdit3, &QLineEdit::returnPressed, this, [this] { RzEdit4->setFocus(); });
    connect(RzEdit4, &QLineEdit::returnPressed, this, [this] { RzEdit5->setFocus(); });
    connect(RzEdit5, &QLineEdit::returnPressed, this, &TFxgxymm::RzBitBtn1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFxgxymm::RzBitBtn1Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    RzEdit3->setFocus();
}

// All the texts passed on are QStrings, so the compiler cannot catch a wrong order: customer code,
// name, old code, new code, confirmation, operator, station.
void TFxgxymm::RzBitBtn1Click()
{
    WaitCursor hourglass;
    const AgreementOutcome out = ChangeVerificationCode(m_host.fdm, RzEdit1->text(), RzEdit2->text(), RzEdit3->text(),
                                                        RzEdit4->text(), RzEdit5->text(), m_host.OperatorCode,
                                                        m_host.StationCode);
    // Released before the tip opens, so that the wait cursor does not stay on while the message is
    // being read.
    hourglass.release();
    TFWxts::ShowTip(out.message, this);
    if (out.ok) {
        accept();
        return;
    }
    // A wrong old code is emptied for retyping while the new one stays. A failed confirmation
    // keeps its text and only gets the focus.
    if (out.field == AgreementOutcome::OldCode) {
        RzEdit3->clear();
        RzEdit3->setFocus();
    } else if (out.field == AgreementOutcome::Confirmation) {
        RzEdit5->setFocus();
    }
}
