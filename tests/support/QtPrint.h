#pragma once
#include "data/Money.h"
#include <QString>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Amounts as the system writes them.
inline void PrintTo(const Money& m, std::ostream* os) { *os << m.toString().toStdString(); }
inline void PrintTo(const Quantity& q, std::ostream* os) { *os << q.toString().toStdString(); }
