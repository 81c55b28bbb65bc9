#pragma once
#include <QString>

class QTemporaryDir;

// A backup of a SQLite test site of this version, written into work/backups: the member M1 (card
// C1, 1000 on the card, 7 points) with his top-up CZ1 and points row, and his bill B1 of 88.8 paid
// in cash; then the statements done to the file the backup wrote. The site itself is the file
// work/sourceName. Empty when a step failed, which is reported as a test failure.
QString BackupOfSeededSite(const QTemporaryDir& work, const QString& sourceName, const char* statements);

// Runs the statements on the SQLite file as it lies, past the data module; false (and a test
// failure) when one fails.
bool RunOnSqliteFile(const QString& file, const char* statements);
