#pragma once
#include "app/WorkProgress.h"
#include "data/Fdm.h"
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// A window's connection of its own to the site on PostgreSQL, opened as the data module opens its
// own, on a thread of its own, opened at once and kept while the window lives. While a Use lives, the statements
// the window runs through the data module go there and their rows come back whole; the window's
// thread meanwhile asks the progress, which lets its events run, and once the operator stops,
// the server's statement is stopped from the window's own connection and fails. Nothing on
// SQLite, whose statements ask the progress themselves.
class StatementsOffThread final : public StatementRunner {
public:
    explicit StatementsOffThread(TFdm& fdm);
    ~StatementsOffThread() override;
    StatementsOffThread(const StatementsOffThread&) = delete;
    StatementsOffThread& operator=(const StatementsOffThread&) = delete;

    class Use {
    public:
        Use(StatementsOffThread& statements, WorkProgress& progress);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        StatementsOffThread& m_statements;
    };

    bool Run(const QString& sql, const SqlParams& boundValues, QSqlQuery& query) override;

    struct Rows;

private:
    // Opens the connection again once it was lost (or never opened).
    void start();
    void end();
    void serve(const DbSettings& settings);
    // Waits with the progress asked until done() holds; false once the operator stopped.
    template <class Done>
    bool waitAsking(std::unique_lock<std::mutex>& lock, Done done);
    void stopServerStatement();

    TFdm& m_fdm;
    WorkProgress* m_progress = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    enum class Link { Opening, Open, Failed } m_link = Link::Opening;
    qint64 m_sessionId = 0;
    bool m_waiting = false;  // a statement of the window's waits for its rows
    bool m_quit = false;
    QString m_sql;
    SqlParams m_bound;
    std::unique_ptr<Rows> m_rows;
    std::thread m_thread;
};
