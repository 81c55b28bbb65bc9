#pragma once
#include "CatalogueGrid.h"
#include <QDialog>

class QLabel;
class QPushButton;
struct LoginState;

// A catalogue list with its help text and the buttons 添加, 修改, 刷新, 删除 and 退出; a double
// click edits the row. Each list says what its buttons do.
class CatalogueListWindow : public QDialog {
    Q_OBJECT
public:
    CatalogueGrid* DBGridEh1;
    QLabel* labhelp;
    QPushButton* RzBitBtn1;  // 添加
    QPushButton* RzBitBtn2;  // 修改
    QPushButton* RzBitBtn3;  // 刷新
    QPushButton* RzBitBtn4;  // 删除
    QPushButton* RzBitBtn5;  // 退出

    virtual void RzBitBtn1Click() = 0;
    virtual void RzBitBtn2Click() = 0;
    virtual void RzBitBtn4Click() = 0;
    // Reloads the list positioned on the code. Throws DbError.
    virtual void LoadList(const QString& code = QString()) = 0;

protected:
    CatalogueListWindow(TFdm& fdm, const LoginState& login, const QString& objectName, const QString& title,
                        QList<CatalogueGrid::Column> columns, const QString& keyField, const QString& help,
                        QWidget* parent);

    TFdm& m_fdm;
    const LoginState& m_login;
};
