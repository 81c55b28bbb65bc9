/*
 * Takes the payment for one take-out basket. The constructor reads the payment methods, the
 * rounding and the bill, and from then on m_bill stays fixed: typing an amount or choosing a
 * method just recomputes the change against it. Confirming passes that same bill to SettleTakeout,
 * and the kind of refusal decides whether the window stays open for another try. The caller learns
 * the outcome from Settled after exec returns.
 */
#include "TFwmsf.h"
#include "TakeoutBillCheck.h"
#include "dialogs/AskOrTell.h"
#include "app/WaitCursor.h"
#include "checkout/Settle.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include "orders/EntryKeys.h"
#include "payments/PaymentMethodRule.h"
#include "dialogs/FormParts.h"
#include <QRegularExpressionValidator>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFwmsf::TFwmsf(TakeoutDesk desk, QWidget* parent) : QDialog(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("TFwmsf"));
    setWindowTitle(QStringLiteral("外卖收费"));
    RzEdit1 = Named(new QLineEdit(this), "RzEdit1");
    RzEdit2 = Named(new QLineEdit(this), "RzEdit2");
    RzEdit3 = Named(new QLineEdit(this), "RzEdit3");
    RzEdit4 = Named(new QLineEdit(this), "RzEdit4");
    RzEdit5 = Named(new QLineEdit(this), "RzEdit5");
    for (QLineEdit* shownOnly : {RzEdit2, RzEdit3, RzEdit4, RzEdit5}) shownOnly->setReadOnly(true);
    RzComboBox1 = Named(new QComboBox(this), "RzComboBox1");
    RzEdit6 = Named(new QLineEdit(this), "RzEdit6");
    labzl = Named(new QLabel(QStringLiteral("0.00"), this), "labzl");
    RzBitBtn6 = Named(new QPushButton(QStringLiteral("确认[+]"), this), "RzBitBtn6");
    RzBitBtn1 = Named(new QPushButton(QStringLiteral("取消"), this), "RzBitBtn1");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("会员刷卡[F2]"), RzEdit1);
    form->addRow(QStringLiteral("客户姓名："), RzEdit2);
    form->addRow(QStringLiteral("消费金额："), RzEdit3);
    form->addRow(QStringLiteral("优惠金额："), RzEdit4);
    form->addRow(QStringLiteral("应收金额："), RzEdit5);
    form->addRow(QStringLiteral("付款方式[/]："), RzComboBox1);
    form->addRow(QStringLiteral("客户付款[*]："), RzEdit6);
    form->addRow(QStringLiteral("找零："), labzl);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {RzBitBtn6, RzBitBtn1}) {
        // Keeps Enter in a box from pressing one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    RzComboBox1->addItems(PaymentMethodBook::Read(m_desk.fdm).OfferedNames(PaymentMove::Nothing));
    const int cash = RzComboBox1->findText(TakeoutCashMethod.toString());
    // Without the cash method in the list the first entry is chosen; on an empty list the index
    // has no effect.
    RzComboBox1->setCurrentIndex(cash >= 0 ? cash : 0);

    // The rounding is read afresh each time and kept for the main window, as the checkout does.
    const DueRounding rounding = DueRounding::Read(m_desk.fdm);
    m_desk.login.DueRoundDigits = rounding.digits;
    m_desk.login.DueRoundMode = rounding.mode;
    // The bill gets the rounding read just above, so the amount due and the values kept in login
    // agree.
    m_bill = OpenTakeoutBill(m_desk.fdm, m_desk.login.OperatorCode, rounding);
    RzEdit3->setText(m_bill.consumption().toString());
    RzEdit4->setText(m_bill.discount().toString());
    RzEdit5->setText(m_bill.due.toString());
    // The payment starts at the exact amount due, which matches the 0.00 already in labzl. The
    // signals are connected further down, so filling the boxes does not run RzEdit6Change.
    RzEdit6->setText(m_bill.due.toString());

    connect(RzEdit6, &QLineEdit::textChanged, this, &TFwmsf::RzEdit6Change);
    // The method takes part in the change, so choosing another one recomputes it. The activated
    // signal comes from the user's choice, not from setCurrentIndex.
    connect(RzComboBox1, &QComboBox::activated, this, &TFwmsf::RzEdit6Change);
    connect(RzBitBtn6, &QPushButton::clicked, this, &TFwmsf::RzBitBtn6Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto* keys = new EntryKeys(this);
    // Makes a key handler for one box. The pointer is captured by value because the handler runs
    // long after this constructor has returned.
    const auto focus = [](QWidget* box) {
        return [box] {
            FocusByKey(box);
            return true;
        };
    };
    keys->OnKey(Qt::Key_F2, focus(RzEdit1));
    keys->OnKey(Qt::Key_Slash, focus(RzComboBox1));
    keys->OnKey(Qt::Key_Asterisk, [this] {
        RzEdit6->setFocus();
        RzEdit6->selectAll();
        return true;
    });
    // The keys do not pass through the button, so its enabled state is checked here; it is off
    // while a settlement runs.
    const auto settle = [this] {
        if (RzBitBtn6->isEnabled()) RzBitBtn6Click();
        return true;
    };
    keys->OnKey(Qt::Key_Plus, settle);
    keys->OnKey(Qt::Key_Equal, settle);
    keys->OnKey(Qt::Key_Delete, [this] {
        if (m_desk.openCashDrawer) m_desk.openCashDrawer();
        return true;
    });
    // Swallowed in every box. The payment takes an amount to the cent as typed, its point included:
    // the digits after the point stay where the cashier typed them.
    for (const int swallowed : {int(Qt::Key_Backslash), int(Qt::Key_QuoteLeft), int(Qt::Key_AsciiTilde), int(Qt::Key_Comma)})
        keys->OnKey(swallowed, [] { return true; });
    // True swallows the key, so the point gets through in the payment box alone.
    keys->OnKey(Qt::Key_Period, [this] { return focusWidget() != RzEdit6; });
    // Accepts an empty box, 12, 12.5, .5 and 12.50; refuses 12.505 and -1.
    RzEdit6->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*(\\.\\d{0,2})?")), RzEdit6));

    RzEdit6->setFocus();
    RzEdit6->selectAll();
}

void TFwmsf::RzEdit6Change()
{
    bool ok = false;
    const Money payment = Money::fromEntry(RzEdit6->text().trimmed(), &ok);
    if (!ok) return;  // the change stays as it was
    labzl->setText(TakeoutChange(RzComboBox1->currentText(), payment, m_bill.due).toString());
}

void TFwmsf::RzBitBtn6Click()
{
    // The basket was emptied before the checkout opened (on another station): nothing to bill.
    if (const QString refusal = CheckTakeoutBill(m_bill); !refusal.isEmpty()) {
        TFWxts::ShowTip(refusal, this);
        reject();
        return;
    }
    WaitCursor hourglass;
    bool ok = false;
    TakeoutSettleRequest request;
    // The bill as opened goes along, not a fresh read, so what is settled is what the cashier saw;
    // a basket that differs comes back as LinesChangedText.
    request.bill = m_bill;
    request.scratchTableName = m_desk.login.ScratchTableName;
    request.method = RzComboBox1->currentText();
    request.payment = Money::fromEntry(RzEdit6->text().trimmed(), &ok);
    // An empty or unreadable amount goes on as zero, and SettleTakeout decides whether the bill
    // accepts that.
    if (!ok) request.payment = Money();  // nothing received
    request.operatorCode = m_desk.login.OperatorCode;
    request.stationCode = m_desk.login.StationCode;
    RzBitBtn6->setEnabled(false);
    const TakeoutSettleResult r = SettleTakeout(m_desk.fdm, request);
    // Released before any of the messages below can open and wait for the cashier.
    hourglass.release();
    RzBitBtn6->setEnabled(true);
    if (r.ok) {
        // Set before accept, since the caller tells a settled basket from a cancelled one by this
        // flag.
        m_settled = true;
        accept();
        return;
    }
    // These two refusals concern the amount alone: the bill still holds, so the window stays open
    // with the focus on the payment.
    if (r.message == TakeoutPaymentShortText || r.message == TakeoutOverpaidText) {
        TFWxts::ShowTip(r.message, this);
        RzEdit6->setFocus();
        return;
    }
    if (!r.error.isEmpty()) qWarning("take-out settle: %s", qPrintable(r.error));
    AskOrTell(r.message, 0);
    // The basket changed under the bill: its figures no longer hold.
    if (r.message == LinesChangedText) reject();
}
