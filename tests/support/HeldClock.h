#pragma once
#include "data/SqlDialect.h"
#include <QDateTime>

// The server's clock of every connection held still at a time while this lives: what a change
// stamps with it is exactly that time, however long the machine takes.
struct HeldClock {
    explicit HeldClock(const QDateTime& at) { SqlDialect::SetFixedNow(at); }
    ~HeldClock() { SqlDialect::SetFixedNow(QDateTime()); }
    HeldClock(const HeldClock&) = delete;
    HeldClock& operator=(const HeldClock&) = delete;
};
