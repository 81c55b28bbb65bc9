#pragma once
#include "data/Fdm.h"
#include "support/Eventually.h"
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

// A second station in a thread of its own, on its own connection (a connection belongs to the
// thread that made it), for tests that make two changes meet. work runs once the
// connection is open; backendPid() tells the server's process of the connection, which
// IsWaitingForALock uses to see the station stopped on a row another change holds (PostgreSQL only).
class StationThread {
public:
    StationThread(const QString& exeDir, std::function<void(TFdm&)> work)
        : m_thread([this, exeDir, work = std::move(work)] {
              TFdm fdm(exeDir);
              if (fdm.Connect()) {
                  if (fdm.Dialect().isPostgres())
                      m_pid = fdm.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
                  m_connected = true;
                  work(fdm);
              }
              m_connected = true;
              m_done = true;
          })
    {
        while (!m_connected) QThread::msleep(5);
    }
    ~StationThread() { join(); }
    void join()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    qint64 backendPid() const { return m_pid; }
    bool done() const { return m_done; }

private:
    std::atomic<qint64> m_pid{0};
    std::atomic<bool> m_connected{false}, m_done{false};
    std::thread m_thread;
};

// True once the server's process pid waits for a lock, as seen from the watching connection;
// false when it did not within the given milliseconds.
inline bool IsWaitingForALock(TFdm& watcher, qint64 pid, int withinMs = EventuallyMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < withinMs) {
        if (watcher.Scalar(QStringLiteral("SELECT 1 FROM pg_locks WHERE pid = ? AND NOT granted"), {pid}).isValid())
            return true;
        QThread::msleep(10);
    }
    return false;
}

// Waits until flag is set (by another thread); false when it was not within the given milliseconds.
inline bool WaitFor(const std::atomic<bool>& flag, int withinMs = EventuallyMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!flag && timer.elapsed() < withinMs) QThread::msleep(5);
    return flag;
}

// Two stations meet on a row: first runs in a transaction on fdm and holds what it locked until
// the end; meanwhile a second station runs second, which must not finish while the first holds
// (a pause gives it room to get past a check made too early). Returns the first's transaction
// once the second has finished too.
inline TxResult SecondWaitsForTheFirst(TFdm& fdm, const QString& exeDir, const std::function<void()>& first,
                                       const std::function<void(TFdm&)>& second)
{
    std::unique_ptr<StationThread> station2;
    std::atomic<bool> connected{false};
    const TxResult tx = fdm.Transaction([&] {
        first();
        if (::testing::Test::HasFatalFailure()) return;
        station2 = std::make_unique<StationThread>(exeDir, [&](TFdm& other) {
            connected = true;
            second(other);
        });
        QThread::msleep(300);
        EXPECT_FALSE(station2->done()) << "the second station waits for the first";
    });
    if (station2) {
        station2->join();
        EXPECT_TRUE(connected) << "the second station could not connect";
    }
    return tx;
}
