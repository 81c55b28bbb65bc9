/*
 * Asks for the quantity and the reason of a refund and hands them to RefundConsumption. The opener
 * puts the line's id into the hidden labid before it runs the dialog, and RzBitBtn1Click reads it
 * from there. The outcome decides whether the dialog closes: a refusal of the typed entry keeps it
 * open for correction, any other outcome ends it.
 */
#include "TFxftd.h"
#include "dialogs/AskOrTell.h"
#include "EntryKeys.h"
#include "OrderLines.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include "dialogs/FormParts.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFxftd::TFxftd(OrderDesk desk, QWidget* parent) : QDialog(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("TFxftd"));
    setWindowTitle(QStringLiteral("消费退单"));
    labxmmc = Named(new QLabel(this), "labxmmc");
    RzEdit3 = Named(new QLineEdit(QStringLiteral("1"), this), "RzEdit3");
    RzComboBox1 = Named(new QComboBox(this), "RzComboBox1");
    // The reasons from bzsm are suggestions: an editable box also takes a reason typed by hand.
    RzComboBox1->setEditable(true);
    RzBitBtn1 = Named(new QPushButton(QStringLiteral("确认"), this), "RzBitBtn1");
    RzBitBtn2 = Named(new QPushButton(QStringLiteral("放弃"), this), "RzBitBtn2");
    labid = Named(new QLabel(this), "labid");
    labsph = Named(new QLabel(this), "labsph");
    Label1 = Named(new QLabel(this), "Label1");
    for (QLabel* hidden : {labid, labsph, Label1}) hidden->hide();

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("消费项目："), labxmmc);
    form->addRow(QStringLiteral("退单数量："), RzEdit3);
    form->addRow(QStringLiteral("退单原因："), RzComboBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    form->addRow(buttons);

    // The blank first entry is the one selected at the start, so no reason from the table is
    // booked by mere haste.
    RzComboBox1->addItem(QStringLiteral("    "));
    QSqlQuery q = m_desk.fdm.Run(QStringLiteral("SELECT mc FROM bzsm"));
    while (q.next()) RzComboBox1->addItem(q.value(0).toString().trimmed());
    RzComboBox1->setCurrentIndex(0);

    connect(RzBitBtn1, &QPushButton::clicked, this, &TFxftd::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // In a QDialog, Enter would press an auto-default button; here Enter belongs to the EntryKeys
    // chain from quantity to reason to confirm.
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2}) b->setAutoDefault(false);
    auto* keys = new EntryKeys(this);
    keys->AcceptOnly(RzEdit3, QStringLiteral("."));
    keys->OnEnter(RzEdit3, [this] { RzComboBox1->setFocus(); });
    keys->OnEnter(RzComboBox1, [this] { RzBitBtn1Click(); });
}

void TFxftd::RzBitBtn1Click()
{
    WaitCursor hourglass;
    BookingContext context{m_desk.login.OperatorCode, m_desk.login.AreaCode, m_desk.login.StockKeeping};
    const BookingResult r = RefundConsumption(m_desk.fdm, context, labid->text(), RzEdit3->text(), RzComboBox1->currentText());
    hourglass.release();
    // These three messages mean that correcting the entry would not help, so they count as
    // finished, like success. Any other message, such as RefundReasonEmptyText, is treated as a
    // refused entry.
    const bool checked = r.ok || r.message == RefundFailedText || r.message == LineGoneText || r.message == LineTagClosedText;
    if (!checked) {  // a refused entry: stay open
        TFWxts::ShowTip(r.message, this);
        // The box the refusal is about: a digit typed next must not land in the other one.
        (r.message == RefundReasonEmptyText ? static_cast<QWidget*>(RzComboBox1) : RzEdit3)->setFocus();
        return;
    }
    // Accepted therefore means that the dialog is finished, not that a refund was booked.
    if (!r.ok) AskOrTell(r.message, 0);
    accept();
}
