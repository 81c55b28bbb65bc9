/*
 * Dialog that pays cash out of a member's stored balance. The base form's lookup leaves the member
 * in m_account, AccountFound moves on to the amount, and RzBitBtn2Click checks, asks, books and
 * optionally prints. The steps depend on that order: the amount is checked against the balance in
 * m_account, and the slip needs the number and time of the booking. m_done tells the opener
 * afterwards whether money was paid out.
 */
#include "TFhyqx.h"
#include "dialogs/AskOrTell.h"
#include "dialogs/FormParts.h"
#include "MemberFormSupport.h"
#include "MemberWithdrawal.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "slips/PdmRep.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// host is copied into the base, not moved, because the same argument list also reads its flags and
// C++ does not fix the order in which arguments are evaluated. The lookup function drops its
// trigger, so typed and read cards are looked up alike.
TFhyqx::TFhyqx(MemberHost host, QWidget* parent)
    : MemberCardForm(host, host.StationHasIcReader && host.ReadButtonsOnEveryForm,
                     [](TFdm& fdm, const QString& number, LookupTrigger) { return LookupForWithdrawal(fdm, number); },
                     parent)
{
    setObjectName(QStringLiteral("TFhyqx"));
    setWindowTitle(QStringLiteral("会员取现"));
    auto* form = new QFormLayout;
    AddCardRows(form);
    form->addRow(QStringLiteral("会员级别："), hylb_Ed);
    form->addRow(QStringLiteral("可用余额："), kyye_ed);
    form->addRow(QStringLiteral("当前卡种："), RzEdit3);
    RzEdit1 = new QLineEdit(QStringLiteral("0"), this);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    // This limits the characters, not the form of the number: "1-2" consists of permitted ones, so
    // the text is still checked on confirmation.
    AcceptOnly(RzEdit1, QStringLiteral("0-9.\\-"));
    form->addRow(QStringLiteral("可退现金："), RzEdit1);
    RzCheckBox1 = new QCheckBox(QStringLiteral("打印取现小票"), this);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("确认"));
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", QStringLiteral("放弃"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzCheckBox1);
    buttons->addStretch();
    buttons->addWidget(RzBitBtn2);
    buttons->addWidget(RzBitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(kzbhlab);
    layout->addLayout(buttons);

    SystemIni& ini = m_host.fdm.Ini();
    RzCheckBox1->setChecked(ini.readBool(QStringLiteral("CzPrint"), false, QStringLiteral("CzPrint1")));
    // The lambda keeps a reference to the settings object, which must outlive the dialog. clicked
    // is emitted for the user's action only, so the setChecked above does not write the setting
    // back.
    connect(RzCheckBox1, &QCheckBox::clicked, this, [&ini](bool on) {
        ini.writeBool(QStringLiteral("CzPrint"), on, QStringLiteral("CzPrint1"));
        ini.flush();
    });
    connect(hybh_ed, &QLineEdit::returnPressed, this, &TFhyqx::LookupTyped);
    connect(RzBitBtn17, &QPushButton::clicked, this, &TFhyqx::RzBitBtn17Click);
    connect(RzEdit1, &QLineEdit::returnPressed, this, &TFhyqx::RzBitBtn2Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFhyqx::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    hybh_ed->setFocus();
}

// Selecting the text lets the first key typed replace the starting "0".
void TFhyqx::AccountFound()
{
    RzEdit1->setFocus();
    RzEdit1->selectAll();
}

void TFhyqx::RzBitBtn2Click()
{
    bool exists = false;
    try {
        // Without an account the database is not asked and exists stays false. Past the check
        // below m_account is therefore set, which the later dereferences rely on.
        exists = m_account && MemberExists(m_host.fdm, m_account->id);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    if (!exists) {
        TFWxts::ShowTip(QStringLiteral("取现的会员信息不存在！"), this);
        hybh_ed->setFocus();
        return;
    }
    // The parsed check.amount, not the field's text, goes into the question, the booking and the
    // slip, so all three carry the same value.
    const WithdrawalCheck check = CheckWithdrawalAmount(RzEdit1->text(), m_account->balance);
    if (!check.ok()) {
        TFWxts::ShowTip(check.refusal, this);
        RzEdit1->setFocus();
        return;
    }
    if (!AskOrTell(QStringLiteral("将会从") + m_account->name + QStringLiteral("的卡内取现") + check.amount.toString() +
                             QStringLiteral("元,是否继续？"),
                         1))
        return;
    WaitCursor hourglass;
    const WithdrawalResult result = Withdraw(m_host.fdm, {m_account->id, check.amount, m_host.OperatorCode, m_host.StationCode});
    hourglass.release();
    TFWxts::ShowTip(result.message, this);
    // A refused booking leaves the dialog open and the account in place for another try.
    if (!result.ok) return;
    // Set before printing: the money is booked by now, whatever becomes of the slip.
    m_done = true;
    if (RzCheckBox1->isChecked() && m_host.slips)
        TFDMRep::ShowResult(m_host.slips->PrintWithdrawSlip(result.number,
                                                            result.bookedAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                                            check.amount.toString(), QString(), QString(), m_account->id),
                            this);
    // Cleared only here because the slip still needs the member's id.
    m_account.reset();
    accept();
}
