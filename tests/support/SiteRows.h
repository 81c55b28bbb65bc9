#pragma once
#include <QStringList>

class TFdm;

// The site's tables (SQLite: the program's, not SQLite's own; PostgreSQL: schema public), by name;
// not CommitMarks, the server's record of the changes it committed, which every change adds to.
QStringList TableNames(TFdm& fdm);

// Every row of one table as "table:value|value|...", sorted: two sites compare row for row.
QStringList TableRows(TFdm& fdm, const QString& table);

// TableRows of every table but those skipped (e.g. the system log, which names a refusal).
QStringList SiteRows(TFdm& fdm, const QStringList& skip = {});
