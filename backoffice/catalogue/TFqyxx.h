#pragma once
#include "AreaService.h"
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TFdm;
struct LoginState;

// "手牌区域信息": adds areas one after another (code field enabled) or edits one (disabled).
class TFqyxx : public QDialog {
    Q_OBJECT
public:
    // An empty code opens the dialog in add mode.
    TFqyxx(TFdm& fdm, const LoginState& login, const QString& code, QWidget* parent = nullptr,
           AreaRight right = AreaRight::Areas);

    QLineEdit* RzEdit3;      // 区域编码
    QLineEdit* RzEdit4;      // 区域名称
    QComboBox* RzComboBox1;  // 当前状态
    QPushButton* RzBitBtn1;  // 确认[F2]
    QPushButton* RzBitBtn2;  // 取消[Esc]

    void RzBitBtn1Click();
    // The code of the last area saved (for the list to position on); empty when none.
    QString SavedCode;

signals:
    // After each successful save, so that the list shows it while the dialog stays open.
    void Saved(const QString& code);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFdm& m_fdm;
    const LoginState& m_login;
    AreaRight m_right;
};
