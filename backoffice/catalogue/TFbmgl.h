#pragma once
#include "AreaService.h"
#include "CatalogueListWindow.h"

// The list of areas with its add, edit and delete (both area windows carry the same).
class AreaListWindow : public CatalogueListWindow {
    Q_OBJECT
public:
    void RzBitBtn1Click() override;
    void RzBitBtn2Click() override;
    void RzBitBtn4Click() override;
    void LoadList(const QString& code = QString()) override;

protected:
    // refreshButton: 刷新 is shown (区域维护 only).
    AreaListWindow(TFdm& fdm, const LoginState& login, const QString& objectName, const QString& title,
                   const QString& help, bool refreshButton, QWidget* parent, AreaRight right = AreaRight::Areas);

private:
    AreaRight m_right;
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
