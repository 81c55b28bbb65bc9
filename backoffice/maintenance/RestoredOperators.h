#pragma once
#include <QStringList>

class TFdm;

// A restored site's operators as the login reads them, once the site is of this program's version.
// Refused: member card and customer passwords that are not the program's own hash, operator codes
// that differ only by blanks around them or by letter case (the login would find one of them, or
// none). Mended and named: codes with blanks around them (trimmed, as the login looks them up),
// operator passwords that are not the program's own hash (emptied, as a new operator's), rights
// stored as anything but 0 or 1 (stored as the login reads them). Named: every operator the login
// admits who holds a right. Throws DbError in the system's words; returns what the operator is told.
QStringList CheckOperators(TFdm& site);

// Whether an operator the login admits holds the right to restore.
bool SomeoneMayRestore(TFdm& site);
