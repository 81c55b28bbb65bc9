/*
 * Tops up a member's card with money, uses or both. A lookup in the base form sets m_account, and
 * AccountFound then shows the uses and the ratio and opens the credited field if the card takes
 * money. From there the amounts follow each other by signal: paid sets credited, credited sets the
 * bonus. Saving checks the member and the entries again, asks, books through TopUp, prints if
 * wanted and drops the member, so that the next top-up needs a new lookup.
 */
#include "TFhycz.h"
#include "dialogs/AskOrTell.h"
#include "dialogs/FormParts.h"
#include "MemberFormSupport.h"
#include "MemberTopUp.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "slips/PdmRep.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Starts at "0" so that an amount the operator leaves alone still reads as a number.
QLineEdit* entry(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(QStringLiteral("0"), parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}
}  // namespace

// The base form gets the lookup function to use and whether the station has a card reader. host is
// passed on without a move because the second argument reads a field of it and the order of
// evaluating arguments is not fixed.
TFhycz::TFhycz(MemberHost host, QWidget* parent)
    : MemberCardForm(host, host.StationHasIcReader, &LookupForTopUp, parent)
{
    setObjectName(QStringLiteral("TFhycz"));
    setWindowTitle(QStringLiteral("会员卡充值"));
    auto* form = new QFormLayout;
    AddCardRows(form);
    form->addRow(QStringLiteral("会员等级："), hylb_Ed);
    form->addRow(QStringLiteral("当前卡种："), RzEdit3);
    form->addRow(QStringLiteral("可用余额："), kyye_ed);
    form->addRow(QStringLiteral("可用次数："), RzEdit6 = ShownField(this, "RzEdit6"));
    form->addRow(QStringLiteral("实收金额："), RzEdit1 = entry(this, "RzEdit1"));
    form->addRow(QStringLiteral("折对比例："), zdbl_ed = ShownField(this, "zdbl_ed"));
    form->addRow(QStringLiteral("卡内充值："), RzEdit2 = entry(this, "RzEdit2"));
    form->addRow(QStringLiteral("充值奖励："), RzEdit4 = entry(this, "RzEdit4"));
    form->addRow(QStringLiteral("卡内充次："), RzEdit5 = entry(this, "RzEdit5"));
    RzEdit4->setEnabled(false);
    // Closed until AccountFound sees a card that credits money.
    RzEdit2->setEnabled(false);
    AcceptOnly(RzEdit1, QStringLiteral("0-9.\\-"));
    AcceptOnly(RzEdit2, QStringLiteral("0-9.\\-"));
    // No decimal point here, as uses are counted whole.
    AcceptOnly(RzEdit5, QStringLiteral("0-9\\-"));
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    form->addRow(QStringLiteral("介绍员工："), RzComboBox1);
    RzComboBox2 = new QComboBox(this);
    RzComboBox2->setObjectName(QStringLiteral("RzComboBox2"));
    form->addRow(QStringLiteral("付款方式："), RzComboBox2);

    RzCheckBox1 = new QCheckBox(QStringLiteral("打印储值小票"), this);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    RzCheckBox2 = new QCheckBox(QStringLiteral("充值成功后关闭该窗口"), this);
    RzCheckBox2->setObjectName(QStringLiteral("RzCheckBox2"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确定"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("关闭"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzCheckBox1);
    buttons->addWidget(RzCheckBox2);
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("提示：卡内充值 = 实收金额 * 折对比例"), this));
    layout->addWidget(new QLabel(QStringLiteral("提示：充值奖励 = 卡内充值 - 实收金额"), this));
    layout->addWidget(kzbhlab);
    layout->addLayout(buttons);

    // The handlers below keep a reference to this object beyond the constructor, so it has to
    // outlive the form.
    SystemIni& ini = m_host.fdm.Ini();
    RzCheckBox1->setChecked(ini.readBool(QStringLiteral("CzPrint"), false, QStringLiteral("CzPrint1")));
    RzCheckBox2->setChecked(ini.readBool(QStringLiteral("Czclose"), true, QStringLiteral("Czclose1")));
    loadLists();
    // The saved value is a position in the list, so loadLists() must have run first. With three
    // methods, a saved 3 or -1 is ignored and the first one stays chosen.
    const int method = ini.readInt(QStringLiteral("czfk"), 0);
    if (method >= 0 && method < RzComboBox2->count()) RzComboBox2->setCurrentIndex(method);

    connect(RzCheckBox1, &QCheckBox::clicked, this, [&ini](bool on) {
        ini.writeBool(QStringLiteral("CzPrint"), on, QStringLiteral("CzPrint1"));
        ini.flush();
    });
    connect(RzCheckBox2, &QCheckBox::clicked, this, [&ini](bool on) {
        ini.writeBool(QStringLiteral("Czclose"), on, QStringLiteral("Czclose1"));
        ini.flush();
    });
    // activated fires on the operator's choice and not on setCurrentIndex, so restoring the saved
    // position does not write it back.
    connect(RzComboBox2, &QComboBox::activated, this, [&ini](int index) {
        ini.writeInt(QStringLiteral("czfk"), index);
        ini.flush();
    });
    connect(hybh_ed, &QLineEdit::returnPressed, this, &TFhycz::LookupTyped);
    connect(RzBitBtn17, &QPushButton::clicked, this, &TFhycz::RzBitBtn17Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFhycz::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzEdit1, &QLineEdit::textChanged, this, &TFhycz::updateCredited);
    // Credited 120 for 100 paid shows a bonus of 20. Typing in the credited field also lands here,
    // so a credit changed by hand corrects the bonus too.
    connect(RzEdit2, &QLineEdit::textChanged, this, [this] {
        const Money bonus = Money::fromString(RzEdit2->text()) - Money::fromString(RzEdit1->text());
        RzEdit4->setText(m_account && m_account->creditsMoney() ? bonus.toString() : QStringLiteral("0"));
    });
    // Enter moves on: paid -> credited (when open) -> uses -> staff -> payment -> save, one step a press.
    EnterChain({RzEdit1, RzEdit2, RzEdit5, RzComboBox1, RzComboBox2});
    // The button is closed while a save runs, and this test makes Enter respect that as a click
    // does.
    OnEnter(RzComboBox2, [this] {
        if (RzBitBtn1->isEnabled()) RzBitBtn1Click();
    });
    hybh_ed->setFocus();
}

void TFhycz::loadLists()
{
    // The blank first entry lets a top-up be booked without a staff member.
    RzComboBox1->addItem(QString());
    QSqlQuery staff = m_host.fdm.Run(QStringLiteral("SELECT yggh FROM ygzl ORDER BY yggh"));
    while (staff.next()) RzComboBox1->addItem(staff.value(0).toString().trimmed());
    RzComboBox2->addItems(TopUpMethods(PaymentMethodBook::Read(m_host.fdm)));
}

void TFhycz::AccountFound()
{
    const MemberCard& account = *m_account;
    RzEdit6->setText(QString::number(account.usesLeft));
    zdbl_ed->setText(account.ratio);
    RzEdit2->setEnabled(account.creditsMoney());
    if (!account.creditsMoney()) RzEdit2->setText(QStringLiteral("0"));
    // An amount may already stand in the paid field, and with no textChanged to trigger it the
    // credit has to be worked out here with this card's ratio.
    updateCredited();
    FocusByKey(RzEdit1);
}

void TFhycz::updateCredited()
{
    if (!m_account || !m_account->creditsMoney()) return;
    bool ok = false;
    const Money paid = Money::fromEntry(RzEdit1->text().trimmed(), &ok);
    // Any change of the paid amount replaces a credit typed by hand, so a special credit has to be
    // entered after the amount paid. Text that does not parse credits 0.
    RzEdit2->setText(ok ? CreditedAmount(paid, m_account->ratio).toString() : QStringLiteral("0"));
}

void TFhycz::clearMember()
{
    m_account.reset();
    m_find->Clear();
}

void TFhycz::RzBitBtn1Click()
{
    if (!m_account) {
        TFWxts::ShowTip(QStringLiteral("充值的会员信息不存在！"), this);
        hybh_ed->setFocus();
        return;
    }
    // The member may have been deleted since the lookup, so the row is looked for again before
    // anything is booked.
    try {
        if (!MemberExists(m_host.fdm, m_account->id)) {
            TFWxts::ShowTip(QStringLiteral("会员信息不存在,充值失败！"), this);
            return;
        }
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    const TopUpCheck check = CheckTopUpEntry(RzEdit1->text(), RzEdit2->text(), RzEdit5->text());
    switch (check.field) {
    case TopUpField::None: break;
    case TopUpField::Paid:
        TFWxts::ShowTip(check.refusal, this);
        RzEdit1->setFocus();
        return;
    case TopUpField::Credited: AskOrTell(check.refusal, 0); return;
    case TopUpField::Uses:
        AskOrTell(check.refusal, 0);
        RzEdit5->setFocus();
        return;
    }
    if (!AskOrTell(QStringLiteral("将会向会员") + m_account->name + QStringLiteral("的卡内充值,是否继续？"), 1)) return;

    // Closed against a second save of the same entry; every way out from here on has to open it
    // again.
    RzBitBtn1->setEnabled(false);
    WaitCursor hourglass;
    TopUpRequest request;
    request.memberId = m_account->id;
    // The values come from the check and are not read from the fields again, so what is booked is
    // what was checked.
    request.entry = check.entry;
    request.staff = RzComboBox1->currentText();
    request.paymentMethod = RzComboBox2->currentText();
    request.operatorCode = m_host.OperatorCode;
    request.stationCode = m_host.StationCode;
    const TopUpResult result = TopUp(m_host.fdm, request);
    hourglass.release();
    AskOrTell(result.message, 0);
    if (!result.ok) {
        RzBitBtn1->setEnabled(true);
        return;
    }
    // This and the slip read m_account, so both must come before clearMember().
    m_toppedUp = m_account->id;
    if (RzCheckBox1->isChecked() && m_host.slips)
        TFDMRep::ShowResult(m_host.slips->PrintTopUpSlip(result.number, m_account->id,
                                                         result.bookedAt.toString(QStringLiteral("yy-MM-dd hh:mm:ss")),
                                                         QStringLiteral("充值单")),
                            this);
    clearMember();
    RzBitBtn1->setEnabled(true);
    // Otherwise the form stays open for the next card, and ToppedUpMemberId() names the latest
    // member topped up.
    if (RzCheckBox2->isChecked()) accept();
}
