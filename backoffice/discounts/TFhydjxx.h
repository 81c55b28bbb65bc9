#pragma once
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TFhydj;

// "VIP等级信息设置": a new level, or a new or existing scheme, on one of two pages.
class TFhydjxx : public QDialog {
    Q_OBJECT
public:
    // kind: VIP (always a new level) or NORMAL; schemeCode names the scheme to edit.
    TFhydjxx(const BackOfficeDesk& desk, TFhydj& levels, const QString& kind, const QString& schemeCode = QString());

    QStackedWidget* Pages;
    QLineEdit *RzEdit2, *djmc_ed, *RzEdit1;  // level: code, name, stored-value ratio
    QLineEdit *RzEdit3, *RzEdit4;            // scheme: code, name
    QDateEdit *RzDateTimePicker1, *RzDateTimePicker2;
    QCheckBox *RzCheckBox1, *RzCheckBox2;
    QPushButton *RzBitBtn1, *RzBitBtn3;  // 确认, 退出

    void Save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool isLevel() const;
    BackOfficeDesk m_desk;
    TFhydj& m_levels;
    QString m_kind;
    bool m_new;
};
