#pragma once
#include "CatalogueListWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TFdm;
struct LoginState;

// "付款方式信息": adds methods one after another (code field enabled) or edits one.
class TFfkfsxx : public QDialog {
    Q_OBJECT
public:
    // An empty code opens the dialog in add mode.
    TFfkfsxx(TFdm& fdm, const LoginState& login, const QString& code, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;      // 编码
    QLineEdit* RzEdit2;      // 付款方式
    QComboBox* RzComboBox1;  // 当前状态
    QCheckBox* RzCheckBox1;  // 优惠方式 yhfs
    QCheckBox* RzCheckBox2;  // 是储值卡 hyk
    QCheckBox* RzCheckBox3;  // 是券 yhq
    QCheckBox* RzCheckBox4;  // 是银行卡 yhk
    QCheckBox* RzCheckBox5;  // 是次卡 ck
    QCheckBox* RzCheckBox6;  // 需要验证 yz
    QPushButton* RzBitBtn1;  // 确认
    QPushButton* RzBitBtn2;  // 退出

    void RzBitBtn1Click();
    QString SavedCode;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFdm& m_fdm;
    const LoginState& m_login;
};

// "付款方式设置", opened by the main window's 付款方式[8].
class TFfkfssz : public CatalogueListWindow {
    Q_OBJECT
public:
    TFfkfssz(TFdm& fdm, const LoginState& login, QWidget* parent = nullptr);

    void RzBitBtn1Click() override;
    void RzBitBtn2Click() override;
    void RzBitBtn4Click() override;
    void LoadList(const QString& code = QString()) override;
};
