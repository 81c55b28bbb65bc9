#pragma once
#include "login/TFlogin.h"
#include "support/ModalHelper.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

// Types the operator's code and password into the login form and presses 登录; returns the tip
// shown, when one is expected.
inline QString PressLogin(TFlogin& login, const QString& code, const QString& password, bool expectTip)
{
    login.RzComboBox1->setCurrentText(code);
    login.RzEdit1->setText(password);
    QString seen;
    if (expectTip) AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    login.RzBitBtn2->click();
    EXPECT_EQ(PendingModalActions(), 0);
    return seen;
}
