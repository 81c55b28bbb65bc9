#pragma once
#include "MemberCardChange.h"
#include "MemberHost.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// 会员卡更换: finds a usable card by its number or own number and moves the member to a new card.
class TFhykgh : public QDialog {
    Q_OBJECT
public:
    explicit TFhykgh(MemberHost host, QWidget* parent = nullptr);
    void Lookup();           // Enter in kh_ed
    void RzBitBtn17Click();  // 读卡 for the old card
    void RzBitBtn1Click();   // 读卡 for the new card
    void RzBitBtn3Click();   // 确认
    // The new card number after a change; empty when none.
    QString NewCardNumber() const { return m_newNumber; }

    QLineEdit* kh_ed;
    QLabel* kzbhlab;
    QLabel* xmlab;
    QLabel* xblab;
    QLabel* klablab;
    QLabel* Idlab;
    QLabel* khlab;
    QLineEdit* jmm_ed;
    QLineEdit* xmm_ed;
    QLineEdit* qr_mm;
    QLineEdit* RzEdit1;
    QLineEdit* RzEdit2;
    QPushButton* RzBitBtn17;
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn3;
    QPushButton* RzBitBtn4;

private:
    MemberHost m_host;
    QString m_newNumber;
};
