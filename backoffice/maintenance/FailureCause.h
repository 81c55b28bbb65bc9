#pragma once
#include <QString>

// The cause of a failed backup or restore in the system's words, from the text the database or
// its tool gave (kept in brackets, its first line, for whoever looks further).
QString FailureCause(const QString& detail);
// The same when the cause lies beside the backup (the link to the server, the disk, a right),
// else empty: a backup's rows refused while they were loaded are then the file's fault.
QString CauseBesideTheBackup(const QString& detail);
// A backup cut short, in the system's words alone (the tool's text would say no more); else empty.
QString CutBackupCause(const QString& detail);

class DbError;

// The system's own words a database error carries: its message when it was raised with them (a
// check's refusal: message and detail alike), else nothing.
QString OwnWordsOf(const DbError& e);
