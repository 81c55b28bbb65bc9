#include "ArchiveRows.h"
#include "BackupFolders.h"
#include "BackupLayout.h"
#include "DatabaseBackup.h"
#include "FailureCause.h"
#include "FileGrowthBar.h"
#include "OwnConnectionWork.h"
#include "RestoredRowRules.h"
#include "RestoredSite.h"
#include "SchemaGrants.h"
#include "SiteRestore.h"
#include "data/Fdm.h"
#include "data/Schema.h"
#include <QDir>
#include <unistd.h>

namespace {
const QString OnlyTheseArchives = QStringLiteral("只能恢复本程序的备份，或 pg_dump -Fc（自定义格式）写的归档");

struct ArchiveVersion {
    int version = -1;       // the highest layout version the archive holds; -1 when it holds none
    bool inserts = false;   // its rows are written as statements (pg_dump --inserts), not as COPY data
};

ArchiveVersion archiveSchemaVersion(const QByteArray& dataScript)
{
    ArchiveVersion found;
    bool inCopy = false;
    for (const QByteArray& line : dataScript.split('\n')) {
        if (!inCopy) {
            inCopy = line.startsWith("COPY ") && line.toLower().contains("schemaversion");
            if (line.startsWith("INSERT INTO ")) found.inserts = true;
            continue;
        }
        if (line == "\\.") break;
        bool ok = false;
        const int v = line.split('\t').value(0).toInt(&ok);
        if (ok) found.version = std::max(found.version, v);
    }
    return found;
}

// The scratch schema's indexes that no row can fail (neither a key nor unique), taken away while
// the rows go in and made again afterwards as they were: an index is built faster over all rows
// at once. The keys and unique indexes stay, so a duplicate is refused by the COPY that brings it.
QStringList takePlainIndexes(TFdm& fdm)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT pg_get_indexdef(x.indexrelid), quote_ident(c.relname) FROM pg_index x "
                                         "JOIN pg_class c ON c.oid = x.indexrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                         "WHERE n.nspname = current_schema() AND NOT x.indisunique AND NOT x.indisprimary "
                                         "AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = x.indexrelid) "
                                         "ORDER BY c.relname"));
    QStringList made, names;
    while (q.next()) {
        made << q.value(0).toString();
        names << q.value(1).toString();
    }
    for (const QString& name : names) fdm.Run(QStringLiteral("DROP INDEX ") + name);
    return made;
}

// Rows come with their numbers: each counter goes on after the highest.
void moveIdentityCounters(TFdm& fdm)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                                         "WHERE table_schema = current_schema() AND is_identity = 'YES'"));
    QList<QPair<QString, QString>> columns;
    while (q.next()) columns.append({q.value(0).toString(), q.value(1).toString()});
    const SqlDialect& d = fdm.Dialect();
    for (const auto& [table, column] : columns) {
        // The next number of a row id at the end of its column would be past it.
        const qint64 highest = fdm.Scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(d.quotedName(column), d.quotedName(table))).toLongLong();
        if (highest > IdLimit) throw DbError(QStringLiteral("备份中有超出允许范围的行号或计数（%1.%2）").arg(table, column));
        fdm.Run(QStringLiteral("SELECT setval(pg_get_serial_sequence(quote_ident(current_schema()) || '.' || quote_ident(?), ?), ?, false)"),
                {table, column, highest + 1});
    }
}
}  // namespace

QString SiteRestore::takeSafetyCopy(const QString& dumpTool)
{
    QString refused;
    const QString path = safetyCopyPath(&refused);
    if (path.isEmpty()) return refused;
    FileGrowthBar bar(progress(), RestoreSafetyCopyText, path, DumpSizeOf(m_fdm));
    const ToolRun saved = RunPostgresTool(dumpTool, m_fdm.Settings(),
                                          {QStringLiteral("--format=custom"), QStringLiteral("--file=") + path}, true, &bar);
    MakeOwnerOnly(path);
    if (!saved.ok) {
        QFile::remove(path);
        return QStringLiteral("恢复前的数据无法另存：") + FailureCause(saved.error);
    }
    bar.Finished();
    m_safetyCopy = QDir::toNativeSeparators(path);
    return {};
}

RestoreResult SiteRestore::restorePostgres(const QString& file)
{
    const QString tool = FindTool(m_tools.Restore);
    if (tool.isEmpty())
        return failed(QStringLiteral("找不到恢复程序 %1，请安装 PostgreSQL 客户端工具").arg(m_tools.Restore),
                      QStringLiteral("%1 is not installed").arg(m_tools.Restore));
    if (!LooksLikePostgresArchive(file))
        return failed(QStringLiteral("该文件不是本系统可用的数据库备份：") + OnlyTheseArchives,
                      QStringLiteral("the file is not a database of this system"));
    if (!goOn(RestoreReadingText)) return stopped();
    const DbSettings settings = m_fdm.Settings();
    const QString endOfOptions = QStringLiteral("--");
    // The archive is read without a server: it must hold this system's tables with their
    // columns for the version it claims.
    const ToolRun tables = RunPostgresTool(tool, settings, {QStringLiteral("--schema-only"), QStringLiteral("--file=-"), endOfOptions, file}, false, &progress());
    if (!tables.ok) return failed(QString(), tables.error);
    const ToolRun versions = RunPostgresTool(
        tool, settings,
        {QStringLiteral("--data-only"), QStringLiteral("--table=schemaversion"), QStringLiteral("--file=-"), endOfOptions, file}, false,
        &progress());
    if (!versions.ok) return failed(QString(), versions.error);
    const ArchiveVersion found = archiveSchemaVersion(versions.output);
    if (found.inserts)
        return failed(QStringLiteral("该归档的数据是以 INSERT 语句写的（pg_dump --inserts）：") + OnlyTheseArchives,
                      QStringLiteral("the archive's rows are INSERT statements"));
    const int version = found.version;
    if (version < 0) return failed(QString(), QStringLiteral("the file is not a database of this system"));
    if (version > LatestSchemaVersion()) return failed(QString(), QStringLiteral("the backup is newer than this program"));
    TableLayout layout = LayoutOfVersion(version, progress());
    layout.removeIf([](TableLayout::iterator table) { return RowsStayWithTheServer(table.key()); });
    if (const QString missing = MissingFromLayout(layout, ArchiveLayout(tables.output)); !missing.isEmpty())
        return failed(QString(), missing);
    if (const QStringList inexact = InexactColumns(ArchiveColumnTypes(tables.output), version); !inexact.isEmpty()) {
        const QString cause = QStringLiteral("备份中有可以记录不足一分的金额或不足千分之一的数量的栏位（%1）").arg(inexact.join(QStringLiteral("、")));
        return failed(cause, cause);
    }
    // The layout may be there without the rows: a restore that found none would leave an empty site.
    const ToolRun contents = RunPostgresTool(tool, settings, {QStringLiteral("--list"), endOfOptions, file}, false, &progress());
    if (!contents.ok) return failed(QString(), contents.error);
    if (const QString lacking = ArchiveRowsMissing(contents.output, layout); !lacking.isEmpty()) return failed(lacking, lacking);
    const QString dumpTool = FindTool(m_tools.Dump);
    if (dumpTool.isEmpty())
        return failed(QStringLiteral("找不到备份程序 %1，请安装 PostgreSQL 客户端工具").arg(m_tools.Dump),
                      QStringLiteral("%1 is not installed").arg(m_tools.Dump));
    if (!goOn(RestoreSafetyCopyText)) return stopped();
    if (const QString refused = takeSafetyCopy(dumpTool); !refused.isEmpty()) return failed(refused, refused);

    // The scratch schema is built, loaded, checked and upgraded in the one transaction that
    // also swaps it for the site's: any failure, a lost connection included, takes all of it back.
    // It runs on a connection of its own beside the window, whose own connection stays open.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString scratch = QStringLiteral("qol_restore_%1_%2").arg(stamp).arg(getpid());
    const QString replaced = QStringLiteral("qol_replaced_%1_%2").arg(stamp).arg(getpid());
    QString notice, cause;
    TxResult tx;
    try {
        RunOnOwnConnection(m_fdm, progress(), [&](TFdm& own, WorkProgress& relayed) {
            SiteFence::Admit(own);
            const auto stage = [&](const QString& what) {
                relayed.Show(what);
                if (relayed.StopAsked()) throw DbError(RestoreStoppedText, QStringLiteral("stopped by the operator"));
            };
            tx = own.Transaction([&] {
                notice.clear();
                cause.clear();
                own.Run(QStringLiteral("CREATE SCHEMA ") + scratch);
                own.Run(QStringLiteral("SET LOCAL search_path TO ") + scratch);
                stage(QStringLiteral("正在建立新的数据库……"));
                const OwnVersions ownVersions = BuildEmptySite(own, version);
                const QString& loading = RestoreLoadingText;
                stage(loading);
                const QStringList plainIndexes = takePlainIndexes(own);
                try {
                    CopyArchiveRows(own, tool, file, layout, relayed, loading);
                } catch (const DbError& e) {
                    // A lost link or a full disk is no fault of the backup's.
                    cause = CauseBesideTheBackup(e.detail());
                    if (cause.isEmpty()) cause = CutBackupCause(e.detail());
                    if (cause.isEmpty()) cause = RefusedRowCause(e.detail());
                    throw;
                }
                for (const QString& index : plainIndexes) own.Run(index);
                try {
                    moveIdentityCounters(own);
                } catch (const DbError& e) {
                    cause = OwnWordsOf(e);
                    throw;
                }
                stage(RestoreCheckingRowsText);
                try {
                    if (WhileChecking) WhileChecking(own);
                    FinishRestoredSite(own, ownVersions, &notice);
                } catch (const DbError& e) {
                    cause = OwnWordsOf(e);
                    throw;
                }
                // The changes' marks stay with the server, this restore's own among them.
                if (own.Scalar(QStringLiteral("SELECT 1 FROM information_schema.tables "
                                              "WHERE table_schema = 'public' AND table_name = 'commitmarks'"))
                        .isValid())
                    own.Run(QStringLiteral("INSERT INTO CommitMarks (MarkKey, MarkedAt) SELECT MarkKey, MarkedAt FROM public.CommitMarks"));
                stage(RestoreReplacingText);
                relayed.NoLongerStoppable();
                // A fence whose link was lost holds nothing: a station may have written since the safety copy.
                if (!m_fence->Holds(own)) throw DbError(cause = RestoreFenceLostText);
                try {
                    const QList<SchemaGrant> grants = GrantsInPublic(own);
                    own.Run(QStringLiteral("ALTER SCHEMA public RENAME TO ") + replaced);
                    if (WhileSwapping) WhileSwapping();
                    own.Run(QStringLiteral("ALTER SCHEMA %1 RENAME TO public").arg(scratch));
                    if (const QStringList notGiven = GrantAgainInPublic(own, grants); !notGiven.isEmpty())
                        notice += QStringLiteral("以下登录在原有数据上的权限无法带到恢复后的数据中，请数据库管理员重新授权：%1。")
                                      .arg(notGiven.join(QStringLiteral("、")));
                } catch (const DbError& e) {
                    cause = SwapFailedText + FailureCause(e.detail());
                    throw;
                }
            });
            if (!tx) return;
            // The site's schema as it was, with what the site had added to it; the safety copy holds it all.
            try {
                own.Run(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(replaced));
            } catch (const DbError& e) {
                qWarning("restore: the replaced schema stays: %s", qPrintable(e.detail()));
                notice += QStringLiteral("原有数据留在数据库的架构 %1 中，可由数据库管理员删除。").arg(replaced);
            }
        });
    } catch (const DbError& e) {
        return failed(OwnWordsOf(e), e.detail());
    }
    if (!tx) return failed(cause, tx.error);
    return done(notice);
}
