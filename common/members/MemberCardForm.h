#pragma once
#include "MemberHost.h"
#include "MemberLookupBlock.h"
#include <QDialog>
#include <memory>
#include <optional>

class QFormLayout;

// A form that first finds a usable member card (top-up, withdrawal): the card-number row, the
// found member's fields and the account found.
class MemberCardForm : public QDialog {
    Q_OBJECT
public:
    void LookupTyped();      // Enter in the card-number field
    void RzBitBtn17Click();  // 读卡

    QLineEdit* hybh_ed;
    QLineEdit* hyxm_ed;
    QLineEdit* hyxb_ed;
    QLineEdit* hylb_Ed;
    QLineEdit* RzEdit3;  // card kind
    QLineEdit* kyye_ed;  // balance
    QLabel* kzbhlab;
    QPushButton* RzBitBtn17;  // 读卡

protected:
    MemberCardForm(MemberHost host, bool readButtonShown, MemberLookupBlock::Lookup lookup, QWidget* parent);
    // 会员卡号, 会员姓名 and 会员性别, the rows every such form starts with.
    void AddCardRows(QFormLayout* form);
    // A usable card was found; it is m_account now.
    virtual void AccountFound() = 0;

    MemberHost m_host;
    std::unique_ptr<MemberLookupBlock> m_find;
    std::optional<MemberCard> m_account;

private:
    void found(std::optional<MemberCard> card);
};
