#pragma once
#include <QString>
#include <QStringList>
#include "Fdm.h"

// The next code of a column holding plain numbers: one above the numeric maximum of the
// values that are whole numbers, zero-padded to the pattern ("00" first, "09" gives "10",
// "99" gives "100"). Values with other characters are passed over. Throws DbError.
QString NextSerialCode(TFdm& fdm, const QString& column, const QString& table, const QString& pattern);

// The code an add dialog proposes: prefix plus a counter one above the highest code of the
// same series (the prefix followed by exactly the pattern's number of digits), so that series
// sharing a column (6-digit items and 5-digit packages) each count on their own and codes
// typed by hand with letters are passed over. Never a code the column already holds.
// Throws DbError.
QString ProposeCode(TFdm& fdm, const QString& column, const QString& table, const QString& pattern,
                    const QString& prefix = QString());

// The code of a new entry of a list numbered by day: the server's day (yyMMdd) followed by the
// pattern's counter within that day's series (ProposeCode). Throws DbError.
QString ProposeDayCode(TFdm& fdm, const QString& column, const QString& table,
                       const QString& pattern = QStringLiteral("0000"));
