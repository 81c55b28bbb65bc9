#pragma once
#include "support/SqliteTrace.h"
#include <QHash>
#include <QString>

// The time each statement of an SQLite station took, summed by its text (waits for the write lock
// included: they happen inside the statement), so a round can name its costliest statements.
// Nothing on PostgreSQL.
class StatementTimes {
public:
    explicit StatementTimes(TFdm& fdm);
    // The costliest statements, most time first, one line each:
    //   "statement <total ms> ms in <runs> runs, longest <ms> ms: <text>"
    QString Costliest(int howMany) const;

private:
    struct Cost {
        qint64 totalNs = 0, longestNs = 0;
        int runs = 0;
    };
    void onProfile(void* statement, void* nanoseconds);
    QHash<QString, Cost> m_costs;
    SqliteTrace m_trace;
};
