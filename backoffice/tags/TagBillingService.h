#pragma once
#include "login/LoginState.h"
#include "settings/SettingsResult.h"
#include <QList>
#include <QString>
#include <QTime>

class TFdm;

// The two hand-tag charges the billing monitor reads at its start: the bath-fee surcharge
// (xtcs "SPYZ", items per kind in spjfxm) and the overnight fee (xtcs "SPGYF").
struct TagBillingRules {
    bool SurchargeOn = false;
    int Hours = 24;
    int Minutes = 0;
    bool OvernightOn = false;
    bool RoomWaivesOvernight = false;
    QString OvernightItem;  // item code
    // The daily window; the monitor never matches across midnight, so From <= To.
    int FromHour = 0, FromMinute = 0, ToHour = 5, ToMinute = 0;
};

struct SurchargeItem {
    QString ItemCode;
    QString ItemName;
    QString Kind;
};

struct OfferedItem {
    QString Code;
    QString Name;
};

// Right spsz for every change.
class TagBillingService {
public:
    TagBillingService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    TagBillingRules Load();
    // Timed items that keep no stock.
    QList<OfferedItem> OfferedItems();
    QList<SurchargeItem> SurchargeItems();

    // Checks everything, then replaces both rule rows and logs, in one transaction.
    SettingsResult Save(const TagBillingRules& rules);
    SettingsResult AddSurchargeItem(const SurchargeItem& item);
    SettingsResult RemoveSurchargeItem(const QString& itemCode, const QString& kind);

private:
    TFdm& m_fdm;
    const LoginState& m_who;
};
