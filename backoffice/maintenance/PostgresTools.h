#pragma once
#include "app/WorkProgress.h"
#include "data/SystemIni.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

// The PostgreSQL client tools the backup and the restore run. The names may be replaced (tests,
// a site whose tools live off the path).
struct PostgresTools {
    QString Dump = QStringLiteral("pg_dump");
    QString Restore = QStringLiteral("pg_restore");
};

// The tool's full path; empty when it cannot be found or run.
QString FindTool(const QString& name);

struct ToolRun {
    bool ok = false;        // started and exited with 0
    QByteArray output;      // standard output
    QString error;          // what went wrong, for the log (never holds the password)
};

// The longest the window's events wait while a client tool runs or before its next output.
inline constexpr int ToolWaitMs = 20;

// Runs a client tool against the configured server. The server, port, user and password travel
// in the child's environment (the password never on a command line), and no other setting of
// the station's (ForgetStationPostgresSettings); the database is named by a quoted connection
// string ahead of the arguments, so no name can add options; a file name goes after "--", so
// one starting with "-" is read as a file. No shell is involved. While it waits for the tool it
// asks progress, if given, every few hundredths of a second whether to stop (which lets the
// window's events run), and ends the tool once the operator stopped.
ToolRun RunPostgresTool(const QString& program, const DbSettings& settings, QStringList arguments,
                        bool withDatabase, WorkProgress* progress = nullptr);

class TFdm;
// About how many bytes pg_dump's archive of the connection's schema takes (its tables' rows, as
// the archive compresses them), for a bar of the file's growth.
qint64 DumpSizeOf(TFdm& fdm);
