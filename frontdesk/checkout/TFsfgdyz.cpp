/*
 * Checks a typed verification code against the customer given by the opener. The button and Enter
 * both run RzBitBtn1Click, which closes the dialog only on the right code and leaves the answer in
 * Verified.
 */
#include "TFsfgdyz.h"
#include "AgreementCustomers.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TFsfgdyz::TFsfgdyz(TFdm& fdm, const QString& customerCode, QWidget* parent)
    : QDialog(parent), m_fdm(fdm), m_customerCode(customerCode)
{
    setObjectName(QStringLiteral("Fsfgdyz"));
    setWindowTitle(QStringLiteral("收费挂单验证"));
    RzEdit1 = new QLineEdit(this);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setEchoMode(QLineEdit::Password);
    RzBitBtn1 = new QPushButton(QStringLiteral("确认"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFsfgdyz::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzEdit1, &QLineEdit::returnPressed, this, &TFsfgdyz::RzBitBtn1Click);

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("验证码："), RzEdit1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addRow(buttons);
    // Enter already fires returnPressed; an auto-default button would be clicked by the same key
    // and run a second check.
    RzBitBtn1->setAutoDefault(false);
    RzBitBtn2->setAutoDefault(false);
}

void TFsfgdyz::RzBitBtn1Click()
{
    bool right = false;
    try {
        right = CheckCustomerCode(m_fdm, m_customerCode, RzEdit1->text());
    } catch (const DbError& e) {
        // A failed check says nothing about the code, so the text stays and Verified keeps its
        // value.
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    Verified = right;
    if (right) {
        accept();
        return;
    }
    TFWxts::ShowTip(WrongCustomerCodeText.toString(), this);
    // The box is masked, so a wrong code is typed anew instead of corrected.
    RzEdit1->clear();
    RzEdit1->setFocus();
}
