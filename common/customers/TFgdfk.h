#pragma once
#include "data/Money.h"
#include "members/MemberHost.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// 我要付款: an agreement customer pays off (part of) what it owes.
class TFgdfk : public QDialog {
    Q_OBJECT
public:
    TFgdfk(MemberHost host, const QString& customerCode, const QString& customerName, Money owed,
           QWidget* parent = nullptr);

    void RzBitBtn1Click();  // 确定

    QLabel* labxyh;
    QLabel* labxm;
    QLabel* labje;
    QLabel* labzje;  // hidden: the amount owed
    QLineEdit* RzEdit1;  // received
    QLineEdit* RzEdit2;  // settled
    QLineEdit* RzEdit3;  // discount, read-only
    QLineEdit* RzEdit4;  // remark
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;

private:
    void showDiscount();
    MemberHost m_host;
    Money m_owed;
};
