#pragma once
#include "StationSteps.h"
#include <QElapsedTimer>

// A connection beside the tills that now and then breaks the lock order on purpose, so that the
// server has to undo one of the tills' changes and the till has to run it again (the path a
// deadlock between two tills would take, were there one).
//
// PostgreSQL: it locks the highest tag of a group in use, waits until a till queues behind it,
// and then locks what lies below that tag in the order (the group's rooms, its lower tags),
// which the waiting till already holds. The till waited first, so the server's deadlock check
// fires in the till and undoes the till's change.
// SQLite: it holds the write lock (BEGIN IMMEDIATE) a little longer than a till's busy wait, so
// the tills that meet it are refused once and start again.
// Its own refusals are its business: the stations' rules do not count them.
class LockDisturber {
public:
    LockDisturber(TFdm& fdm, quint32 seed, int seconds);
    StationSteps::Outcome Step();

    // The name its connection goes by on the PostgreSQL server.
    static const QString ApplicationName;
    // True when the server's deadlock report (a till's warning) names the disturber's session.
    static bool TookPart(TFdm& fdm, const QString& deadlockText);

private:
    StationSteps::Outcome crossTheTills();
    StationSteps::Outcome holdTheWriteLock();
    bool aTillWaitsForMe();
    void lockRows(const QString& table, const QString& key, const QStringList& codes);

    TFdm& m_fdm;
    QRandomGenerator m_rng;
    QElapsedTimer m_clock;
    qint64 m_nextHoldMs;
};
