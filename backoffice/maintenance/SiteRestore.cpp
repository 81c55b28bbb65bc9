#include "SiteRestore.h"
#include "BackupFolders.h"
#include "BackupLayout.h"
#include "BackupPages.h"
#include "BackupReading.h"
#include "DatabaseBackup.h"
#include "FailureCause.h"
#include "RecordWidths.h"
#include "RestoredRowRules.h"
#include "RestoredSite.h"
#include "SiteLogWriteBehind.h"
#include "SqliteConnection.h"
#include "SqlitePageCopy.h"
#include "SqliteSiteSwap.h"
#include "UnusedSpace.h"
#include "app/StageBar.h"
#include "app/StatementProgress.h"
#include "data/Fdm.h"
#include "data/Schema.h"
#include "data/SiteFiles.h"
#include "data/SqliteHandle.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "login/SystemLog.h"
#include "settings/SettingsResult.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>
#include <utility>
#include <sqlite3.h>

SiteRestore::SiteRestore(TFdm& fdm, const LoginState& who, PostgresTools tools)
    : m_fdm(fdm), m_who(who), m_tools(std::move(tools))
{
}

void SiteRestore::writeLog() const
{
    for (const QString& text : std::exchange(m_toLog, {})) {
        try {
            WriteSystemLog(m_fdm, m_who.OperatorCode, text, QStringLiteral("SC"));
        } catch (const DbError& e) {
            qWarning("restore not logged: %s (%s)", qPrintable(text), qPrintable(e.detail()));
        }
    }
}

namespace {
QString safetyCopyText(const QString& path) { return QStringLiteral("恢复前的数据已另存为“%1”").arg(path); }
}  // namespace

bool SiteRestore::goOn(const QString& stage)
{
    progress().Show(stage);
    return !progress().StopAsked();
}

RestoreResult SiteRestore::stopped() const
{
    log(QStringLiteral("数据恢复已取消"));
    return {false, m_safetyCopy.isEmpty() ? RestoreStoppedText : RestoreStoppedText + u'\n' + safetyCopyText(m_safetyCopy),
            QStringLiteral("stopped by the operator"), m_safetyCopy};
}

RestoreResult SiteRestore::failed(const QString& cause, const QString& detail) const
{
    // A statement the operator stopped fails with SQLite's "interrupted".
    if (progress().StopAsked()) return stopped();
    QString shown = cause.isEmpty() ? FailureCause(detail) : cause;
    qWarning("restore: %s (%s)", qPrintable(shown), qPrintable(detail));
    if (!m_safetyCopy.isEmpty()) shown += (shown.isEmpty() ? QString() : QStringLiteral("；")) + safetyCopyText(m_safetyCopy);
    log(QStringLiteral("数据恢复失败：") + shown);
    return {false, shown.isEmpty() ? RestoreFailedText : RestoreFailedText + QStringLiteral("\n原因：") + shown,
            detail.isEmpty() ? shown : detail, m_safetyCopy};
}

namespace {
// What the site now holds, for the operator to see that the backup's rows came in.
QString restoredRows(TFdm& fdm)
{
    const auto count = [&](const char* table) { return fdm.Scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1StringView(table)).toLongLong(); };
    try {
        return QStringLiteral("共恢复会员%1个、账单%2张、商品%3种").arg(count("hy")).arg(count("Jzzd")).arg(count("Xfxm"));
    } catch (const DbError& e) {
        qWarning("restore: the rows restored not counted: %s", qPrintable(e.detail()));
        return {};
    }
}
}  // namespace

RestoreResult SiteRestore::done(const QString& notice) const
{
    QStringList told;
    if (const QString rows = restoredRows(m_fdm); !rows.isEmpty()) told << rows;
    if (!m_safetyCopy.isEmpty()) told << safetyCopyText(m_safetyCopy);
    if (!notice.isEmpty()) told << notice;
    if (!told.isEmpty()) log(QStringLiteral("数据恢复：") + told.join(QStringLiteral("；")));
    told.prepend(RestoreDoneText);
    return {true, told.join(u'\n'), {}, m_safetyCopy};
}

RestoreResult SiteRestore::RestoreFrom(const QString& file)
{
    if (!m_who.OperatorRights.xtcsh) return {false, NoRightText, QStringLiteral("no right"), {}};
    m_safetyCopy.clear();
    // The file as chosen: blanks are part of a name.
    const QString& path = file;
    // A device or a pipe is never opened: reading it may never end.
    if (const QFileInfo chosen(path); chosen.exists() && !chosen.isFile())
        return failed(QStringLiteral("“%1”不是普通文件，不是数据库备份").arg(path), QStringLiteral("not a plain file: ") + path);
    if (!QFileInfo(path).isFile())
        return failed(QStringLiteral("找不到备份文件“%1”").arg(path), QStringLiteral("no such file: ") + path);
    if (m_fdm.InTransaction()) return failed(QStringLiteral("数据库正在处理其它操作，请稍后再试"), QStringLiteral("a transaction is open"));
    QString refusal;
    m_fence = SiteFence::Take(m_fdm, &refusal);
    RestoreResult result;
    if (!m_fence) result = failed(refusal, QStringLiteral("the site not taken"));
    else result = m_fdm.Dialect().kind() == DbKind::Sqlite ? restoreSqlite(path) : restorePostgres(path);
    m_fence.reset();
    writeLog();
    return result;
}

QString SiteRestore::safetyCopyPath(QString* refusal) const
{
    const QString folder = BackupFolderPath(BackupFolderSetting(m_fdm.Ini(), m_fdm.ExeDir));
    if (folder.isEmpty() || !MakePrivatePath(folder)) {
        *refusal = QStringLiteral("备份文件夹“%1”无法创建，恢复前的数据无法另存").arg(folder);
        return {};
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd hh_mm_ss"));
    QString path = QDir(folder).filePath(QStringLiteral("恢复前的数据%1.bak").arg(stamp));
    for (int n = 1; QFileInfo::exists(path); ++n) path = QDir(folder).filePath(QStringLiteral("恢复前的数据%1_%2.bak").arg(stamp).arg(n));
    return path;
}

QString SiteRestore::takeSqliteSafetyCopy()
{
    QString refused;
    const QString path = safetyCopyPath(&refused);
    if (path.isEmpty()) return refused;
    QFile made(path);
    if (!made.open(QIODevice::NewOnly | QIODevice::WriteOnly) || !MakeOwnerOnly(path))
        return QStringLiteral("恢复前的数据无法另存：") + FailureCause(made.errorString());
    made.close();
    QString error;
    {
        // The site's pages as the stations left them: no change writes them meanwhile.
        const SqliteConnection copy(path, false);
        std::optional<StageBar> bar;
        try {
            if (!copy.db()) throw DbError(QString(), QStringLiteral("the safety copy cannot be opened"));
            error = CopySqlitePages(copy.db(), SqliteHandleOf(m_fdm.ADOCon()),
                                    {.pagesPerStep = 1024, .howFar = [&](int done, int total) {
                                         if (!bar) bar.emplace(progress(), RestoreSafetyCopyText, total);
                                         bar->Done(done);
                                         if (progress().StopAsked()) throw DbError(RestoreStoppedText, QStringLiteral("stopped by the operator"));
                                     }});
        } catch (const DbError& e) {
            error = e.detail();
        }
    }
    if (!error.isEmpty()) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        return progress().StopAsked() ? QString() : QStringLiteral("恢复前的数据无法另存：") + FailureCause(error);
    }
    m_safetyCopy = QDir::toNativeSeparators(path);
    return {};
}

namespace {
QString names(const QStringList& list, const SqlDialect& d)
{
    QStringList quoted;
    for (const QString& n : list) quoted << d.quotedName(n);
    return quoted.join(u',');
}

// The tables (lower-case name -> name as written) of the attached backup "src" or of "main".
QMap<QString, QString> tablesIn(TFdm& fdm, const QString& schema)
{
    QMap<QString, QString> tables;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'table' "
                                         "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'").arg(schema));
    while (q.next())
        // A virtual table would run its module's code when read.
        if (!q.value(1).toString().trimmed().startsWith(QStringLiteral("CREATE VIRTUAL"), Qt::CaseInsensitive))
            tables.insert(q.value(0).toString().toLower(), q.value(0).toString());
    return tables;
}

QMap<QString, QString> columnsIn(TFdm& fdm, const QString& schema, const QString& table)
{
    QMap<QString, QString> columns;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"), {table, schema});
    while (q.next()) columns.insert(q.value(0).toString().toLower(), q.value(0).toString());
    return columns;
}

// The backup's version, when it is whole and holds this system's tables and columns for it.
int checkedVersion(TFdm& scratch, WorkProgress& progress, QString* error)
{
    // Only the file's rows are read, never its indexes: a damaged page shows when it is read.
    const QMap<QString, QString> tables = tablesIn(scratch, QStringLiteral("src"));
    if (!tables.contains(QStringLiteral("schemaversion")))
        return *error = QStringLiteral("the file is not a database of this system"), -1;
    const int version = scratch.Scalar(QStringLiteral("SELECT MAX(version) FROM src.%1 NOT INDEXED")
                                           .arg(scratch.Dialect().quotedName(tables.value(QStringLiteral("schemaversion")))))
                            .toInt();
    if (version > LatestSchemaVersion()) return *error = QStringLiteral("the backup is newer than this program"), -1;
    TableLayout layout;
    for (auto t = tables.cbegin(); t != tables.cend(); ++t) {
        QSet<QString>& columns = layout[t.key()];
        for (const QString& c : columnsIn(scratch, QStringLiteral("src"), t.value()).keys()) columns.insert(c);
    }
    *error = MissingFromLayout(LayoutOfVersion(version, progress), layout);
    return error->isEmpty() ? version : -1;
}

// The scratch site's own indexes and triggers, taken away while the rows go in and made again
// afterwards, as the migrations wrote them: an index is built faster over all rows at once.
QStringList takeIndexesAndTriggers(TFdm& scratch)
{
    QStringList made, names;
    QSqlQuery q = scratch.Run(QStringLiteral("SELECT type, name, sql FROM main.sqlite_master WHERE type IN ('index', 'trigger') "
                                             "AND sql IS NOT NULL ORDER BY type, name"));
    while (q.next()) {
        names << QStringLiteral("DROP %1 main.%2").arg(q.value(0).toString().toUpper(), scratch.Dialect().quotedName(q.value(1).toString()));
        made << q.value(2).toString();
    }
    for (const QString& drop : names) scratch.Run(drop);
    return made;
}

// Only the columns of this system's tables that the backup has too; the bar counts the rows.
void loadRows(TFdm& scratch, WorkProgress& progress)
{
    const SqlDialect& d = scratch.Dialect();
    const QMap<QString, QString> from = tablesIn(scratch, QStringLiteral("src"));
    const QMap<QString, QString> into = tablesIn(scratch, QStringLiteral("main"));
    QList<QPair<QString, qint64>> statements;
    qint64 rows = 0;
    for (auto t = into.cbegin(); t != into.cend(); ++t) {
        if (!from.contains(t.key())) continue;
        const QMap<QString, QString> source = columnsIn(scratch, QStringLiteral("src"), from.value(t.key()));
        const QMap<QString, QString> own = columnsIn(scratch, QStringLiteral("main"), t.value());
        QStringList target, read;
        for (auto c = source.cbegin(); c != source.cend(); ++c) {
            if (!own.contains(c.key())) continue;
            target << own.value(c.key());
            read << c.value();
        }
        const qint64 count = scratch.Scalar(QStringLiteral("SELECT count(*) FROM src.%1 NOT INDEXED").arg(d.quotedName(from.value(t.key())))).toLongLong();
        // The file's own indexes and statistics may tell another story than its rows.
        statements.append({QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM src.%4 NOT INDEXED")
                               .arg(d.quotedName(t.value()), names(target, d), names(read, d), d.quotedName(from.value(t.key()))),
                           count});
        rows += count;
    }
    StageBar bar(progress, RestoreLoadingText, rows);
    qint64 done = 0;
    for (const auto& [statement, count] : statements) {
        scratch.Run(statement);
        bar.Done(done += count);
    }
    bar.Finished();
}

// What every private connection of a restore keeps: its files are scratch, nothing to keep should
// the program stop.
void preparePrivate(TFdm& connection)
{
    // Nothing the file's schema names runs while its rows are read, but the plainest functions.
    connection.Run(QStringLiteral("PRAGMA trusted_schema = OFF"));
    // A page freed there (the file's statistics dropped, a row replaced) keeps nothing of it.
    connection.Run(QStringLiteral("PRAGMA secure_delete = ON"));
    connection.Run(QStringLiteral("PRAGMA synchronous = OFF"));
    connection.Run(QStringLiteral("PRAGMA temp_store = MEMORY"));
}

// The scratch site: no journal at all.
void prepareScratch(TFdm& scratch)
{
    preparePrivate(scratch);
    scratch.Run(QStringLiteral("PRAGMA journal_mode = OFF"));
    // Its pages are read where the system keeps them; the indexes are sorted in pieces by
    // helper threads, the pieces then merged.
    scratch.Run(QStringLiteral("PRAGMA mmap_size = 1073741824"));
    scratch.Run(QStringLiteral("PRAGMA cache_size = -16384"));
    scratch.Run(QStringLiteral("PRAGMA threads = 4"));
}

// The backup's rows, table by table, into the scratch site built for its version.
TxResult loadBackupRows(TFdm& scratch, const QString& backup, WorkProgress& progress)
{
    scratch.Run(QStringLiteral("ATTACH DATABASE ? AS src"), {backup});
    // Without a journal a failed statement is not taken back: the scratch is then thrown away.
    const TxResult loaded = scratch.Transaction([&] {
        const QStringList indexesAndTriggers = takeIndexesAndTriggers(scratch);
        loadRows(scratch, progress);
        for (const QString& sql : indexesAndTriggers) scratch.Run(sql);
    });
    if (loaded) scratch.Run(QStringLiteral("DETACH DATABASE src"));
    return loaded;
}

// Why a scratch site could not be finished.
struct Unfinished {
    QString cause;
    QString detail;
};

std::optional<Unfinished> finish(TFdm& restored, const OwnVersions& own, QString* notice, const FirstRowAnswers& answered = {})
{
    QString cause;
    const TxResult finished = restored.Transaction([&] {
        try {
            FinishRestoredSite(restored, own, notice, answered);
        } catch (const DbError& e) {
            cause = OwnWordsOf(e);
            throw;
        }
    });
    if (finished) return std::nullopt;
    return Unfinished{cause, finished.error};
}

// The backup's pages, finished in place while their checks go on.
struct FinishedPages {
    std::unique_ptr<BackupPagesCheck> check;  // nothing: the pages stand for nothing
    std::unique_ptr<ChecksBar> bar;
    std::optional<Unfinished> unfinished;  // counts only once the checks passed
};

// The pages' connection as a private one, but that it keeps its write-ahead log: whatever the
// restore changes goes there, and the file itself stays as the checks read it.
void preparePages(TFdm& pages)
{
    sqlite3_db_config(SqliteHandleOf(pages.ADOCon()), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    preparePrivate(pages);
    pages.Run(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    pages.Run(QStringLiteral("PRAGMA cache_size = -65536"));
    // The copy into the site reads its pages where the system keeps them.
    pages.Run(QStringLiteral("PRAGMA mmap_size = 1073741824"));
}

// The private copy turns to a write-ahead log without first waiting for the disk to take every
// page just written (as a connection of the site's would): the copy is scratch.
bool intoWriteAheadLog(const QString& privateCopy)
{
    const SqliteConnection copy(privateCopy, false);
    return copy.run("PRAGMA synchronous = OFF") && copy.run("PRAGMA journal_mode = WAL");
}

BackupPagesCheck::RowQuestions firstRowQuestions(int version)
{
    BackupPagesCheck::RowQuestions questions{{}, &MakeRowCheckFunctions};
    for (const FirstRowQuestion& q : FirstRowQuestions(version)) questions.asked.push_back({q.table.toStdString(), q.where.toStdString()});
    return questions;
}

// The private copy of the backup is the restored site once its pages pass their checks: it is
// finished (its statistics and counters forgotten, its rows held to the program's rules, upgraded)
// while the checks run beside, all in its log; the checks may still run when it is finished.
FinishedPages finishedInPlace(TFdm& pages, const QString& privateCopy, sqlite3* reference, const RecordWidths& widths,
                              int version, const OwnVersions& own, QString* notice, WorkProgress& progress)
{
    FinishedPages result;
    DbSettings settings;
    settings.kind = DbKind::Sqlite;
    settings.database = privateCopy;
    if (!intoWriteAheadLog(privateCopy) || !pages.ConnectWith(settings)) return result;
    try {
        preparePages(pages);
        // Told by the pages as they were read (the checks read the file, the finishing writes its log).
        result.check = BackupPagesCheck::Start(
            reference, privateCopy,
            [&widths](sqlite3* file, const std::string& table) { return !widths.ValuesPastLastColumn(file, table); },
            firstRowQuestions(version));
        if (!result.check) return result;
        result.bar = std::make_unique<ChecksBar>(progress, *result.check);
        BackupPagesCheck& check = *result.check;
        ChecksBar& checking = *result.bar;
        StatementProgress asking(pages.ADOCon(), checking);
        if (!ForgetFileStatistics(SqliteHandleOf(pages.ADOCon()))) throw DbError(QString::fromUtf8(sqlite3_errmsg(SqliteHandleOf(pages.ADOCon()))));
        // The rows' first questions are read beside, on the checks' threads; the finishing waits
        // for their answers there.
        result.unfinished = finish(pages, own, notice, [&](const FirstRowQuestion& q) {
            return check.AnyRow({q.table.toStdString(), q.where.toStdString()}, [&] {
                if (checking.StopAsked()) check.Stop();
            });
        });
    } catch (const DbError& e) {
        result.unfinished = Unfinished{OwnWordsOf(e), e.detail()};
    }
    return result;
}

// Whether the finished pages stand for the backup's rows; a stop ends the checks at once, and
// the pages then stand for nothing.
bool pagesStand(FinishedPages& pages)
{
    const bool passed = pages.check->Passed([&] {
        if (pages.bar->StopAsked()) pages.check->Stop();
    });
    pages.bar->StopAsked();
    return passed;
}

// Pages that stand for nothing: their log is dropped, the file left as read.
void dropPages(FinishedPages& finished, TFdm& pages, const QString& privateCopy, QString* notice)
{
    finished.bar.reset();
    finished.check.reset();
    pages.Disconnect();
    QFile::remove(privateCopy + QStringLiteral("-wal"));
    QFile::remove(privateCopy + QStringLiteral("-shm"));
    notice->clear();
}
}  // namespace

RestoreResult SiteRestore::restoreSqlite(const QString& file)
{
    // One of the site's own files is never opened: closing it would drop the connection's locks.
    const QString site = m_fdm.ADOCon().databaseName();
    if (IsFileOfSite(file, site)) return failed(SiteFileChosenText, QStringLiteral("the backup is one of the site's own files"));
    // Refused before anything is read, however big the file.
    if (!LooksLikeSqliteDatabase(file, site)) return failed(QString(), QStringLiteral("the file is not a database of this system"));
    if (!goOn(RestoreSafetyCopyText)) return stopped();
    if (const QString refused = takeSqliteSafetyCopy(); !refused.isEmpty()) return failed(refused, refused);
    if (progress().StopAsked()) return stopped();
    // Owner-only: what is checked there is what comes in.
    QTemporaryDir work;
    if (!work.isValid()) return failed(QStringLiteral("无法建立临时文件夹"), QStringLiteral("no temporary folder"));
    const QString privateCopy = work.filePath(QStringLiteral("backup.db"));
    UnusedSpace deleted;
    RecordWidths widths;
    // The stage shows before the first byte is read; its bar counts the bytes.
    StageBar reading(progress(), RestoreReadingText, QFileInfo(file).size());
    const auto piece = [&](unsigned char* bytes, size_t size, qint64 read) {
        widths.ReadIn(bytes, size);
        deleted.ClearIn(bytes, size);
        reading.Done(read);
        return !progress().StopAsked();
    };
    if (const BackupRead read = ReadBackupOnce(file, privateCopy, site, piece, AfterReading); !read.ok()) return failed(read.cause, read.detail);
    if (BeforeChecking) BeforeChecking();
    if (!LooksLikeSqliteDatabase(privateCopy)) return failed(QString(), QStringLiteral("the file is not a database of this system"));
    if (const QString encoding = ForeignTextEncoding(privateCopy); !encoding.isEmpty()) return failed(encoding, QStringLiteral("a UTF-16 database"));
    const QString backup = ReadOnlySqliteUri(privateCopy);
    TFdm scratch(work.path() + u'/');
    DbSettings settings;
    settings.kind = DbKind::Sqlite;
    settings.database = work.filePath(QStringLiteral("site.db"));
    if (!scratch.ConnectWith(settings)) return failed(QString(), scratch.LastError());
    std::optional<StatementProgress> asking(std::in_place, scratch.ADOCon(), progress());
    TFdm pages(work.path() + u'/');
    QString notice;
    try {
        if (progress().StopAsked()) return stopped();
        prepareScratch(scratch);
        scratch.Run(QStringLiteral("ATTACH DATABASE ? AS src"), {backup});
        QString error;
        const int version = checkedVersion(scratch, progress(), &error);
        if (version < 0) return failed(QString(), error);
        scratch.Run(QStringLiteral("DETACH DATABASE src"));
        if (!goOn(QStringLiteral("正在建立新的数据库……"))) return stopped();
        const OwnVersions own = BuildEmptySite(scratch, version);
        if (progress().StopAsked()) return stopped();
        // Pages that may hold what was deleted do not stand for the rows, nor do pages whose rows hold
        // values past their table's last column: their rows are loaded.
        if (deleted.Cleared()) {
            FinishedPages finished = finishedInPlace(pages, privateCopy, SqliteHandleOf(scratch.ADOCon()), widths, version, own, &notice, progress());
            if (finished.check && finished.unfinished) {
                // A failure in the finishing counts only once the pages are shown to be the backup's rows.
                if (pagesStand(finished)) return failed(finished.unfinished->cause, finished.unfinished->detail);
            } else if (finished.check) {
                // The copy of the finished pages begins while their checks end.
                PendingChecks pending{*finished.check, *finished.bar};
                m_fence->LetTheCopyWrite();
                SiteLogWriteBehind logBehind(m_fdm);
                const SwapResult swapped = SwapInSqliteSite(m_fdm, SqliteHandleOf(pages.ADOCon()), progress(), &pending, WhileSwapping, logBehind);
                if (!swapped.checksFailed) return swappedIn(swapped, notice, logBehind);
            }
            if (progress().StopAsked()) return stopped();
            dropPages(finished, pages, privateCopy, &notice);
        }
        if (!goOn(RestoreLoadingText)) {
            return stopped();
        } else if (const TxResult loaded = loadBackupRows(scratch, backup, progress()); !loaded) {
            return failed(RefusedRowCause(loaded.error), loaded.error);
        } else if (!goOn(RestoreCheckingRowsText)) {
            return stopped();
        } else if (const auto unfinished = finish(scratch, own, &notice)) {
            return failed(unfinished->cause, unfinished->detail);
        }
    } catch (const DbError& e) {
        return failed(OwnWordsOf(e), e.detail());
    }
    if (!goOn(RestoreReplacingText)) return stopped();
    // The scratch's handle is the copy's from here: the window's progress is not asked off its thread.
    asking.reset();
    m_fence->LetTheCopyWrite();
    SiteLogWriteBehind logBehind(m_fdm);
    return swappedIn(SwapInSqliteSite(m_fdm, SqliteHandleOf(scratch.ADOCon()), progress(), nullptr, WhileSwapping, logBehind), notice, logBehind);
}

RestoreResult SiteRestore::swappedIn(const SwapResult& swapped, const QString& notice, const SiteLogWriteBehind& logBehind) const
{
    if (!swapped.ok()) return failed(SwapFailedText + FailureCause(swapped.error), swapped.error);
    RestoreResult result = done(notice);
    result.logWritten = logBehind.Written();
    return result;
}
