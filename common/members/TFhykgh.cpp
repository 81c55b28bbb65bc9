/*
 * Exchanges a member's card for a new one. Lookup finds the holder by what is typed or read from a
 * card, shows him and keeps his id in the hidden label Idlab. Confirming gathers that id, the
 * passwords and the new numbers into a CardChange for ChangeCard, whose result decides the
 * message, the field to correct and whether the form closes.
 */
#include "TFhykgh.h"
#include "app/TextLimits.h"
#include "dialogs/AskOrTell.h"
#include "MemberFormSupport.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Returns the widget with its own type, so it can be created, named, stored and added to a layout
// in one expression.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
QLineEdit* secret(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setEchoMode(QLineEdit::Password);
    return e;
}
}  // namespace

TFhykgh::TFhykgh(MemberHost host, QWidget* parent) : QDialog(parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("TFhykgh"));
    setWindowTitle(QStringLiteral("会员卡更换"));
    auto* layout = new QVBoxLayout(this);
    auto* find = new QHBoxLayout;
    find->addWidget(new QLabel(QStringLiteral("卡号/自编号/姓名："), this));
    find->addWidget(kh_ed = secret(this, "kh_ed"));
    find->addWidget(new QLabel(QStringLiteral("输入完成后回车"), this));
    find->addWidget(RzBitBtn17 = named(new QPushButton(QStringLiteral("读卡"), this), "RzBitBtn17"));
    RzBitBtn17->setVisible(m_host.StationHasIcReader);
    layout->addLayout(find);
    auto* group = new QGroupBox(QStringLiteral("会员信息"), this);
    auto* shown = new QFormLayout(group);
    shown->addRow(QStringLiteral("卡自编号："), kzbhlab = named(new QLabel(this), "kzbhlab"));
    shown->addRow(QStringLiteral("会员姓名："), xmlab = named(new QLabel(this), "xmlab"));
    shown->addRow(QStringLiteral("会员性别："), xblab = named(new QLabel(this), "xblab"));
    shown->addRow(QStringLiteral("卡 类 别："), klablab = named(new QLabel(this), "klablab"));
    layout->addWidget(group);
    // Idlab is never shown: it carries the member's id from Lookup to the confirmation and is
    // empty while no member is found.
    Idlab = named(new QLabel(this), "Idlab");
    khlab = named(new QLabel(this), "khlab");
    Idlab->hide();
    khlab->hide();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("旧卡密码："), jmm_ed = secret(this, "jmm_ed"));
    form->addRow(QStringLiteral("新卡密码："), xmm_ed = secret(this, "xmm_ed"));
    form->addRow(QStringLiteral("确认密码："), qr_mm = secret(this, "qr_mm"));
    auto* newCard = new QHBoxLayout;
    newCard->addWidget(RzEdit1 = named(new QLineEdit(this), "RzEdit1"));
    newCard->addWidget(RzBitBtn1 = named(new QPushButton(QStringLiteral("读卡"), this), "RzBitBtn1"));
    RzBitBtn1->setVisible(m_host.ReadButtonsOnEveryForm);
    form->addRow(QStringLiteral("新卡卡号："), newCard);
    form->addRow(QStringLiteral("卡自编号："), RzEdit2 = named(new QLineEdit(this), "RzEdit2"));
    LimitToColumn(RzEdit1, "hy", "hybh");
    LimitToColumn(RzEdit2, "hy", "CardNum");
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn3 = named(new QPushButton(QStringLiteral("确认"), this), "RzBitBtn3"));
    buttons->addWidget(RzBitBtn4 = named(new QPushButton(QStringLiteral("放弃"), this), "RzBitBtn4"));
    layout->addLayout(buttons);
    // Buttons in a QDialog are auto-default, so Enter in a field would also click one of them.
    // Here Enter has to look up, move to the next field or confirm.
    for (QPushButton* b : {RzBitBtn17, RzBitBtn1, RzBitBtn3, RzBitBtn4}) b->setAutoDefault(false);

    connect(kh_ed, &QLineEdit::returnPressed, this, &TFhykgh::Lookup);
    // Each change of the new card number overwrites the own number: typing 8001 puts 8001 in both.
    // A different own number must therefore be entered afterwards.
    connect(RzEdit1, &QLineEdit::textChanged, RzEdit2, &QLineEdit::setText);
    connect(jmm_ed, &QLineEdit::returnPressed, xmm_ed, [this] { xmm_ed->setFocus(); });
    connect(xmm_ed, &QLineEdit::returnPressed, qr_mm, [this] { qr_mm->setFocus(); });
    connect(qr_mm, &QLineEdit::returnPressed, RzEdit1, [this] { RzEdit1->setFocus(); });
    connect(RzEdit1, &QLineEdit::returnPressed, RzEdit2, [this] { RzEdit2->setFocus(); });
    connect(RzEdit2, &QLineEdit::returnPressed, this, &TFhykgh::RzBitBtn3Click);
    connect(RzBitBtn17, &QPushButton::clicked, this, &TFhykgh::RzBitBtn17Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFhykgh::RzBitBtn1Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFhykgh::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    kh_ed->setFocus();
}

// Blank input is ignored. A database error leaves the typed text in place for another try;
// otherwise the field is emptied, whether or not a holder was found.
void TFhykgh::Lookup()
{
    const QString typed = kh_ed->text().trimmed();
    if (typed.isEmpty()) return;
    std::optional<CardHolder> holder;
    try {
        holder = FindCardToChange(m_host.fdm, typed);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    kh_ed->clear();
    if (!holder) {
        // Clearing Idlab too matters: otherwise a confirmation would still apply to the member
        // found before.
        for (QLabel* l : {kzbhlab, xmlab, xblab, klablab, Idlab, khlab}) l->clear();
        AskOrTell(QStringLiteral("该会员卡已停用或不存在，请与系统管理员联系！"), 0);
        kh_ed->setFocus();
        return;
    }
    kzbhlab->setText(holder->selfNumber);
    xmlab->setText(holder->name);
    xblab->setText(holder->sex);
    klablab->setText(holder->kindText);
    Idlab->setText(holder->id);
    khlab->setText(holder->cardNumber);
    jmm_ed->setFocus();
}

// A successful read continues as if the number had been typed and Enter pressed.
void TFhykgh::RzBitBtn17Click()
{
    if (ReadCardInto(m_host, kh_ed)) Lookup();
}

void TFhykgh::RzBitBtn1Click()
{
    ReadCardInto(m_host, RzEdit1);
}

// Checks nothing itself: the texts go to ChangeCard as entered, even an empty member id, and its
// result names the field at fault.
void TFhykgh::RzBitBtn3Click()
{
    CardChange change;
    change.memberId = Idlab->text();
    change.oldPassword = jmm_ed->text();
    change.newPassword = xmm_ed->text();
    change.confirmation = qr_mm->text();
    change.newNumber = RzEdit1->text();
    change.newSelfNumber = RzEdit2->text();
    change.operatorCode = m_host.OperatorCode;
    change.stationCode = m_host.StationCode;
    WaitCursor hourglass;
    const CardChangeResult result = ChangeCard(m_host.fdm, change);
    // The wait cursor ends before the message opens, as the operator has to answer that.
    hourglass.release();
    TFWxts::ShowTip(result.message, this);
    switch (result.field) {
    case CardChangeField::Member: kh_ed->setFocus(); break;
    case CardChangeField::NewNumber: RzEdit1->setFocus(); break;
    // The old password stays, so only the new one and its confirmation are typed again.
    case CardChangeField::NewPassword:
        xmm_ed->clear();
        qr_mm->clear();
        xmm_ed->setFocus();
        break;
    // A problem with the old password empties all three password fields and starts over at the
    // first.
    case CardChangeField::OldPassword:
        jmm_ed->clear();
        xmm_ed->clear();
        qr_mm->clear();
        jmm_ed->setFocus();
        break;
    default: break;
    }
    // After a refusal the form stays open for correction.
    if (!result.ok) return;
    // Kept trimmed because TFhygl looks for this number among trimmed grid values.
    m_newNumber = change.newNumber.trimmed();
    accept();
}
