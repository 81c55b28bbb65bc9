/*
 * Finds PostgreSQL client programs, runs them as child processes and estimates the size of a dump.
 * A run puts the server's settings into the child's environment, starts it and waits until it ends
 * or the operator stops it. Its outcome comes back in a ToolRun, even when the program never
 * started.
 */
#include "PostgresTools.h"
#include "data/Fdm.h"
#include "data/PostgresEnvironment.h"
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

QString FindTool(const QString& name)
{
    // A name with a slash is a path, checked as it stands and never searched for.
    if (name.contains(u'/')) {
        const QFileInfo file(name);
        return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(name);
}

namespace {
QString quotedConnectionValue(QString value)
{
    // Backslashes are doubled first: the other way round, the backslash put before a quote would
    // itself be doubled and the quote would end the value. So a'b becomes 'a\'b'.
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}
}  // namespace

ToolRun RunPostgresTool(const QString& program, const DbSettings& settings, QStringList arguments,
                        bool withDatabase, WorkProgress* progress)
{
    ToolRun run;
    // Only what System.ini says reaches the tool: the station's own settings are forgotten.
    ForgetStationPostgresSettings();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString host = settings.server.trimmed();
    env.insert(QStringLiteral("PGHOST"), host.isEmpty() || host == u"." ? QStringLiteral("localhost") : host);
    env.insert(QStringLiteral("PGPORT"), QString::number(settings.port));
    env.insert(QStringLiteral("PGUSER"), settings.user.trimmed());
    env.insert(QStringLiteral("PGPASSWORD"), settings.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    if (withDatabase)
        arguments.prepend(QStringLiteral("--dbname=dbname=") + quotedConnectionValue(settings.database.trimmed()));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        run.error = QStringLiteral("%1 could not be started").arg(program);
        return run;
    }
    // A tool that reads its standard input meets its end at once instead of waiting for more.
    process.closeWriteChannel();
    // The tool's output is read on while it runs: a full pipe would hold it up.
    while (!process.waitForFinished(progress ? ToolWaitMs : -1)) {
        // The wait also returns false for a process that has already ended. Leaving here keeps
        // that from being taken for a timeout, and a null progress from being asked.
        if (process.state() == QProcess::NotRunning) break;
        if (!progress->StopAsked()) continue;
        process.kill();
        process.waitForFinished(-1);
        run.error = QStringLiteral("%1 stopped by the operator").arg(program);
        return run;
    }
    run.output = process.readAllStandardOutput();
    const QString stderrText = QString::fromUtf8(process.readAllStandardError()).trimmed();
    // A crashed tool counts as failed whatever its exit code says.
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!run.ok) run.error = QStringLiteral("%1 failed (%2): %3").arg(program).arg(process.exitCode()).arg(stderrText);
    return run;
}

qint64 DumpSizeOf(TFdm& fdm)
{
    // The archive's rows are text compressed: about a quarter of the tables' pages.
    const qint64 pages = fdm.Scalar(QStringLiteral("SELECT COALESCE(sum(pg_relation_size(c.oid)), 0) FROM pg_class c "
                                                   "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                   "WHERE n.nspname = current_schema() AND c.relkind = 'r'"))
                             .toLongLong();
    // Tables of 8,000,000 bytes give 2,000,000; an empty schema gives 1, so a bar's total is not
    // zero.
    return std::max<qint64>(pages / 4, 1);
}
