#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class TFmain;

// 查询报表: the back office's report menu; each button opens one report window and is enabled
// by the operator's right for it. Esc closes.
class TFcxbj : public QDialog {
    Q_OBJECT
public:
    explicit TFcxbj(TFmain& main, QWidget* parent = nullptr);

    QPushButton* Button(const QString& name) const;

    QLabel* labtitle;
    QLabel* StatusPane0;  // the program title
    QLabel* StatusPane1;  // "当前操作员:" + code

private:
    TFmain& m_main;
    QList<QPushButton*> m_buttons;
};
