/*
 * Brings a database up to the newest layout by running the numbered migrations its version table
 * does not record yet. PrepareSchemaWith reads the recorded versions once, refuses a database
 * newer than its list, then passes each pending migration, in list order, to TFdm::Transaction,
 * where the version row is written right after the change itself. The first failure ends the pass.
 */
#include "Schema.h"
#include "Fdm.h"
#include <QSet>
#include <algorithm>

namespace {
const char* kVersionTable = "SchemaVersion";
}

int CurrentSchemaVersion(TFdm& fdm)
{
    if (!fdm.TableExists(QString::fromLatin1(kVersionTable))) return 0;
    // On a table without rows MAX gives NULL, which toInt turns into 0, the same answer as for a
    // missing table.
    return fdm.Scalar(QStringLiteral("SELECT MAX(version) FROM SchemaVersion")).toInt();
}

int LatestSchemaVersion()
{
    int latest = 0;
    for (const Migration& m : Migrations()) latest = std::max(latest, m.version);
    return latest;
}

bool PrepareSchema(TFdm& fdm, QString* error, QStringList* notices, const MigrationProgress& progress)
{
    return PrepareSchemaWith(fdm, Migrations(), error, notices, progress);
}

namespace {
QSet<int> appliedVersions(TFdm& fdm)
{
    QSet<int> versions;
    if (!fdm.TableExists(QString::fromLatin1(kVersionTable))) return versions;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT version FROM SchemaVersion"));
    while (q.next()) versions.insert(q.value(0).toInt());
    return versions;
}
}  // namespace

bool PrepareSchemaWith(TFdm& fdm, const std::vector<Migration>& migrations, QString* error, QStringList* notices,
                       const MigrationProgress& progress)
{
    int latest = 0;
    for (const Migration& m : migrations) latest = std::max(latest, m.version);
    int current = 0;
    QSet<int> applied;
    try {
        current = CurrentSchemaVersion(fdm);
        applied = appliedVersions(fdm);
    } catch (const DbError& e) {
        if (error) *error = e.message();
        return false;
    }
    if (current > latest) {
        if (error)
            *error = QStringLiteral("数据库版本(%1)比本程序(%2)新，请升级程序后再使用！").arg(current).arg(latest);
        return false;
    }
    // Only a migration that was left out for the site's data comes back below the current version.
    const auto toRun = [&](const Migration& m) { return !applied.contains(m.version) && (m.version > current || m.blockedBy); };
    // With 1, 2 and 4 recorded, current is 4: 5 runs, while 3 runs only if it has blockedBy. The
    // set read above is not updated in the loop, so this count and the loop agree.
    const int total = int(std::count_if(migrations.begin(), migrations.end(), toRun));
    int done = 0;
    for (const Migration& m : migrations) {
        if (!toRun(m)) continue;
        // With three to run the calls are (0,3), (1,3), (2,3); a blocked one counts too.
        if (progress) progress(done++, total);
        QString blocked;
        const auto migrate = [&] {
            // Checked in every transaction, since a first migration that is rolled back takes the
            // new table with it.
            if (!fdm.TableExists(QString::fromLatin1(kVersionTable)))
                fdm.Run(QStringLiteral("CREATE TABLE SchemaVersion (version INTEGER NOT NULL PRIMARY KEY, "
                                       "description TEXT, applied TEXT)"));
            if (m.blockedBy) blocked = m.blockedBy(fdm);
            // A normal return commits without a version row, which is why the next start picks
            // this migration again.
            if (!blocked.isEmpty()) return;
            m.apply(fdm);
            fdm.Run(QStringLiteral("INSERT INTO SchemaVersion (version, description, applied) VALUES (?, ?, ?)"),
                    {m.version, QString::fromUtf8(m.description),
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
        };
        TxResult tx;
        // Inside a caller's transaction a failing migration throws out of the joined one.
        try {
            tx = fdm.Transaction(migrate);
        } catch (const DbError& e) {
            tx.ok = false;
            tx.message = e.message();
        }
        if (!tx) {
            if (error)
                *error = QStringLiteral("数据库升级到版本 %1 失败：%2").arg(m.version).arg(tx.message);
            return false;
        }
        // Being blocked is no error: the notice is passed on and the loop continues.
        if (!blocked.isEmpty() && notices) *notices << blocked;
    }
    return true;
}
