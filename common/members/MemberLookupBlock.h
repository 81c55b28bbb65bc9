#pragma once
#include "MemberAccount.h"
#include <QString>
#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
struct MemberHost;

// The card-number row and the member's shown fields of the top-up and withdrawal forms, and
// their lookup by a typed number (Enter) or a card read. Each form lays the fields out itself.
class MemberLookupBlock {
public:
    using Lookup = AccountLookup (*)(TFdm& fdm, const QString& cardNumber, LookupTrigger trigger);
    MemberLookupBlock(QWidget* form, MemberHost& host, bool readButtonShown, Lookup lookup);

    // 会员卡号 with its hint and the read button.
    QHBoxLayout* CardRow() const { return m_cardRow; }
    // Looks up the number in hybh_ed: the member is shown and answered, the number field
    // cleared; a refusal or a database error is shown and answers nothing.
    std::optional<MemberCard> Find(LookupTrigger trigger);
    // Reads a card into hybh_ed and looks it up; nothing when the read failed.
    std::optional<MemberCard> ReadAndFind();
    // Empties the shown fields.
    void Clear();

    QLineEdit* hybh_ed;
    QLineEdit* hyxm_ed;
    QLineEdit* hyxb_ed;
    QLineEdit* hylb_Ed;  // grade code
    QLineEdit* RzEdit3;  // card kind
    QLineEdit* kyye_ed;  // balance
    QLabel* kzbhlab;     // own number, hidden
    QPushButton* RzBitBtn17;

private:
    QWidget* m_form;
    MemberHost& m_host;
    Lookup m_lookup;
    QHBoxLayout* m_cardRow;
};
