#pragma once
#include <atomic>
#include <memory>
#include <thread>

// A relay on loopback between a data module and a PostgreSQL server, for tests of a link lost
// at a COMMIT: it passes every byte both ways, and once armed cuts the next COMMIT it sees on
// any connection (a simple query "COMMIT", as TFdm::Transaction sends it). It runs on a
// thread of its own, for at most a minute, and stops when it goes.
class CommitRelay {
public:
    enum class Cut {
        AnswerToCommit,  // the COMMIT reaches the server; its answer is dropped and the link closed
        BeforeCommit,    // the link is closed instead of passing the COMMIT on
    };
    explicit CommitRelay(int serverPort);
    ~CommitRelay();
    CommitRelay(const CommitRelay&) = delete;
    CommitRelay& operator=(const CommitRelay&) = delete;

    // The loopback port the data module connects to; 0 when the relay could not listen.
    int Port() const { return m_port; }
    // Cuts the next COMMIT; with staysDown every connection after the cut is refused.
    void CutNextCommit(Cut how, bool staysDown = false);
    // How many COMMITs were cut.
    int Cuts() const { return m_cuts.load(); }

private:
    void run();
    int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_armed{-1};  // the Cut to make next, -1 when none
    std::atomic<bool> m_staysDown{false};
    std::atomic<int> m_cuts{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
