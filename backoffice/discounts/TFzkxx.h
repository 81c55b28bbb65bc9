#pragma once
#include "DiscountEntryService.h"
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "项目折扣维护": a ratio or a member price for one item or a whole category.
class TFzkxx : public QDialog {
    Q_OBJECT
public:
    TFzkxx(const BackOfficeDesk& desk, const QString& headCode, const QString& headName, const EntryTarget& target,
           const QString& targetName, QWidget* parent = nullptr);

    QLabel *RzLabel5, *RzLabel1;
    QLineEdit *RzEdit1, *RzEdit2;  // item or category name, level or scheme name
    QRadioButton *RzRadioButton1, *RzRadioButton2;
    QLineEdit *RzEdit3, *RzEdit4;  // ratio, member price
    QLabel *labzkbm, *xmlbbm, *lbbm;
    QPushButton *RzBitBtn2, *RzBitBtn9;  // 确认[F2], 退出

    void Save();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    BackOfficeDesk m_desk;
    EntryTarget m_target;
};
