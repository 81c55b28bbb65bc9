/*
 * Builds the checkout's figures and payment rows and keeps what they show in step with Payments,
 * which does the arithmetic. ShowFigures takes in a rebuilt bill; SetSlot is the way in for
 * amounts set by code, SlotEdited and CashEdited for typed ones. After a change the cash, the
 * non-cash total and the change are read back from Payments. A slot whose button has a blank
 * caption counts as having no payment method, and RefusedForNoMethod empties it.
 */
#include "TenderPanel.h"
#include "CheckoutBill.h"
#include "PaymentMethods.h"
#include "dialogs/TFWxts.h"
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QString NoMethodText = QStringLiteral("付款方式名称未定,不能进行付款！");

// Worth a word to the cashier: more than the point an amount starts with.
bool saysBadAmount(const QString& typed) { return typed != u"."; }

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
}  // namespace

TenderPanel::TenderPanel(const Captions& captions, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TenderPanel"));
    m_figureRows = new QFormLayout;
    // Makes the label, stores it in the member passed by reference and adds its row, so the rows
    // appear in call order.
    const auto figure = [&](QLabel*& label, const char* name, const QString& caption) {
        label = makeLabel(this, name, QStringLiteral("0.00"));
        m_figureRows->addRow(caption, label);
    };
    figure(labxf, "labxf", QStringLiteral("消费总额："));
    figure(labyh, "labyh", QStringLiteral("折扣优惠："));
    figure(labck, "labck", QStringLiteral("次卡金额："));
    figure(labzs, "labzs", QStringLiteral("赠送金额："));
    figure(labmd, "labmd", QStringLiteral("免单金额："));
    figure(labys, "labys", QStringLiteral("应收："));
    figure(labyj, "labyj", captions.deposit);
    figure(labye, "labye", captions.balance);

    PaymentRows = new QGridLayout;
    // Lets digits and points through in any order, so a text such as 1.2.3 still arrives and the
    // handlers must test for a number.
    auto* amounts = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    const auto amountEdit = [&](const char* name) {
        auto* e = new QLineEdit(QStringLiteral("0.00"), this);
        e->setObjectName(QLatin1String(name));
        e->setValidator(amounts);
        return e;
    };
    RzEdit8 = amountEdit("RzEdit8");
    PaymentRows->addWidget(new QLabel(QStringLiteral("现金："), this), 0, 0);
    PaymentRows->addWidget(RzEdit8, 0, 1);
    const char* edits[] = {"RzEdit2", "RzEdit3", "RzEdit4", "RzEdit5", "RzEdit6", "RzEdit7", "RzEdit9", "RzEdit10"};
    const char* buttons[] = {"RzBitBtn6",  "RzBitBtn7",  "RzBitBtn8",  "RzBitBtn9",
                             "RzBitBtn10", "RzBitBtn11", "RzBitBtn12", "RzBitBtn13"};
    // One index ties the row together: i is the Tender slot, the place in both name tables and,
    // plus 1, the grid row, since cash has row 0. Reordering one of the lists alone would put an
    // amount under another method's name.
    for (int i = 0; i < Tender::SlotCount; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(buttons[i]));
        b->setAutoDefault(false);
        // A click on the button leaves the cursor in the edit being typed in.
        b->setFocusPolicy(Qt::NoFocus);
        SlotButtons[i] = b;
        SlotEdits[i] = amountEdit(edits[i]);
        PaymentRows->addWidget(SlotButtons[i], i + 1, 0);
        PaymentRows->addWidget(SlotEdits[i], i + 1, 1);
        // textEdited comes from typing and not from setText, so the handlers can rewrite the edits
        // without being called again.
        connect(SlotEdits[i], &QLineEdit::textEdited, this, [this, i] { SlotEdited(i); });
    }
    // Captions while no methods are known yet; NameMethods replaces them.
    for (int slot = 0; slot < Tender::SlotCount; ++slot) SlotButtons[slot]->setText(PaymentSlotName({}, slot));
    connect(RzEdit8, &QLineEdit::textEdited, this, &TenderPanel::CashEdited);
    labjck = makeLabel(this, "labjck", QString());
    RzSpinEdit1 = new QSpinBox(this);
    RzSpinEdit1->setObjectName(QStringLiteral("RzSpinEdit1"));
    // setValue clamps to this range, so ShowFigures cannot show a negative count.
    RzSpinEdit1->setRange(0, 1000000);
    PaymentRows->addWidget(labjck, Tender::SlotCount + 1, 0);
    PaymentRows->addWidget(RzSpinEdit1, Tender::SlotCount + 1, 1);
    labzje = makeLabel(this, "labzje", QStringLiteral("0.00"));
    labzl = makeLabel(this, "labzl", QStringLiteral("0.00"));
    PaymentRows->addWidget(new QLabel(QStringLiteral("总金额："), this), Tender::SlotCount + 2, 0);
    PaymentRows->addWidget(labzje, Tender::SlotCount + 2, 1);
    PaymentRows->addWidget(new QLabel(QStringLiteral("找零："), this), Tender::SlotCount + 3, 0);
    PaymentRows->addWidget(labzl, Tender::SlotCount + 3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_figureRows);
    layout->addLayout(PaymentRows);
}

void TenderPanel::NameMethods(const PaymentMethodNames& methods)
{
    labjck->setText(methods.countCard.isEmpty() ? QString() : methods.countCard + u':');
    for (int slot = 0; slot < Tender::SlotCount; ++slot) SlotButtons[slot]->setText(PaymentSlotName(methods, slot));
}

QLabel* TenderPanel::AddFigure(const char* name, const QString& caption, const QString& start)
{
    QLabel* label = makeLabel(this, name, start);
    m_figureRows->addRow(caption, label);
    return label;
}

void TenderPanel::ShowFigures(const CheckoutBill& bill)
{
    labxf->setText(bill.total.toString());
    labyh->setText(bill.discount.toString());
    labzs->setText(bill.gifts.toString());
    labck->setText(bill.countCardAmount.toString());
    labys->setText(bill.receivable.toString());
    labyj->setText(bill.deposit.toString());
    labye->setText(bill.balance.toString());
    RzSpinEdit1->setValue(bill.countCardUses);
    // SetBalance and not Reset, so that typed amounts survive a rebuild: with 30.00 on a slot, a
    // balance going from 100.00 to 80.00 leaves the slot alone and makes cash 50.00.
    Payments.SetBalance(bill.balance);
    ShowPayments();
}

void TenderPanel::Reset(Money balance)
{
    Payments.Reset(balance);
    ShowPayments();
}

void TenderPanel::SetSlot(int slot, Money amount)
{
    // Zero passes even without a method, so that a slot can still be emptied.
    if (!amount.isZero() && RefusedForNoMethod(slot)) return;
    // Written before the tender decides; if it refuses the amount, ShowPayments puts the edit back
    // to zero.
    SlotEdits[slot]->setText(amount.toString());
    const bool taken = Payments.SetSlot(slot, amount);
    ShowPayments();
    if (!taken) TFWxts::ShowTip(BadAmountText.toString(), window());
}

void TenderPanel::FocusCash()
{
    RzEdit8->setFocus();
    RzEdit8->selectAll();
}

void TenderPanel::ShowPayments()
{
    RzEdit8->setText(Payments.Cash().toString());
    // An edit is rewritten only when its value differs from the slot, so a typed 5 is not turned
    // into 5.00.
    for (int i = 0; i < Tender::SlotCount; ++i)
        if (Money::fromString(SlotEdits[i]->text()) != Payments.SlotAmount(i))
            SlotEdits[i]->setText(Payments.SlotAmount(i).toString());
    labzje->setText(Payments.NonCashTotal().toString());
    labzl->setText(Payments.Change().toString());
}

void TenderPanel::SlotEdited(int slot)
{
    QLineEdit* edit = SlotEdits[slot];
    const QString typed = edit->text().trimmed();
    bool isNumber = false;
    const Money amount = Money::fromEntry(typed, &isNumber);
    // These two slots are refused without a caption on any edit, the others only once the amount
    // is not zero.
    const bool alwaysNamed = slot == Tender::MemberCard || slot == Tender::OnAccount;
    if ((alwaysNamed || !amount.isZero()) && RefusedForNoMethod(slot)) return;
    if (typed.isEmpty()) return;  // an emptied edit keeps the amount
    if (!isNumber) edit->setText(QStringLiteral("0"));
    const bool taken = Payments.SetSlot(slot, isNumber ? amount : Money());
    if (!taken) edit->setText(QStringLiteral("0.00"));
    // Set one by one instead of through ShowPayments, which could rewrite the edit under the
    // cursor.
    RzEdit8->setText(Payments.Cash().toString());
    labzje->setText(Payments.NonCashTotal().toString());
    labzl->setText(Payments.Change().toString());
    // Not a number, or beyond what the money columns hold: said, and the slot takes nothing.
    if ((!isNumber && saysBadAmount(typed)) || !taken) TFWxts::ShowTip(BadAmountText.toString(), window());
}

// When it returns true it has already emptied the slot, given its share back to cash and told the
// cashier, so the caller has to stop there.
bool TenderPanel::RefusedForNoMethod(int slot)
{
    if (!SlotButtons[slot]->text().trimmed().isEmpty()) return false;
    SlotEdits[slot]->setText(QStringLiteral("0.00"));
    Payments.SetSlot(slot, Money());
    ShowPayments();
    TFWxts::ShowTip(NoMethodText, window());
    return true;
}

void TenderPanel::CashEdited()
{
    const QString typed = RzEdit8->text().trimmed();
    // An emptied box leaves the tender's cash as it was, so the cashier can clear it and type
    // anew.
    if (typed.isEmpty()) return;
    bool isNumber = false;
    Money cash = Money::fromEntry(typed, &isNumber);
    if (!isNumber) {
        RzEdit8->setText(QStringLiteral("0.00"));
        RzEdit8->selectAll();
        cash = Money();
    }
    // Typing 150 on a balance of 100.00 with 30.00 on a slot: 1 and 15 do not cover the balance
    // and the slot stays; 150 does, so the slot goes to 0 and the change is 50.00.
    if (Payments.SetCash(cash)) {
        for (QLineEdit* e : SlotEdits) e->setText(QStringLiteral("0.00"));
        RzEdit8->setFocus();
    }
    labzje->setText(Payments.NonCashTotal().toString());
    labzl->setText(Payments.Change().toString());
    if (!isNumber && saysBadAmount(typed)) TFWxts::ShowTip(BadAmountText.toString(), window());
}
