/*
 * Takes a sweep's time from the database server through TFdm.
 */
#include "SweepClock.h"
#include "data/Fdm.h"

QDateTime ServerClock::Now() { return m_fdm.ServerNow(); }
