#pragma once
#include "login/LoginState.h"
#include "settings/SettingsResult.h"
#include <QString>

class TFdm;

// A default item of a tag kind (Jbxmsz): booked by the front desk when a tag of the kind
// is issued.
struct TagKindBasicItem {
    QString Id;  // xmid; empty when new
    QString Kind;
    QString ItemCode;
    QString ItemName;
    QString Quantity;  // as typed; may be negative
    bool Ticket = false;           // xmmp
    bool MinimumCharge = false;    // xmzdxf
};

// Default items per tag kind (right spsz). A kind holds an item at most once, on add and on
// edit alike: a second row would book the item twice at every issue.
class TagKindItemService {
public:
    TagKindItemService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    // Adds (no Id) or changes the row; a new row's code is left in savedId only once the
    // insert has committed.
    SettingsResult Save(const TagKindBasicItem& item, QString* savedId = nullptr);
    SettingsResult Delete(const QString& id);

private:
    TFdm& m_fdm;
    const LoginState& m_who;
};
