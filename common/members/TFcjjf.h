#pragma once
#include "MemberHost.h"
#include "MemberPoints.h"
#include <QDialog>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// 积分冲减: adds points to a member or takes them away, with a remark, into the points ledger.
class TFcjjf : public QDialog {
    Q_OBJECT
public:
    explicit TFcjjf(MemberHost host, QWidget* parent = nullptr);

    // The member lookup when the card-number field is left or a card was read.
    void LookupMember();
    void RzBitBtn17Click();  // 读卡
    void RzBitBtn1Click();   // 保存
    // After a save the opener searches its member list again.
    bool PointsChanged() const { return m_done; }

    QLineEdit* RzEdit1;  // card number, name, telephone or own number
    QLineEdit* RzEdit2;  // name
    QLineEdit* RzEdit3;  // points
    QLineEdit* RzEdit4;  // points to add or (negative) deduct
    QPlainTextEdit* Memo1;
    QPushButton* RzBitBtn17;
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MemberHost m_host;
    std::optional<PointsMember> m_member;
    bool m_done = false;
};
