#pragma once
#include <QString>

// The cause of a failed backup or restore in the system's words, from the text the database or
// its tool gave (kept in brackets, its first line, for whoever looks further).
QString FailureCause(const QString& detail);
