/*
 * Takes a customer's payment as two amounts, the money received and the sum taken off the account,
 * and shows their difference as the discount. Both boxes start at the amount owed; typing in the
 * first copies into the second, and a change in either recalculates the discount. On confirmation
 * the entries are parsed afresh, the operator is asked about a discount or an overpayment, and
 * PayOnAccount books the result. The amount owed is the one passed in at opening.
 */
#include "TFgdfk.h"
#include "app/TextLimits.h"
#include "dialogs/AskOrTell.h"
#include "AgreementCustomerBook.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "members/MemberFormSupport.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
QLineEdit* edit(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}
// For the running discount only: text that fromEntry rejects counts as 0, so a half-typed amount
// raises no message. RzBitBtn1Click parses the boxes itself and refuses such text.
Money amountOrZero(const QString& text)
{
    bool ok = false;
    const Money m = Money::fromEntry(text.trimmed(), &ok);
    return ok ? m : Money();
}
}  // namespace

TFgdfk::TFgdfk(MemberHost host, const QString& customerCode, const QString& customerName, Money owed, QWidget* parent)
    : QDialog(parent), m_host(std::move(host)), m_owed(owed)
{
    setObjectName(QStringLiteral("TFgdfk"));
    setWindowTitle(QStringLiteral("我要付款"));
    auto* layout = new QVBoxLayout(this);
    for (const char* line : {"实收付款就是实际收到的金额;", "挂单付款就是实收付款+部分优惠的,",
                             "如果挂单付款=实收付款,那么部分优惠就是0；"})
        layout->addWidget(new QLabel(QString::fromUtf8(line), this));
    auto* group = new QGroupBox(QStringLiteral("付款情况"), this);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("协议号："), labxyh = label(group, "labxyh", customerCode.trimmed()));
    form->addRow(QStringLiteral("协议客户："), labxm = label(group, "labxm", customerName.trimmed()));
    form->addRow(QStringLiteral("挂单总额："), labje = label(group, "labje", owed.toString()));
    // Both amounts start at the full debt, so confirming at once settles the account without a
    // discount.
    form->addRow(QStringLiteral("实收付款："), RzEdit1 = edit(group, "RzEdit1", owed.toString()));
    form->addRow(QStringLiteral("挂单付款："), RzEdit2 = edit(group, "RzEdit2", owed.toString()));
    form->addRow(QStringLiteral("本次优惠："), RzEdit3 = edit(group, "RzEdit3"));
    form->addRow(QStringLiteral("付款备注："), RzEdit4 = edit(group, "RzEdit4"));
    LimitToColumn(RzEdit4, "Cus_FKls", "FKlsbz");
    labzje = label(group, "labzje", owed.toString());
    labzje->hide();
    RzEdit3->setReadOnly(true);
    // This limits the characters, not their arrangement: a minus or a second point can still be
    // typed and is left to RzBitBtn1Click.
    AcceptOnly(RzEdit1, QStringLiteral("0-9.\\-"));
    AcceptOnly(RzEdit2, QStringLiteral("0-9.\\-"));
    layout->addWidget(group);
    RzBitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    // Enter moves between the boxes; an auto-default button in a QDialog would be pressed by the
    // same key.
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);

    // textEdited fires for typing only. With 100 owed, typing 95 here makes both amounts 95;
    // raising the second back to 100 then gives a discount of 5.
    connect(RzEdit1, &QLineEdit::textEdited, this, [this](const QString& text) { RzEdit2->setText(text); });
    connect(RzEdit1, &QLineEdit::textChanged, this, &TFgdfk::showDiscount);
    connect(RzEdit2, &QLineEdit::textChanged, this, &TFgdfk::showDiscount);
    connect(RzEdit1, &QLineEdit::returnPressed, this, [this] { RzEdit2->setFocus(); });
    connect(RzEdit2, &QLineEdit::returnPressed, this, [this] { RzEdit3->setFocus(); });
    connect(RzEdit3, &QLineEdit::returnPressed, this, [this] { RzEdit4->setFocus(); });
    connect(RzEdit4, &QLineEdit::returnPressed, this, &TFgdfk::RzBitBtn1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFgdfk::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The boxes were filled before the signals were connected, so the first discount has to be
    // worked out here.
    showDiscount();
    RzEdit1->setFocus();
    RzEdit1->selectAll();
}

// Settled minus received, hence negative when more is received than is taken off: 100 received and
// 95 settled gives -5.
void TFgdfk::showDiscount()
{
    RzEdit3->setText((amountOrZero(RzEdit2->text()) - amountOrZero(RzEdit1->text())).toString());
}

void TFgdfk::RzBitBtn1Click()
{
    bool ok = false;
    const Money received = Money::fromEntry(RzEdit1->text().trimmed(), &ok);
    // Zero passes; only a negative or unreadable amount is refused.
    if (!ok || received < Money()) {
        TFWxts::ShowTip(QStringLiteral("实收付款金额有误！"), this);
        RzEdit1->setFocus();
        return;
    }
    const Money settled = Money::fromEntry(RzEdit2->text().trimmed(), &ok);
    if (!ok || settled < Money()) {
        TFWxts::ShowTip(QStringLiteral("挂单付款金额有误！"), this);
        RzEdit2->setFocus();
        return;
    }
    const Money discount = settled - received;
    // A negative difference is asked about too. Answering no keeps the dialog open with its
    // entries.
    if (!discount.isZero() &&
        !AskOrTell(QStringLiteral("本次付款优惠") + discount.toString() + QStringLiteral(",是否继续？"), 1))
        return;
    // Settling exactly the amount owed raises no question; only more than that does.
    if (settled > m_owed && !AskOrTell(QStringLiteral("本次付款已经超过挂账总金额,是否继续？"), 1)) return;
    // The values follow the member order of AgreementPayment. Received and settled are both Money,
    // so swapping them would still compile.
    const AgreementOutcome out = PayOnAccount(
        m_host.fdm, {labxyh->text(), labxm->text(), received, settled, RzEdit4->text(), m_host.OperatorCode});
    // Message and ok are tested separately because a saved payment can carry a message too. A
    // failure leaves the dialog open for another try.
    if (!out.message.isEmpty()) AskOrTell(out.message, 0);
    if (out.ok) accept();
}
