#include "BackupPages.h"
#include "SqliteConnection.h"
#include "SqlitePageCopy.h"
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <sched.h>
#include <set>
#include <tuple>

namespace {
using SchemaRow = std::tuple<std::string, std::string, std::string, std::string>;

// The connections that read the backup map its pages rather than copy them into a cache.
constexpr const char* kMapTheFile = "PRAGMA mmap_size = 2147418112";

// The planner's statistics, which a site gathers when asked: never taken from a file.
constexpr std::array<const char*, 4> kStatistics{"sqlite_stat1", "sqlite_stat2", "sqlite_stat3", "sqlite_stat4"};

std::optional<std::set<SchemaRow>> schemaOf(sqlite3* db)
{
    SqliteStatement q(db, "SELECT type, name, tbl_name, COALESCE(sql, '') FROM main.sqlite_master");
    std::set<SchemaRow> rows;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        if (std::find(kStatistics.begin(), kStatistics.end(), q.text(1)) == kStatistics.end())
            rows.emplace(q.text(0), q.text(1), q.text(2), q.text(3));
    if (rc != SQLITE_DONE) return std::nullopt;
    return rows;
}

std::string pragmaOf(sqlite3* db, const char* name)
{
    SqliteStatement q(db, std::string("PRAGMA main.") + name);
    return q.step() == SQLITE_ROW ? q.text(0) : std::string();
}

bool sameFileLayout(sqlite3* reference, sqlite3* backup)
{
    for (const char* name : {"page_size", "encoding", "auto_vacuum", "user_version", "application_id"})
        if (pragmaOf(reference, name) != pragmaOf(backup, name)) return false;
    return true;
}

// A free page holds what was deleted: the copy stands only for a file whose every page is in use.
bool noFreePages(sqlite3* backup) { return pragmaOf(backup, "freelist_count") == "0"; }

// The tables and indexes as the reference defines them; nothing when an index is of a kind the
// check of its contents does not read (on an expression, descending or collated). A table with a
// partial index of a condition the digests do not know is checked whole.
std::optional<std::vector<TableShape>> shapesOf(sqlite3* reference)
{
    std::vector<TableShape> tables;
    SqliteStatement names(reference, "SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name");
    while (names.step() == SQLITE_ROW) tables.push_back({names.text(0), {}});
    for (TableShape& table : tables) {
        SqliteStatement list(reference, "SELECT name, \"unique\", partial, (SELECT sql FROM main.sqlite_master m WHERE "
                                        "m.type = 'index' AND m.name = l.name) FROM pragma_index_list(?) l");
        sqlite3_bind_text(list.raw(), 1, table.name.c_str(), -1, SQLITE_TRANSIENT);
        while (list.step() == SQLITE_ROW) {
            IndexShape index{list.text(0), {}, list.integer(1) != 0};
            SqliteStatement columns(reference, "SELECT cid, name, \"desc\", coll FROM pragma_index_xinfo(?) WHERE key ORDER BY seqno");
            sqlite3_bind_text(columns.raw(), 1, index.name.c_str(), -1, SQLITE_TRANSIENT);
            while (columns.step() == SQLITE_ROW) {
                if (columns.integer(0) < 0 || columns.integer(2) != 0 || columns.text(3) != "BINARY") return std::nullopt;
                index.columns.push_back(columns.text(1));
            }
            if (index.columns.empty()) return std::nullopt;
            if (list.integer(2) != 0) {
                const std::optional<EntryCondition> condition = EntryConditionOf(list.text(3), index.columns.front());
                table.checkedWhole = table.checkedWhole || !condition;
                index.condition = condition.value_or(EntryCondition::Every);
            }
            table.indexes.push_back(std::move(index));
        }
    }
    return tables;
}

bool wholeFile(sqlite3* backup)
{
    SqliteStatement check(backup, "PRAGMA quick_check");
    return check.step() == SQLITE_ROW && check.text(0) == "ok";
}

// Every row has its entry in each of the table's indexes that takes it, and no index holds more.
bool wholeTable(sqlite3* backup, const std::string& table)
{
    SqliteStatement check(backup, "PRAGMA main.integrity_check(" + QuotedSqliteName(table) + ")");
    return check.step() == SQLITE_ROW && check.text(0) == "ok";
}

// The table's rows in ranges of about this many rowids, each read by a job of its own.
constexpr uint64_t kRowsPerJob = 1 << 17;
constexpr uint64_t kMostJobsPerTable = 16;

std::optional<std::vector<RowidRange>> rangesOf(sqlite3* backup, const TableShape& table)
{
    // Each end alone, as SQLite finds it without reading the table.
    SqliteStatement firstRow(backup, "SELECT min(rowid) FROM main." + QuotedSqliteName(table.name));
    SqliteStatement lastRow(backup, "SELECT max(rowid) FROM main." + QuotedSqliteName(table.name));
    if (firstRow.step() != SQLITE_ROW || lastRow.step() != SQLITE_ROW) return std::nullopt;
    if (sqlite3_column_type(firstRow.raw(), 0) == SQLITE_NULL) return std::vector<RowidRange>{{0, -1}};
    return SplitRowids(firstRow.integer(0), lastRow.integer(0), kRowsPerJob, kMostJobsPerTable);
}

// Counted in unsigned numbers: a range may span more rowids than a signed number holds.
uint64_t rowidsIn(const RowidRange& range) { return uint64_t(range.last) - uint64_t(range.first) + 1; }
uint64_t rowidsIn(const std::vector<RowidRange>& ranges)
{
    uint64_t rows = 0;
    for (const RowidRange& range : ranges) rows += rowidsIn(range);
    return rows;
}

// The longest first, so that no long one is left to run alone at the end.
template <typename Job>
std::vector<Job> longestFirst(std::vector<std::pair<uint64_t, Job>> work)
{
    std::stable_sort(work.begin(), work.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Job> jobs;
    for (auto& [cost, job] : work) jobs.push_back(std::move(job));
    return jobs;
}
}  // namespace

bool ForgetFileStatistics(sqlite3* to)
{
    for (const char* table : kStatistics)
        if (sqlite3_exec(to, (std::string("DROP TABLE IF EXISTS main.") + table).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    // Without a row of its own a table's next row id is the one after its highest.
    SqliteStatement counters(to, "SELECT 1 FROM main.sqlite_master WHERE name = 'sqlite_sequence'");
    return counters.step() != SQLITE_ROW || sqlite3_exec(to, "DELETE FROM main.sqlite_sequence", nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::unique_ptr<BackupPagesCheck> BackupPagesCheck::Start(sqlite3* reference, const QString& backupFile, TableCheck alsoHeld,
                                                          RowQuestions questions)
{
    auto tables = shapesOf(reference);
    if (!tables || sodium_init() < 0) return nullptr;
    std::erase_if(*tables, [](const TableShape& t) { return t.indexes.empty(); });
    std::unique_ptr<BackupPagesCheck> check(new BackupPagesCheck(backupFile, std::move(*tables)));
    check->m_questions = std::move(questions);
    if (!check->prepare(reference, std::move(alsoHeld))) return nullptr;
    check->run();
    return check;
}

BackupPagesCheck::BackupPagesCheck(const QString& backupFile, std::vector<TableShape> tables)
    : m_file(backupFile), m_uri(ReadOnlySqliteUri(backupFile)), m_tables(std::move(tables))
{
    const QFileInfo info(backupFile);
    m_size = info.size();
    m_modified = info.lastModified();
}

BackupPagesCheck::~BackupPagesCheck()
{
    Stop();
    for (std::thread& t : m_threads) t.join();
}

void BackupPagesCheck::Stop()
{
    m_ok = false;
    std::lock_guard lock(m_connectionsMutex);
    for (sqlite3* db : m_connections) sqlite3_interrupt(db);
}

bool BackupPagesCheck::prepare(sqlite3* reference, TableCheck alsoHeld)
{
    SqliteConnection backup(m_uri, true);
    const auto theirs = schemaOf(backup.db());
    const auto ours = schemaOf(reference);
    if (!theirs || !ours || *theirs != *ours || !sameFileLayout(reference, backup.db()) || !noFreePages(backup.db())) return false;
    for (const TableShape& table : m_tables) {
        auto r = rangesOf(backup.db(), table);
        if (!r) return false;
        m_ranges.push_back(std::move(*r));
    }
    randombytes_buf(m_key.data(), m_key.size());
    std::vector<std::pair<uint64_t, Job>> work;
    m_ofRows.resize(m_tables.size());
    m_ofIndexes.resize(m_tables.size());
    for (size_t t = 0; t < m_tables.size(); ++t) {
        const TableShape& table = m_tables[t];
        const uint64_t rows = rowidsIn(m_ranges[t]);
        if (table.checkedWhole) {
            work.emplace_back(rows * (table.indexes.size() + 1), [this, t](sqlite3* db) { return wholeTable(db, m_tables[t].name); });
            continue;
        }
        m_ofRows[t].resize(m_ranges[t].size());
        for (size_t r = 0; r < m_ranges[t].size(); ++r) {
            work.emplace_back(rowidsIn(m_ranges[t][r]) * table.indexes.size(), [this, t, r](sqlite3* db) {
                auto digests = DigestsOfRows(db, m_tables[t], m_ranges[t][r], m_key);
                if (digests) m_ofRows[t][r] = std::move(*digests);
                return digests.has_value();
            });
        }
        m_ofIndexes[t].resize(table.indexes.size());
        for (size_t i = 0; i < table.indexes.size(); ++i)
            work.emplace_back(rows, [this, t, i](sqlite3* db) {
                m_ofIndexes[t][i] = DigestOfIndex(db, m_tables[t], m_tables[t].indexes[i], m_key);
                return m_ofIndexes[t][i].has_value();
            });
    }
    m_jobs = longestFirst(std::move(work));
    // The checks that read every page, the longest of all, before the rest.
    std::vector<Job> ofEachTable = tableChecks(backup.db(), std::move(alsoHeld));
    m_jobs.insert(m_jobs.begin(), std::make_move_iterator(ofEachTable.begin()), std::make_move_iterator(ofEachTable.end()));
    m_jobs.insert(m_jobs.begin(), Job(wholeFile));
    // The questions first of all: the caller's finishing waits for their answers, and the copy
    // of the pages for the finishing, however few threads share the machine.
    std::vector<Job> questions = questionJobs(backup.db());
    m_jobs.insert(m_jobs.begin(), std::make_move_iterator(questions.begin()), std::make_move_iterator(questions.end()));
    return true;
}

// The caller's check of every table the file holds (the program's own, and any statistics of the
// file's), the largest first.
std::vector<BackupPagesCheck::Job> BackupPagesCheck::tableChecks(sqlite3* backup, TableCheck check)
{
    if (!check) return {};
    std::vector<std::pair<uint64_t, Job>> work;
    SqliteStatement names(backup, "SELECT name FROM main.sqlite_master WHERE type = 'table'");
    int rc;
    while ((rc = names.step()) == SQLITE_ROW) {
        const std::string table = names.text(0);
        const std::optional<std::vector<RowidRange>> ranges = rangesOf(backup, TableShape{table, {}});
        work.emplace_back(ranges ? rowidsIn(*ranges) : 0, [check, table](sqlite3* db) { return check(db, table); });
    }
    // A schema not read whole is a check that failed.
    if (rc != SQLITE_DONE) work.emplace_back(0, [](sqlite3*) { return false; });
    return longestFirst(std::move(work));
}

// Each question in ranges of rowids, as the digests read the rows; a table the file has not, or a
// condition it cannot take, leaves its question unanswerable.
std::vector<BackupPagesCheck::Job> BackupPagesCheck::questionJobs(sqlite3* backup)
{
    m_answers = std::make_unique<Answer[]>(m_questions.asked.size());
    std::vector<std::pair<uint64_t, Job>> work;
    for (size_t q = 0; q < m_questions.asked.size(); ++q) {
        const std::optional<std::vector<RowidRange>> ranges = rangesOf(backup, TableShape{m_questions.asked[q].table, {}});
        if (!ranges) {
            m_answers[q].unanswerable = true;
            continue;
        }
        m_answers[q].rangesLeft = ranges->size();
        for (const RowidRange& range : *ranges)
            work.emplace_back(rowidsIn(range), [this, q, range](sqlite3* db) {
                answerIn(db, q, range);
                return true;
            });
    }
    return longestFirst(std::move(work));
}

void BackupPagesCheck::answerIn(sqlite3* backup, size_t question, const RowidRange& range)
{
    Answer& answer = m_answers[question];
    if (!answer.found && !answer.unanswerable && range.first <= range.last) {
        const RowQuestion& asked = m_questions.asked[question];
        SqliteStatement any(backup, "SELECT 1 FROM main." + QuotedSqliteName(asked.table) +
                                        " NOT INDEXED WHERE rowid BETWEEN ? AND ? AND (" + asked.where + ") LIMIT 1");
        sqlite3_bind_int64(any.raw(), 1, range.first);
        sqlite3_bind_int64(any.raw(), 2, range.last);
        const int rc = any.prepared() ? any.step() : SQLITE_ERROR;
        if (rc == SQLITE_ROW) answer.found = true;
        else if (rc != SQLITE_DONE) answer.unanswerable = true;
    }
    --answer.rangesLeft;
}

std::optional<bool> BackupPagesCheck::AnyRow(const RowQuestion& question, const std::function<void()>& whileWaiting)
{
    const auto asked = std::find_if(m_questions.asked.begin(), m_questions.asked.end(), [&](const RowQuestion& q) {
        return q.table == question.table && q.where == question.where;
    });
    if (asked == m_questions.asked.end()) return std::nullopt;
    const Answer& answer = m_answers[size_t(asked - m_questions.asked.begin())];
    // Once every checking thread has ended, no range is read any more.
    while (answer.rangesLeft > 0 && !answer.found && m_running > 0) {
        if (whileWaiting) whileWaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (answer.found) return true;
    if (answer.rangesLeft > 0 || answer.unanswerable) return std::nullopt;
    return false;
}

namespace {
// The processors this program may run on: fewer than the machine has when it is held to some.
size_t processorsOfTheProgram()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) return size_t(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}
}  // namespace

// As many threads as the program's processors but the caller's own, which finishes and copies
// the pages meanwhile: more would only take turns with it. Two at least: the caller mostly waits
// for the questions' answers at first. Each has its own connection to the backup; none takes a
// new job once one has failed.
void BackupPagesCheck::run()
{
    const size_t threads = std::min(std::max<size_t>(processorsOfTheProgram(), 3), m_jobs.size() + 1) - 1;
    m_running = threads;
    for (size_t t = 0; t < threads; ++t)
        m_threads.emplace_back([this] {
            SqliteConnection backup(m_uri, true);
            if (!backup.run(kMapTheFile)) m_ok = false;
            // Without its functions a question's condition fails, and the question is unanswerable.
            if (m_questions.makeFunctions) m_questions.makeFunctions(backup.db());
            {
                std::lock_guard lock(m_connectionsMutex);
                if (backup.db()) m_connections.push_back(backup.db());
            }
            for (size_t i; m_ok && (i = m_next++) < m_jobs.size();) {
                bool done = false;
                try {
                    done = m_jobs[i](backup.db());
                } catch (...) {
                }
                if (!done) m_ok = false;
                ++m_done;
            }
            {
                std::lock_guard lock(m_connectionsMutex);
                std::erase(m_connections, backup.db());
            }
            --m_running;
        });
}

bool BackupPagesCheck::digestsAgree() const
{
    for (size_t t = 0; t < m_tables.size(); ++t)
        for (size_t i = 0; i < m_ofIndexes[t].size(); ++i) {
            TupleDigest rows;
            for (const std::vector<TupleDigest>& range : m_ofRows[t]) rows += range.at(i);
            if (m_ofIndexes[t][i] != rows) return false;
        }
    return true;
}

bool BackupPagesCheck::Passed(const std::function<void()>& whileWaiting)
{
    while (whileWaiting && m_running > 0) {
        whileWaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
    const QFileInfo now(m_file);
    // The pages checked are the pages copied only if nothing wrote to the file meanwhile.
    return m_ok && m_next >= m_jobs.size() && digestsAgree() && now.size() == m_size && now.lastModified() == m_modified;
}
