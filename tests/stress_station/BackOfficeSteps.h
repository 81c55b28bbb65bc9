#pragma once
#include "StationSteps.h"
#include "login/LoginState.h"

// The back office at work while the tills run: it changes items' prices, stops and restarts
// tags (giving each one's shoe-slip printer to every tag of its kind; mostly free or stopped
// ones, now and then one in use or the main tag of a group, which it must be refused), swaps the
// room type's billing scheme and now and then clears the business data of an earlier day, through
// the back office's own services, in a seeded random order. A tag it stopped stays stopped until
// it restarts it: before each step it looks whether a till freed or took one.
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
    // The tags it stopped that are no longer stopped, with their rows; empty when none.
    QStringList stoppedNoLonger();
    StationSteps::Outcome changeTagState(const QString& code, bool stop);
    QStringList column(const QString& sql);
    QString pick(const QStringList& list) { return list.at(int(m_rng.bounded(quint32(list.size())))); }

    TFdm& m_fdm;
    LoginState m_who;
    QRandomGenerator m_rng;
    QStringList m_stopped;  // the tags it stopped and has not restarted, as the service's answers told
};
