/*
 * Leads the operator through three pages: card number, password, payment. MemberCardLookup keeps
 * the card it found in m_card and opens the password page, or goes straight to applyMember when
 * the card has no password; PasswordConfirm leads to the same place. applyMember hands the member
 * and his scheme to the target and opens the payment page, where AmountConfirm passes the amount
 * on and closes. Leaving the first page just rejects, while the cancel of the later pages also
 * clears the target's member.
 */
#include "TFhysk.h"
#include "dialogs/AskOrTell.h"
#include "Tender.h"
#include "TenderPanel.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "devices/CardReadResult.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include "dialogs/FormParts.h"
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QPushButton* button(QWidget* page, QLayout* row, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), page);
    b->setObjectName(QString::fromLatin1(name));
    // Enter in an edit box fires returnPressed and then reaches the dialog, which would click an
    // auto-default button as well; without one, a single Enter does a single step.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}
QLineEdit* edit(QWidget* page, const char* name)
{
    auto* e = new QLineEdit(page);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}
}  // namespace

// The checkout's form has the card's daily uses reset at each lookup; the other constructor leaves
// that choice to the opener.
TFhysk::TFhysk(MemberCardTarget& checkout, QWidget* parent) : TFhysk(checkout, true, parent) {}

TFhysk::TFhysk(MemberCardTarget& target, bool resetDailyUses, QWidget* parent)
    : QDialog(parent), m_target(target), m_resetDailyUses(resetDailyUses)
{
    BuildControls();
}

TFhysk::~TFhysk() = default;

void TFhysk::BuildControls()
{
    setObjectName(QStringLiteral("TFhysk"));
    setWindowTitle(QStringLiteral("会员刷卡"));
    Pages = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);

    auto* tab1 = new QWidget(Pages);
    tab1->setObjectName(QStringLiteral("Tab1"));
    auto* l1 = new QVBoxLayout(tab1);
    l1->addWidget(new QLabel(QStringLiteral("请刷卡或输入卡号"), tab1));
    RzEdit1 = edit(tab1, "RzEdit1");
    const QVariant masked =
        m_target.CardData().Scalar(QStringLiteral("SELECT Bitvalue FROM xtcs WHERE code = ?"), {QStringLiteral("HYKH")});
    // Only a setting that reads as 0 shows the card number in clear; with no value at all it is
    // masked, as with any other number.
    if (!masked.isValid() || masked.toInt() != 0) RzEdit1->setEchoMode(QLineEdit::Password);
    l1->addWidget(RzEdit1);
    auto* r1 = new QHBoxLayout;
    l1->addLayout(r1);
    RzBitBtn1 = button(tab1, r1, "RzBitBtn1", "确认");
    RzBitBtn2 = button(tab1, r1, "RzBitBtn2", "放弃");
    RzButton1 = button(tab1, r1, "RzButton1", "读卡");
    RzButton1->setVisible(bool(m_target.CardReader()));

    auto* tab2 = new QWidget(Pages);
    tab2->setObjectName(QStringLiteral("Tab2"));
    auto* l2 = new QVBoxLayout(tab2);
    l2->addWidget(new QLabel(QStringLiteral("请输入该卡的验证密码"), tab2));
    RzEdit2 = edit(tab2, "RzEdit2");
    RzEdit2->setEchoMode(QLineEdit::Password);
    l2->addWidget(RzEdit2);
    auto* r2 = new QHBoxLayout;
    l2->addLayout(r2);
    RzBitBtn3 = button(tab2, r2, "RzBitBtn3", "确认");
    RzBitBtn4 = button(tab2, r2, "RzBitBtn4", "放弃");

    auto* tab3 = new QWidget(Pages);
    tab3->setObjectName(QStringLiteral("Tab3"));
    auto* form = new QFormLayout(tab3);
    // The label is taken by reference to the pointer, so the member variable itself receives the
    // new label and the lookup can fill it later.
    const auto value = [&](QLabel*& label, const char* name, const char* caption) {
        label = new QLabel(tab3);
        label->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromUtf8(caption), label);
    };
    value(labzbh, "labzbh", "卡自编号：");
    value(labxm, "labxm", "会员姓名：");
    value(labye, "labye", "卡存余额：");
    value(labjf, "labjf", "可用积分：");
    value(labsj, "labsj", "有效期至：");
    value(lablx, "lablx", "卡面类型：");
    RzEdit3 = edit(tab3, "RzEdit3");
    form->addRow(QStringLiteral("付款金额："), RzEdit3);
    value(labcs, "labcs", "可用次数：");
    auto* r3 = new QHBoxLayout;
    form->addRow(r3);
    RzBitBtn5 = button(tab3, r3, "RzBitBtn5", "确认");
    RzBitBtn6 = button(tab3, r3, "RzBitBtn6", "放弃");

    // The order gives the page indices used elsewhere: 0 card number, 1 password, 2 payment.
    for (QWidget* page : {tab1, tab2, tab3}) Pages->addWidget(page);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFhysk::MemberCardLookup);
    connect(RzEdit1, &QLineEdit::returnPressed, this, &TFhysk::MemberCardLookup);
    // Nothing has reached the target on the first page, so a plain reject is enough here; the
    // other two cancel buttons go through CancelMember.
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzButton1, &QPushButton::clicked, this, &TFhysk::ReadCard);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFhysk::PasswordConfirm);
    connect(RzEdit2, &QLineEdit::returnPressed, this, &TFhysk::PasswordConfirm);
    connect(RzBitBtn4, &QPushButton::clicked, this, &TFhysk::CancelMember);
    connect(RzBitBtn5, &QPushButton::clicked, this, &TFhysk::AmountConfirm);
    connect(RzEdit3, &QLineEdit::returnPressed, this, &TFhysk::AmountConfirm);
    connect(RzBitBtn6, &QPushButton::clicked, this, &TFhysk::CancelMember);
    RzEdit1->setFocus();
}

void TFhysk::ReadCard()
{
    const std::function<QString()> reader = m_target.CardReader();
    if (!reader) return;
    QString result;
    {
        // The block ends the hourglass before a message can open.
        WaitCursor hourglass;
        result = reader();
    }
    if (!IsCardRead(result)) {
        AskOrTell(CardReadMessage(result), 0);
        return;
    }
    // From here a read card takes the same path as a typed number, refusals included.
    RzEdit1->setText(CardNumberOf(result));
    MemberCardLookup();
}

void TFhysk::MemberCardLookup()
{
    std::variant<MemberCard, QString> found;
    try {
        WaitCursor hourglass;
        // The reset comes before the lookup, so the uses read into the card are those after it. If
        // the reset fails, the lookup is skipped too.
        if (m_resetDailyUses) ResetDailyUses(m_target.CardData(), RzEdit1->text());
        found = LookupMemberCard(m_target.CardData(), RzEdit1->text());
    } catch (const DbError& e) {
        // A database failure leaves the typed number in the box, so the operator can simply try
        // again; a refused card below clears it.
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    // The lookup gives either a card or the text of a refusal, never both.
    if (const QString* refusal = std::get_if<QString>(&found)) {
        TFWxts::ShowTip(*refusal, this);
        RzEdit1->clear();
        RzEdit1->setFocus();
        return;
    }
    // The labels are filled now although their page is not open yet; applyMember only has to turn
    // to it.
    m_card = std::get<MemberCard>(found);
    labzbh->setText(m_card->selfNumber);
    labxm->setText(m_card->name);
    labye->setText(m_card->balance.toString());
    // Only whole points are shown: 12750 thousandths give 12.
    labjf->setText(QString::number(m_card->points.thousandths() / 1000));
    labsj->setText(m_card->validUntil.isValid() ? m_card->validUntil.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                                : QString());
    lablx->setText(m_card->kindText);
    labcs->setText(QString::number(m_card->usesLeft));
    if (!m_card->hasPassword()) {
        applyMember();
        return;
    }
    Pages->setCurrentIndex(1);
    RzEdit2->setFocus();
}

void TFhysk::PasswordConfirm()
{
    // The test for a card comes first, since the comparison dereferences m_card; without a card
    // the answer is the same as for a wrong password.
    if (!m_card || !MemberPasswordMatches(*m_card, RzEdit2->text())) {
        TFWxts::ShowTip(QStringLiteral("密码错误！"), this);
        RzEdit2->clear();
        RzEdit2->setFocus();
        return;
    }
    applyMember();
}

// The member becomes the target's only now, with his level's scheme and a refigured bill.
void TFhysk::applyMember()
{
    // The member goes in before the scheme, because applying the scheme refigures the bill and
    // that needs the card's uses already set.
    m_target.ShowCardMember(*m_card);
    QString schemeName;
    try {
        schemeName = m_target.CardData()
                         .Scalar(QStringLiteral("SELECT zkfsmc FROM zkfs WHERE zkfsbm = ?"), {m_card->gradeCode})
                         .toString()
                         .trimmed();
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
    }
    // A level without a scheme name, or a failed read, passes an empty code along with the empty
    // name; the member stays applied without a scheme.
    m_target.ApplyCardScheme(schemeName.isEmpty() ? QString() : m_card->gradeCode, schemeName);
    RzEdit3->setEnabled(m_card->paysAmounts());
    // Read after the scheme was applied, so that the proposed cash is that of the refigured bill.
    // A card that does not pay amounts gets a locked 0, which the confirm then passes on like a
    // typed amount.
    RzEdit3->setText(m_card->paysAmounts() ? m_target.CashText() : QStringLiteral("0"));
    Pages->setCurrentIndex(2);
    if (RzEdit3->isEnabled()) FocusByKey(RzEdit3);
}

void TFhysk::AmountConfirm()
{
    bool ok = false;
    // Text that is no amount and negative amounts both return before the target is touched; 0 is
    // accepted.
    const Money amount = Money::fromEntry(RzEdit3->text().trimmed(), &ok);
    if (!ok) {
        TFWxts::ShowTip(BadAmountText.toString(), this);
        RzEdit3->setFocus();
        return;
    }
    if (amount < Money()) {
        TFWxts::ShowTip(QStringLiteral("付款金额不能为负数！"), this);
        return;
    }
    m_target.SetCardPayment(amount);
    accept();
}

void TFhysk::CancelMember()
{
    // Cleared before the reject, so the opener already finds no member when the dialog returns.
    m_target.ClearCardMember();
    reject();
}

void TFhysk::keyPressEvent(QKeyEvent* event)
{
    // The dialog's own Esc would only reject and leave the member on the target; on the first page
    // that is all that is needed.
    if (event->key() == Qt::Key_Escape && Pages->currentIndex() > 0) {
        CancelMember();
        return;
    }
    QDialog::keyPressEvent(event);
}
