#pragma once
#include "StationSteps.h"
#include "login/LoginState.h"

// The back office at work while the tills run: it changes items' prices, stops and restarts
// free tags (giving each one's shoe-slip printer to every tag of its kind), swaps the room
// type's billing scheme and now and then clears the business data of an earlier day, through
// the back office's own services, in a seeded random order.
class BackOfficeSteps {
public:
    BackOfficeSteps(TFdm& fdm, quint32 seed);
    StationSteps::Outcome Step();

private:
    StationSteps::Outcome price();
    StationSteps::Outcome stopTag();
    StationSteps::Outcome startTag();
    StationSteps::Outcome swapScheme();
    StationSteps::Outcome clearOldDay();
    QStringList column(const QString& sql);
    QString pick(const QStringList& list) { return list.at(int(m_rng.bounded(quint32(list.size())))); }

    TFdm& m_fdm;
    LoginState m_who;
    QRandomGenerator m_rng;
};
