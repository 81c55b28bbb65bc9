#include "SiteRestore.h"
#include "BackupLayout.h"
#include "BackupPages.h"
#include "BackupReading.h"
#include "FailureCause.h"
#include "OwnConnectionWork.h"
#include "RestoredSite.h"
#include "SqliteConnection.h"
#include "SqlitePageCopy.h"
#include "UnusedSpace.h"
#include "app/StatementProgress.h"
#include "data/Fdm.h"
#include "data/Schema.h"
#include "data/SqliteHandle.h"
#include "data/WriteAheadLog.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "login/SystemLog.h"
#include "settings/SettingsResult.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

SiteRestore::SiteRestore(TFdm& fdm, const LoginState& who, PostgresTools tools)
    : m_fdm(fdm), m_who(who), m_tools(std::move(tools))
{
}

void SiteRestore::log(const QString& text) const
{
    try {
        WriteSystemLog(m_fdm, m_who.OperatorCode, text, QStringLiteral("SC"));
    } catch (const DbError& e) {
        qWarning("restore not logged: %s (%s)", qPrintable(text), qPrintable(e.detail()));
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
    if (!QFileInfo(path).isFile())
        return failed(QStringLiteral("找不到备份文件“%1”").arg(path), QStringLiteral("no such file: ") + path);
    if (m_fdm.InTransaction()) return failed(QStringLiteral("数据库正在处理其它操作，请稍后再试"), QStringLiteral("a transaction is open"));
    return m_fdm.Dialect().kind() == DbKind::Sqlite ? restoreSqlite(path) : restorePostgres(path);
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
    const int version = scratch.Scalar(QStringLiteral("SELECT MAX(version) FROM src.%1")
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

// Only the columns of this system's tables that the backup has too.
void loadRows(TFdm& scratch)
{
    const SqlDialect& d = scratch.Dialect();
    const QMap<QString, QString> from = tablesIn(scratch, QStringLiteral("src"));
    const QMap<QString, QString> into = tablesIn(scratch, QStringLiteral("main"));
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
        scratch.Run(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM src.%4")
                        .arg(d.quotedName(t.value()), names(target, d), names(read, d), d.quotedName(from.value(t.key()))));
    }
}

// A scratch file: nothing to keep should the program stop.
void prepareScratch(TFdm& scratch)
{
    // Nothing the file's schema names runs while its rows are read, but the plainest functions.
    scratch.Run(QStringLiteral("PRAGMA trusted_schema = OFF"));
    // A page freed there (the file's statistics dropped, a row replaced) keeps nothing of it.
    scratch.Run(QStringLiteral("PRAGMA secure_delete = ON"));
    scratch.Run(QStringLiteral("PRAGMA synchronous = OFF"));
    scratch.Run(QStringLiteral("PRAGMA journal_mode = OFF"));
    scratch.Run(QStringLiteral("PRAGMA temp_store = MEMORY"));
    // Its pages are read where the system keeps them; the indexes are sorted in pieces by
    // helper threads, the pieces then merged.
    scratch.Run(QStringLiteral("PRAGMA mmap_size = 1073741824"));
    scratch.Run(QStringLiteral("PRAGMA cache_size = -16384"));
    scratch.Run(QStringLiteral("PRAGMA threads = 4"));
}

// The backup's rows, table by table, into the scratch site built for its version.
TxResult loadBackupRows(TFdm& scratch, const QString& backup)
{
    scratch.Run(QStringLiteral("ATTACH DATABASE ? AS src"), {backup});
    // Without a journal a failed statement is not taken back: the scratch is then thrown away.
    const TxResult loaded = scratch.Transaction([&] {
        const QStringList indexesAndTriggers = takeIndexesAndTriggers(scratch);
        loadRows(scratch);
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

std::optional<Unfinished> finish(TFdm& restored, const OwnVersions& own, QString* notice)
{
    QString cause;
    const TxResult finished = restored.Transaction([&] {
        try {
            FinishRestoredSite(restored, own, notice);
        } catch (const DbError& e) {
            cause = OwnWordsOf(e);
            throw;
        }
    });
    if (finished) return std::nullopt;
    return Unfinished{cause, finished.error};
}

// What became of the backup's pages, copied and finished while they were checked.
struct CopiedPages {
    bool standForTheRows = false;  // else the copy is gone and the rows are to be loaded
    std::optional<Unfinished> unfinished;
};

CopiedPages finishedCopy(TFdm& pages, BackupPagesCheck& check, const DbSettings& settings, const OwnVersions& own,
                         QString* notice, WorkProgress& progress)
{
    CopiedPages result;
    bool copied = false;
    try {
        if (pages.ConnectWith(settings)) {
            StatementProgress asking(pages.ADOCon(), progress);
            prepareScratch(pages);
            copied = check.CopyInto(SqliteHandleOf(pages.ADOCon()), [&] { progress.StopAsked(); });
            if (copied) result.unfinished = finish(pages, own, notice);

        }
    } catch (const DbError& e) {
        result.unfinished = Unfinished{OwnWordsOf(e), e.detail()};
    }
    // A failure in the copy counts only once the copy is shown to be the backup's rows.
    result.standForTheRows = check.Passed([&] { progress.StopAsked(); }) && copied;
    if (!result.standForTheRows) {
        pages.Disconnect();
        QFile::remove(settings.database);
        notice->clear();
    }
    return result;
}
}  // namespace

RestoreResult SiteRestore::restoreSqlite(const QString& file)
{
    // Refused before anything is read, however big the file.
    if (!LooksLikeSqliteDatabase(file)) return failed(QString(), QStringLiteral("the file is not a database of this system"));
    // Owner-only: what is checked there is what comes in.
    QTemporaryDir work;
    if (!work.isValid()) return failed(QStringLiteral("无法建立临时文件夹"), QStringLiteral("no temporary folder"));
    const QString privateCopy = work.filePath(QStringLiteral("backup.db"));
    UnusedSpace deleted;
    // Asked only so that the window's events run while the file is read: a stop is taken at the first stage.
    const auto clear = [&](unsigned char* bytes, size_t size) {
        deleted.ClearIn(bytes, size);
        progress().StopAsked();
    };
    if (const BackupRead read = ReadBackupOnce(file, privateCopy, clear, AfterReading); !read.ok()) return failed(read.cause, read.detail);
    if (BeforeChecking) BeforeChecking();
    if (!LooksLikeSqliteDatabase(privateCopy)) return failed(QString(), QStringLiteral("the file is not a database of this system"));
    const QString backup = ReadOnlySqliteUri(privateCopy);
    TFdm scratch(work.path() + u'/');
    DbSettings settings;
    settings.kind = DbKind::Sqlite;
    settings.database = work.filePath(QStringLiteral("site.db"));
    if (!scratch.ConnectWith(settings)) return failed(QString(), scratch.LastError());
    std::optional<StatementProgress> asking(std::in_place, scratch.ADOCon(), progress());
    TFdm pages(work.path() + u'/');
    CopiedPages copied;
    QString notice;
    try {
        if (!goOn(QStringLiteral("正在检查备份文件……"))) return stopped();
        prepareScratch(scratch);
        scratch.Run(QStringLiteral("ATTACH DATABASE ? AS src"), {backup});
        QString error;
        const int version = checkedVersion(scratch, progress(), &error);
        if (version < 0) return failed(QString(), error);
        scratch.Run(QStringLiteral("DETACH DATABASE src"));
        if (!goOn(QStringLiteral("正在建立新的数据库……"))) return stopped();
        const OwnVersions own = BuildEmptySite(scratch, version);
        if (!goOn(QStringLiteral("正在读入备份的数据……"))) return stopped();
        // Pages that may hold what was deleted are not copied: their rows are loaded.
        if (auto check = deleted.Cleared() ? BackupPagesCheck::Start(SqliteHandleOf(scratch.ADOCon()), privateCopy) : nullptr) {
            settings.database = work.filePath(QStringLiteral("pages.db"));
            copied = finishedCopy(pages, *check, settings, own, &notice, progress());
        }
        if (copied.standForTheRows) {
            if (copied.unfinished) return failed(copied.unfinished->cause, copied.unfinished->detail);
        } else if (const TxResult loaded = loadBackupRows(scratch, backup); !loaded) {
            return failed(RefusedRowCause(loaded.error), loaded.error);
        } else if (const auto unfinished = finish(scratch, own, &notice)) {
            return failed(unfinished->cause, unfinished->detail);
        }
    } catch (const DbError& e) {
        return failed(OwnWordsOf(e), e.detail());
    }
    if (!goOn(QStringLiteral("正在用恢复的数据替换原有数据……"))) return stopped();
    progress().NoLongerStoppable();
    // The scratch's handle is the copy's from here: the window's progress is not asked off its thread.
    asking.reset();
    sqlite3* source = SqliteHandleOf((copied.standForTheRows ? pages : scratch).ADOCon());
    if (!source) return failed(QString(), QStringLiteral("the database connection gives no SQLite handle"));
    // The copy's last step writes and commits every page at once: it runs beside the window.
    QString error;
    try {
        RunOnOwnConnection(m_fdm, progress(), [&](TFdm& own, WorkProgress&) {
            sqlite3* target = SqliteHandleOf(own.ADOCon());
            if (!target) throw DbError(QString(), QStringLiteral("the database connection gives no SQLite handle"));
            // Every page in one write transaction: the site is replaced whole or, on any error,
            // left as it was; other programs' connections read the new pages from then on. That
            // transaction lasts from the first step to the last, and another program of the site
            // may be reading at this moment: it is waited for a while.
            error = CopySqlitePages(target, source,
                                    {.pagesPerStep = 64, .betweenSteps = WhileSwapping, .mostBusyAnswers = 100, .busyWait = std::chrono::milliseconds(100)});
            // The log now holds the whole site: it is written into the file here, not by the
            // station's next change.
            if (error.isEmpty()) KeepWriteAheadLogShort(own);
        });
    } catch (const DbError& e) {
        error = e.detail();
    }
    if (!error.isEmpty()) return failed(SwapFailedText + FailureCause(error), error);
    return done(notice);
}
