#pragma once
#include "MemberCardChange.h"
#include "MemberHost.h"
#include <QDialog>

class QLineEdit;
class QPushButton;

// 会员卡密码修改: changes a card's password after its old one is typed.
class TFhykmm : public QDialog {
    Q_OBJECT
public:
    explicit TFhykmm(MemberHost host, QWidget* parent = nullptr);
    void Lookup();           // the card-number field left
    void RzBitBtn17Click();  // 读卡
    void RzBitBtn1Click();   // 确认

    QLineEdit* RzEdit1;
    QLineEdit* RzEdit2;
    QLineEdit* RzEdit3;
    QLineEdit* RzEdit4;
    QLineEdit* RzEdit5;
    QPushButton* RzBitBtn17;
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MemberHost m_host;
    QString m_memberId;
};
