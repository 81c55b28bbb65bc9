#pragma once
#include "IndexContents.h"
#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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
// - whatever further check of each table of the file as read the caller gives (its rows' widths).
// The checks run on threads of their own while the caller copies the pages and works on the
// copy; the copy stands for the backup's rows only once Passed() says so.
// The file's statistics and counters (sqlite_stat*, sqlite_sequence) taken out of a database of
// the backup's pages: a site gathers its own, and a table's next row id follows its rows.
bool ForgetFileStatistics(sqlite3* database);

class BackupPagesCheck {
public:
    // A further check of a table of the file as read, the caller's own, run beside the others for
    // every table the file holds: true when it held.
    using TableCheck = std::function<bool(sqlite3* backup, const std::string& table)>;
    // The caller's questions of the rows, answered beside the checks: whether any row of a table
    // meets a condition over its columns (read by its rows, never through an index). The
    // functions the conditions use are made on each checking connection by makeFunctions.
    struct RowQuestion {
        std::string table;
        std::string where;
    };
    struct RowQuestions {
        std::vector<RowQuestion> asked;
        std::function<bool(sqlite3*)> makeFunctions;
    };
    // Starts the checks; nothing when the schema already differs (the caller then loads the
    // backup's rows).
    static std::unique_ptr<BackupPagesCheck> Start(sqlite3* reference, const QString& backupFile, TableCheck alsoHeld = {},
                                                   RowQuestions questions = {});
    ~BackupPagesCheck();
    BackupPagesCheck(const BackupPagesCheck&) = delete;
    BackupPagesCheck& operator=(const BackupPagesCheck&) = delete;

    // Waits for every check, calling whileWaiting every few milliseconds; true when each held.
    bool Passed(const std::function<void()>& whileWaiting = {});
    // Ends the checks at once (the statements running are interrupted): Passed is then false.
    void Stop();
    // The answer to the question asked of the table with that condition, once every range of
    // its rows has been read (whileWaiting called every few milliseconds meanwhile); nothing when
    // it was not asked so or could not be answered.
    std::optional<bool> AnyRow(const RowQuestion& question, const std::function<void()>& whileWaiting);
    // The checks ended so far, of all (for a bar).
    size_t ChecksDone() const { return m_done; }
    // True once no check runs any more (Passed then answers at once).
    bool Ended() const { return m_running == 0; }
    size_t Checks() const { return m_jobs.size(); }

private:
    using Job = std::function<bool(sqlite3* backup)>;
    // A question's ranges still to read, and what they found.
    struct Answer {
        std::atomic<size_t> rangesLeft{0};
        std::atomic<bool> found{false};
        std::atomic<bool> unanswerable{false};
    };
    BackupPagesCheck(const QString& backupFile, std::vector<TableShape> tables);
    bool prepare(sqlite3* reference, TableCheck alsoHeld);
    std::vector<Job> tableChecks(sqlite3* backup, TableCheck check);
    std::vector<Job> questionJobs(sqlite3* backup);
    void answerIn(sqlite3* backup, size_t question, const RowidRange& range);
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
    RowQuestions m_questions;
    std::unique_ptr<Answer[]> m_answers;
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
