#pragma once
#include "app/WorkProgress.h"
#include "data/Fdm.h"
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

// A window's connection of its own to the site on PostgreSQL, opened as the data module opens its
// own, on a thread of its own, opened at once, kept while the window lives and opened again there
// once lost. While a Use lives, the statements the window runs through the data module go there
// and their rows come back whole; the window's thread meanwhile asks the progress, which lets its
// events run, and once the operator stops, the server's statement is stopped from the window's
// own connection and fails. Nothing on SQLite, whose statements ask the progress themselves.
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

private:
    // Opens the connection again once it was lost (or never opened).
    void start();
    void serve();
    // Runs work on the thread's connection; the answer comes in the future.
    template <class Work>
    auto post(Work work);
    // Waits with the progress asked until the answer is in; false once the operator stopped.
    template <class Future>
    bool waitAsking(const Future& answer);
    void stopServerStatement();

    TFdm& m_fdm;
    WorkProgress* m_progress = nullptr;
    bool m_running = false;  // a statement of the window's waits for its rows
    // The connection's id on the server once open; 0 when it did not open, none once lost.
    std::shared_future<qint64> m_session;
    // What the window's thread posts to the connection's, and its end.
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void(QSqlDatabase&)>> m_work;
    bool m_quit = false;
    std::thread m_thread;
};
