#pragma once
#include "AgreementCustomerBook.h"
#include "members/MemberHost.h"
#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// 协议客户信息: signs a new agreement (and stays open for the next) or edits one.
class TFxykh : public QDialog {
    Q_OBJECT
public:
    // editing: the customer to edit; none for a new agreement. saved: told the saved code.
    TFxykh(MemberHost host, std::optional<AgreementCustomerData> editing, std::function<void(const QString&)> saved,
           QWidget* parent = nullptr);

    void SpeedButton3Click();  // 确定[F10]

    QLineEdit* RzEdit10;  // code
    QLineEdit* RzEdit2;   // name
    QLineEdit* RzEdit3;   // person in charge
    QLineEdit* RzEdit4;   // landline
    QLineEdit* RzEdit1;   // mobile
    QComboBox* RzComboBox2;
    QLineEdit* RzEdit8;   // verification code
    QLineEdit* RzEdit5;   // confirmation
    QLineEdit* RzEdit7;   // address
    QPlainTextEdit* RzMemo1;
    QPushButton* SpeedButton3;
    QPushButton* SpeedButton4;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void propose();
    MemberHost m_host;
    bool m_new;
    std::function<void(const QString&)> m_saved;
};
