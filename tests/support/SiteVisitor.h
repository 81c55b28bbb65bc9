#pragma once
#include <QString>
#include <gtest/gtest.h>

class TFdm;

// Another program of a SQLite site for a moment (tests/sqlite_visitor): it opens the database,
// runs the statement and closes it. What it printed, trimmed, or why it failed.
struct SiteVisit {
    bool ok = false;
    QString output;
};
SiteVisit VisitSqliteSite(const QString& database, const QString& statement);

// Whether this program still holds its SQLite site (fdm its connection) as SQLite's locks tell
// the others: another program opens and closes the site, which leaves its write-ahead log and
// shared memory where they are, and a change the program makes after that (the system-log text
// mark, plain letters and digits) is read by a third program.
::testing::AssertionResult HoldsItsSqliteSite(TFdm& fdm, const QString& mark);
