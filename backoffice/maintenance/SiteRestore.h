#pragma once
#include "PostgresTools.h"
#include "app/WorkProgress.h"
#include "data/SiteFence.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>

class TFdm;
class SiteLogWriteBehind;
struct SwapResult;
struct LoginState;

struct RestoreResult {
    bool ok = false;
    QString message;  // for the operator
    QString error;    // what went wrong, for the log and the tests
    QString safetyCopy;  // the site's data as it was before, when a copy was taken
    // SQLite: ready once the restored site's pages, committed in its write-ahead log, are written
    // into its file (SiteLogWriteBehind); nobody needs to wait for it.
    std::shared_future<void> logWritten;
    explicit operator bool() const { return ok; }
};

// Replaces the site's data with a backup's, or changes nothing. Needs the operator's right xtcsh.
//
// The backup's file is read, never put in place: a new site of the backup's version is built by
// this program's own migrations (SQLite: a scratch file; PostgreSQL: a scratch schema in the
// site's database), and only the rows of this system's tables and columns are loaded into it,
// so no trigger, view, function, index, constraint, sequence or grant of the file comes in.
// On SQLite a backup whose schema is, object for object, the one the migrations build for its
// version has its pages copied instead; the copy stands for its rows only once the file is
// shown whole and every index to hold exactly its table's rows (BackupPages), else the rows
// are loaded.
// The rows are checked (RestoredSite), the scratch site is brought up to this program's
// version, and only then takes the site's place in one step: SQLite copies it into the site's
// file in one write transaction of its own; PostgreSQL renames the site's schema away and the
// scratch schema to "public" in the transaction that built it, then drops the old one. That
// step (on PostgreSQL the whole transaction) runs on a connection of its own beside the window
// (RunOnOwnConnection); the station's own connection stays open and reads the new site. Until
// that step the site is untouched, and any failure leaves it so, its message naming the check
// that failed.
// From the start the restore holds the site (SiteFence): no other station's change writes it
// until the restore has ended, each refused as it begins ("数据恢复中…"), and the changes under way
// end first. Only then is the site as it stands copied into the backup folder as the safety copy
// (SQLite: its pages; PostgreSQL: pg_dump), kept owner-only whatever happens and named in the
// message and the system log ("SC"): every change a station was told saved is in the restored
// site or in that copy. The other stations keep their connections (on PostgreSQL their statements
// kept prepared are planned anew on the restored tables) and read the restored site once told
// (a station message, sent by the window). The system log is written once the site is given back.
class SiteRestore {
public:
    SiteRestore(TFdm& fdm, const LoginState& who, PostgresTools tools = {});
    RestoreResult RestoreFrom(const QString& file);

    // For tests: called within the one step that puts the restored site in place (SQLite: with
    // some of its pages written; PostgreSQL: with the site's schema renamed away), on the thread
    // that takes that step. A DbError thrown there fails that step.
    std::function<void()> WhileSwapping;
    // For tests: called once a SQLite backup has been read, before it is found unchanged; and
    // once it was found unchanged, before it is checked.
    std::function<void()> AfterReading;
    std::function<void()> BeforeChecking;
    // For tests: called on PostgreSQL in the check stage, on the connection that restores.
    std::function<void(TFdm& restoring)> WhileChecking;
    // Told each stage and asked often whether to stop (also within a long statement). Stopping
    // is allowed until the restored site takes the old one's place, and changes nothing.
    WorkProgress* Progress = nullptr;

private:
    RestoreResult restoreSqlite(const QString& file);
    RestoreResult restorePostgres(const QString& file);
    // cause: in the system's words; detail: the tool's or the database's own.
    RestoreResult failed(const QString& cause, const QString& detail = QString()) const;
    RestoreResult done(const QString& notice) const;
    // The SQLite site swapped in, or why not.
    RestoreResult swappedIn(const SwapResult& swapped, const QString& notice, const SiteLogWriteBehind& logBehind) const;
    // Kept until the site is given back, then written in the system log.
    void log(const QString& text) const { m_toLog << text; }
    void writeLog() const;
    // The site as it stands into the backup folder, or why not; names it m_safetyCopy.
    QString takeSafetyCopy(const QString& dumpTool);
    QString takeSqliteSafetyCopy();
    // A new file's path for the safety copy, or empty with *refusal.
    QString safetyCopyPath(QString* refusal) const;
    WorkProgress& progress() const { return Progress ? *Progress : m_unwatched; }
    // Shows the stage; false when the operator stopped.
    bool goOn(const QString& stage);
    RestoreResult stopped() const;

    TFdm& m_fdm;
    const LoginState& m_who;
    PostgresTools m_tools;
    QString m_safetyCopy;
    std::unique_ptr<SiteFence> m_fence;
    mutable QStringList m_toLog;
    mutable NoProgress m_unwatched;
};

// The stages a restore shows.
inline const QString RestoreReadingText = QStringLiteral("正在检查备份文件……");
inline const QString RestoreSafetyCopyText = QStringLiteral("正在另存恢复前的数据……");
inline const QString RestoreLoadingText = QStringLiteral("正在读入备份的数据……");
inline const QString RestoreCheckingRowsText = QStringLiteral("正在检查并升级恢复的数据……");
inline const QString RestoreReplacingText = QStringLiteral("正在用恢复的数据替换原有数据……");
inline const QString RestoreDoneText = QStringLiteral("数据恢复成功,请重新启动软件！");
inline const QString SwapFailedText = QStringLiteral("恢复的数据替换原有数据时出错，原有数据未改动：");
inline const QString RestoreStoppedText = QStringLiteral("数据恢复已取消，原有数据未改动！");
inline const QString RestoreFailedText = QStringLiteral("数据恢复失败！");
inline const QString RestoreFenceLostText = QStringLiteral("恢复中途与数据库的连接中断，其它站点可能已写入数据，原有数据未改动，请重新恢复");
