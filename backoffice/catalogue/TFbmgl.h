#pragma once
#include <QDialog>

class CatalogueGrid;
class QLabel;
class QPushButton;
class TFdm;
struct LoginState;

// The list of areas with its add, edit and delete (both area windows carry the same).
class AreaListWindow : public QDialog {
    Q_OBJECT
public:
    CatalogueGrid* DBGridEh1;
    QLabel* labhelp;
    QPushButton* RzBitBtn1;  // 添加
    QPushButton* RzBitBtn2;  // 修改
    QPushButton* RzBitBtn3;  // 刷新 (区域维护 only)
    QPushButton* RzBitBtn4;  // 删除
    QPushButton* RzBitBtn5;  // 退出

    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void RzBitBtn4Click();
    // Reloads the list positioned on the code. Throws DbError.
    void LoadList(const QString& code = QString());

protected:
    AreaListWindow(TFdm& fdm, const LoginState& login, const QString& objectName, const QString& title,
                   const QString& help, bool refreshButton, QWidget* parent);

    TFdm& m_fdm;
    const LoginState& m_login;
};

// "区域维护", opened by the main window's 区域设置[1].
class TFbmgl : public AreaListWindow {
    Q_OBJECT
public:
    TFbmgl(TFdm& fdm, const LoginState& login, QWidget* parent = nullptr);
};

// "手牌区域设置", opened from the hand-tag settings.
class TFspqysz : public AreaListWindow {
    Q_OBJECT
public:
    TFspqysz(TFdm& fdm, const LoginState& login, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};
