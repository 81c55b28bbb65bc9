#pragma once
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class QLabel;
class QPushButton;

// 查询报表: the back office's report menu; each button opens one report window and is enabled
// by the operator's right for it. Esc closes.
class TFcxbj : public QDialog {
    Q_OBJECT
public:
    explicit TFcxbj(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    QPushButton* Button(const QString& name) const;

    QLabel* labtitle;
    QLabel* StatusPane0;  // the program title
    QLabel* StatusPane1;  // "当前操作员:" + code

private:
    BackOfficeDesk m_desk;
    QList<QPushButton*> m_buttons;
};
