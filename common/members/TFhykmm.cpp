/*
 * Dialog that replaces a card's password. Lookup turns the card number into a member, shows the
 * name and keeps the id in m_memberId; RzBitBtn1Click hands that id and the three typed passwords
 * to ChangeCardPassword. The card text itself is not handed over, so the change applies to the
 * member found last. Leaving the card field or a successful card read starts the lookup, and it
 * has to come before the confirmation.
 */
#include "TFhykmm.h"
#include "dialogs/AskOrTell.h"
#include "dialogs/FormParts.h"
#include "MemberFormSupport.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit* field(QWidget* parent, const char* name, bool secret)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (secret) e->setEchoMode(QLineEdit::Password);
    return e;
}
}  // namespace

TFhykmm::TFhykmm(MemberHost host, QWidget* parent) : QDialog(parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("TFhykmm"));
    setWindowTitle(QStringLiteral("会员卡密码修改"));
    auto* form = new QFormLayout;
    auto* card = new QHBoxLayout;
    card->addWidget(RzEdit1 = field(this, "RzEdit1", true));
    card->addWidget(RzBitBtn17 = MakeButton(this, "RzBitBtn17", QStringLiteral("读卡")));
    // Stations without a reader still get the button, only hidden, so the pointer and its
    // connection below stay valid.
    RzBitBtn17->setVisible(m_host.StationHasIcReader);
    form->addRow(QStringLiteral("会员卡号："), card);
    form->addRow(QStringLiteral("会员姓名："), RzEdit2 = field(this, "RzEdit2", false));
    RzEdit2->setReadOnly(true);
    form->addRow(QStringLiteral("卡旧密码："), RzEdit3 = field(this, "RzEdit3", true));
    form->addRow(QStringLiteral("卡新密码："), RzEdit4 = field(this, "RzEdit4", true));
    form->addRow(QStringLiteral("密码确认："), RzEdit5 = field(this, "RzEdit5", true));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确认")));
    buttons->addWidget(RzBitBtn3 = MakeButton(this, "RzBitBtn3", QStringLiteral("放弃")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The filter is used because the line edit's own signals do not tell why the focus left.
    RzEdit1->installEventFilter(this);
    // Enter needs no call to Lookup: moving the focus away makes the focus-out event that runs it.
    connect(RzEdit1, &QLineEdit::returnPressed, this, [this] { RzEdit3->setFocus(); });
    connect(RzEdit3, &QLineEdit::returnPressed, this, [this] { RzEdit4->setFocus(); });
    connect(RzEdit4, &QLineEdit::returnPressed, this, [this] { RzEdit5->setFocus(); });
    connect(RzEdit5, &QLineEdit::returnPressed, this, &TFhykmm::RzBitBtn1Click);
    connect(RzBitBtn17, &QPushButton::clicked, this, &TFhykmm::RzBitBtn17Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFhykmm::RzBitBtn1Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFhykmm::eventFilter(QObject* watched, QEvent* event)
{
    // Only a move to another field looks the card up: a box or another window taking the focus
    // does not.
    if (watched == RzEdit1 && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        Lookup();
    // The event is passed on in either case, so the field still does its own focus-out work.
    return QDialog::eventFilter(watched, event);
}

void TFhykmm::Lookup()
{
    std::optional<CardHolder> holder;
    try {
        holder = FindCardForPassword(m_host.fdm, RzEdit1->text());
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    if (!holder) {
        // The member found before stays.
        AskOrTell(QStringLiteral("没有可操作的会员信息！"), 0);
        return;
    }
    // Name and id are set together, so the name on screen is that of the member whose password
    // will change.
    RzEdit2->setText(holder->name);
    m_memberId = holder->id;
}

void TFhykmm::RzBitBtn17Click()
{
    // Filling the field from code moves no focus, so the lookup is called here; a failed read
    // skips it.
    if (ReadCardInto(m_host, RzEdit1)) Lookup();
}

void TFhykmm::RzBitBtn1Click()
{
    WaitCursor hourglass;
    const CardChangeResult result = ChangeCardPassword(
        m_host.fdm, {m_memberId, RzEdit3->text(), RzEdit4->text(), RzEdit5->text(), m_host.OperatorCode, m_host.StationCode});
    // The hourglass goes before the tip opens, so the user does not answer a message under a wait
    // cursor.
    hourglass.release();
    TFWxts::ShowTip(result.message, this);
    // A refused old password is emptied for retyping, while a refused confirmation keeps its text
    // and only gets the cursor.
    if (result.field == CardChangeField::OldPassword) {
        RzEdit3->clear();
        RzEdit3->setFocus();
    } else if (result.field == CardChangeField::Confirmation) {
        RzEdit5->setFocus();
    }
    // After a refusal the dialog stays open with m_memberId kept, so another try needs no new
    // lookup.
    if (result.ok) accept();
}
