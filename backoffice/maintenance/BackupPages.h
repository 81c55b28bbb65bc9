#pragma once
#include "IndexContents.h"
#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

// A SQLite backup this program wrote of a site of its version is, page for page, what the
// restore would build from its rows; copying its pages then stands for loading them, in a
// fraction of the time. That holds only when it is shown on the file itself:
// - its schema is, object for object, the reference's: a site of the backup's version that
//   this program's migrations built (no trigger, view, index or table of the file's own);
// - its file layout is the reference's (page size, encoding, vacuum mode, the header's numbers),
//   and no page of it is free: a free page holds what was deleted;
// - the file is whole (SQLite's own check of every page);
// - every index holds exactly the rows of its table, in order, and a unique index no key twice;
// - nothing wrote to the file while it was checked and copied;
// - whatever further check of the file as read the caller gives (its rows' widths).
// The checks run on threads of their own while the caller copies the pages and works on the
// copy; the copy stands for the backup's rows only once Passed() says so.
// The file's statistics and counters (sqlite_stat*, sqlite_sequence) taken out of a database of
// the backup's pages: a site gathers its own, and a table's next row id follows its rows.
bool ForgetFileStatistics(sqlite3* database);

class BackupPagesCheck {
public:
    // A further check of the file as read, the caller's own, run beside the others: true when it held.
    using FileCheck = std::function<bool(sqlite3* backup)>;
    // Starts the checks; nothing when the schema already differs (the caller then loads the
    // backup's rows).
    static std::unique_ptr<BackupPagesCheck> Start(sqlite3* reference, const QString& backupFile, FileCheck alsoHeld = {});
    ~BackupPagesCheck();
    BackupPagesCheck(const BackupPagesCheck&) = delete;
    BackupPagesCheck& operator=(const BackupPagesCheck&) = delete;

    // Waits for every check, calling whileWaiting every few milliseconds; true when each held.
    bool Passed(const std::function<void()>& whileWaiting = {});
    // Ends the checks at once (the statements running are interrupted): Passed is then false.
    void Stop();
    // The checks ended so far, of all (for a bar).
    size_t ChecksDone() const { return m_done; }
    size_t Checks() const { return m_jobs.size(); }

private:
    using Job = std::function<bool(sqlite3* backup)>;
    BackupPagesCheck(const QString& backupFile, std::vector<TableShape> tables);
    bool prepare(sqlite3* reference, FileCheck alsoHeld);
    void run();
    bool digestsAgree() const;

    QString m_file;
    QString m_uri;
    qint64 m_size = -1;
    QDateTime m_modified;
    std::vector<TableShape> m_tables;
    std::vector<std::vector<RowidRange>> m_ranges;
    std::vector<std::vector<std::vector<TupleDigest>>> m_ofRows;
    std::vector<std::vector<std::optional<TupleDigest>>> m_ofIndexes;
    TupleHashKey m_key{};
    std::vector<Job> m_jobs;
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_ok{true};
    std::vector<std::thread> m_threads;
    std::atomic<size_t> m_running{0};
    std::atomic<size_t> m_done{0};
    // The checking threads' connections, for Stop to interrupt.
    std::mutex m_connectionsMutex;
    std::vector<sqlite3*> m_connections;
};
