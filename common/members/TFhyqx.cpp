#include "TFhyqx.h"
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

namespace {
QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
}  // namespace

TFhyqx::TFhyqx(MemberHost host, QWidget* parent) : QDialog(parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("TFhyqx"));
    setWindowTitle(QStringLiteral("会员取现"));
    auto* form = new QFormLayout;
    hybh_ed = new QLineEdit(this);
    hybh_ed->setObjectName(QStringLiteral("hybh_ed"));
    hybh_ed->setEchoMode(QLineEdit::Password);
    RzBitBtn17 = button(this, "RzBitBtn17", QStringLiteral("读卡"));
    RzBitBtn17->setVisible(m_host.StationHasIcReader);
    auto* cardRow = new QHBoxLayout;
    cardRow->addWidget(hybh_ed);
    cardRow->addWidget(new QLabel(QStringLiteral("(输入卡号后回车)"), this));
    cardRow->addWidget(RzBitBtn17);
    form->addRow(QStringLiteral("会员卡号："), cardRow);
    form->addRow(QStringLiteral("会员姓名："), hyxm_ed = ShownField(this, "hyxm_ed"));
    form->addRow(QStringLiteral("会员性别："), hyxb_ed = ShownField(this, "hyxb_ed"));
    form->addRow(QStringLiteral("会员级别："), hylb_Ed = ShownField(this, "hylb_Ed"));
    form->addRow(QStringLiteral("可用余额："), kyye_ed = ShownField(this, "kyye_ed"));
    form->addRow(QStringLiteral("当前卡种："), RzEdit3 = ShownField(this, "RzEdit3"));
    RzEdit1 = new QLineEdit(QStringLiteral("0"), this);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    AcceptOnly(RzEdit1, QStringLiteral("0-9.\\-"));
    form->addRow(QStringLiteral("可退现金："), RzEdit1);
    kzbhlab = new QLabel(this);
    kzbhlab->setObjectName(QStringLiteral("kzbhlab"));
    kzbhlab->hide();
    RzCheckBox1 = new QCheckBox(QStringLiteral("打印取现小票"), this);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    RzBitBtn2 = button(this, "RzBitBtn2", QStringLiteral("确认"));
    RzBitBtn3 = button(this, "RzBitBtn3", QStringLiteral("放弃"));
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

void TFhyqx::LookupTyped()
{
    lookup();
}

void TFhyqx::RzBitBtn17Click()
{
    if (ReadCardInto(m_host, hybh_ed)) lookup();
}

void TFhyqx::lookup()
{
    AccountLookup found;
    try {
        found = LookupForWithdrawal(m_host.fdm, hybh_ed->text());
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    if (!found.account) {
        TFdm::AskOrTell(found.refusal, 0);
        return;
    }
    m_account = found.account;
    hyxm_ed->setText(m_account->name);
    hyxb_ed->setText(m_account->sex);
    hylb_Ed->setText(m_account->grade);
    kyye_ed->setText(m_account->balance.toString());
    RzEdit3->setText(m_account->kindText);
    kzbhlab->setText(m_account->selfNumber);
    hybh_ed->clear();
    RzEdit1->setFocus();
    RzEdit1->selectAll();
}

void TFhyqx::RzBitBtn2Click()
{
    bool exists = false;
    try {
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
    const WithdrawalCheck check = CheckWithdrawalAmount(RzEdit1->text(), m_account->balance);
    if (!check.ok()) {
        TFWxts::ShowTip(check.refusal, this);
        RzEdit1->setFocus();
        return;
    }
    if (!TFdm::AskOrTell(QStringLiteral("将会从") + m_account->name + QStringLiteral("的卡内取现") + check.amount.toString() +
                             QStringLiteral("元,是否继续？"),
                         1))
        return;
    WaitCursor hourglass;
    const WithdrawalResult result = Withdraw(m_host.fdm, {m_account->id, check.amount, m_host.OperatorCode});
    hourglass.release();
    TFWxts::ShowTip(result.message, this);
    if (!result.ok) return;
    m_done = true;
    if (RzCheckBox1->isChecked() && m_host.slips)
        TFDMRep::ShowResult(m_host.slips->PrintWithdrawSlip(result.number,
                                                            result.bookedAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                                            check.amount.toString(), QString(), QString(), m_account->id),
                            this);
    m_account.reset();
    accept();
}
