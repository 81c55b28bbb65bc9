#pragma once
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class QLineEdit;
class QPushButton;

// 收银点信息: adds stations one after the other, or renames one.
class TFsydxx : public QDialog {
    Q_OBJECT
public:
    // An empty code: new stations (code proposed); else the station of that code and name.
    TFsydxx(const BackOfficeDesk& desk, const QString& code, const QString& name, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;  // code
    QLineEdit* RzEdit4;  // name
    QPushButton* RzBitBtn3;  // 确认[F2]
    QPushButton* RzBitBtn1;  // 取消[Esc]
    // The code of the last station added or renamed; empty when none.
    QString SavedCode;

    void RzBitBtn3Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    BackOfficeDesk m_desk;
    bool m_new;
};

// 安全验证码: asks the designer's access code; Granted() once the right one was given.
class TFxtyzm : public QDialog {
    Q_OBJECT
public:
    explicit TFxtyzm(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;
    QPushButton* RzBitBtn1;  // 确认
    QPushButton* RzBitBtn2;  // 取消

    void RzBitBtn1Click();
    bool Granted() const { return m_granted; }

private:
    BackOfficeDesk m_desk;
    bool m_granted = false;
};
