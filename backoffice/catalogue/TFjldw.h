#pragma once
#include <QDialog>

class CatalogueGrid;
class QLineEdit;
class QPushButton;
class TFdm;
struct LoginState;

// Adds units one after another.
class TFjldwxx : public QDialog {
    Q_OBJECT
public:
    TFjldwxx(TFdm& fdm, const LoginState& login, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;      // 计量名称
    QPushButton* RzBitBtn2;  // 确认
    QPushButton* RzBitBtn1;  // 退出

    void RzBitBtn2Click();

signals:
    void UnitAdded(const QString& code);

private:
    TFdm& m_fdm;
    const LoginState& m_login;
};

// "计量单位设置", opened by 更多 of the item and package dialogs.
class TFjldw : public QDialog {
    Q_OBJECT
public:
    TFjldw(TFdm& fdm, const LoginState& login, QWidget* parent = nullptr);

    CatalogueGrid* DBGridEh5;
    QPushButton* RzBitBtn8;   // 新增
    QPushButton* RzBitBtn9;   // 删除
    QPushButton* RzBitBtn10;  // 退出

    void RzBitBtn8Click();
    void RzBitBtn9Click();
    void LoadList(const QString& code = QString());

private:
    TFdm& m_fdm;
    const LoginState& m_login;
};
