#pragma once
#include <QDateTime>

class TFdm;

// Where a sweep takes "now" from: read once per sweep, so every rule of that sweep judges
// the same moment.
class SweepClock {
public:
    virtual ~SweepClock() = default;
    // Whole seconds. Throws DbError.
    virtual QDateTime Now() = 0;
};

// The database server's clock, the one every station books by.
class ServerClock : public SweepClock {
public:
    explicit ServerClock(TFdm& fdm) : m_fdm(fdm) {}
    QDateTime Now() override;

private:
    TFdm& m_fdm;
};
