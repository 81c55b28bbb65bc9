#pragma once
#include <QString>

class TFdm;

// Copies a SQLite site, as one moment saw it, into a file of its own through SQLite's online
// backup: the site is read only as long as copying its pages takes, where reading every rule of
// it takes longer as it grows. Throws DbError.
void CopySqliteSite(TFdm& site, const QString& file);
