/*
 * Checks from outside the process that a SQLite site stays shared properly while this program has
 * it open. A visit runs a separate executable to its end and returns either its output or the
 * reason it failed. The check notes the files beside the database, lets one visitor come and go,
 * compares the files, then writes a log row and has another visitor count it.
 */
#include "support/SiteVisitor.h"
#include "support/ProcessEnd.h"
#include "data/Fdm.h"
#include "login/SystemLog.h"
#include <QFile>
#include <QProcess>
#include <optional>
#include <sys/stat.h>

namespace {
// The file's identity; nothing when it is gone.
std::optional<ino_t> inodeOf(const QString& path)
{
    // The inode tells the file from a later one created under the same path, which a test for
    // existence would miss.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return st.st_ino;
}
}  // namespace

SiteVisit VisitSqliteSite(const QString& database, const QString& statement)
{
    QProcess visitor;
    visitor.start(QStringLiteral(SQLITE_VISITOR_EXE), {database, statement});
    const ProcessEnd end = AwaitEnd(visitor, QStringLiteral("the SQLite visitor"), 30000);
    if (const ::testing::AssertionResult clean = EndedCleanly(end); !clean) return {false, QString::fromUtf8(clean.message())};
    return {true, QString::fromUtf8(end.out).trimmed()};
}

::testing::AssertionResult HoldsItsSqliteSite(TFdm& fdm, const QString& mark)
{
    const QString database = fdm.ADOCon().databaseName();
    const QStringList beside{database + QStringLiteral("-wal"), database + QStringLiteral("-shm")};
    QList<std::optional<ino_t>> before;
    for (const QString& file : beside) before << inodeOf(file);
    if (!before[0] || !before[1]) return ::testing::AssertionFailure() << "the site has no write-ahead log to keep";
    if (const SiteVisit visit = VisitSqliteSite(database, QStringLiteral("SELECT count(*) FROM sqlite_master")); !visit.ok)
        return ::testing::AssertionFailure() << "another program could not read the site: " << visit.output.toStdString();
    // In write-ahead mode the last connection to close removes these files, so a visitor that sees
    // this program's locks leaves them.
    for (int i = 0; i < beside.size(); ++i)
        if (inodeOf(beside[i]) != before[i])
            return ::testing::AssertionFailure() << "another program's close deleted " << beside[i].toStdString()
                                                 << " under the program";
    WriteSystemLog(fdm, QStringLiteral("Admin"), mark, QStringLiteral("TC"));
    const SiteVisit read = VisitSqliteSite(database, QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_nr = '%1'").arg(mark));
    // A failed visit ends here too, since its output is then the error text. The mark must be new
    // to the table: one earlier row with it gives 2.
    if (read.output != u"1")
        return ::testing::AssertionFailure() << "a third program reads the change " << read.output.toStdString()
                                             << " times, not once";
    return ::testing::AssertionSuccess();
}
