#pragma once
#include <QString>

class TFdm;

// The password of the operator "Admin" unlocks the monitor's window. No "Admin" row admits
// nobody. Throws DbError.
bool AdminPasswordMatches(TFdm& fdm, const QString& typed);
