#pragma once
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// A relay on loopback between a data module and a PostgreSQL server, for tests of a link lost
// at a COMMIT: it passes every byte both ways, and once armed cuts or holds the next COMMIT it
// sees on any connection (a simple query "COMMIT", as TFdm::Transaction sends it). It runs on a
// thread of its own, for at most lifetime, and stops when it goes.
class CommitRelay {
public:
    enum class Cut {
        AnswerToCommit,  // the COMMIT reaches the server; its answer is dropped and the link closed
        BeforeCommit,    // the link is closed instead of passing the COMMIT on
        HoldCommit,      // the COMMIT is kept back, its link open, until ReleaseHeld closes it
        HoldAnswer,      // the COMMIT reaches the server; its answer is kept back until ReleaseHeld
        // The link goes silent at the COMMIT as a station's network that stops answering: the
        // COMMIT and every byte after it either way are kept back, and the link is never closed;
        // ReleaseHeld brings the network back: what the server said meanwhile reaches the station
        // (and its close, when it ended the session), then the COMMIT reaches the server.
        Silent,
    };
    explicit CommitRelay(int serverPort, std::chrono::seconds lifetime = std::chrono::seconds(60));
    ~CommitRelay();
    CommitRelay(const CommitRelay&) = delete;
    CommitRelay& operator=(const CommitRelay&) = delete;

    // The loopback port the data module connects to; 0 when the relay could not listen.
    int Port() const { return m_port; }
    // Cuts the next COMMIT; with staysDown every connection after the cut is refused.
    void CutNextCommit(Cut how, bool staysDown = false);
    // How many COMMITs were cut (or held).
    int Cuts() const { return m_cuts.load(); }
    // How many links hold a COMMIT or its answer back now.
    int Held() const { return m_held.load(); }
    // Closes the links that hold a COMMIT or its answer back: what the server did with it stays
    // as it was (a COMMIT kept back never reached it). A silent link comes back instead.
    void ReleaseHeld() { m_release = true; }
    // Now and then, every nth COMMIT is kept back for holdMs and then passed on, or its link
    // closed when the server's side has gone meanwhile (0: never).
    void HoldNowAndThen(int nth, int holdMs);
    // While refusing, a new connection is closed at once.
    void Refuse(bool refusing) { m_refusing = refusing; }

private:
    void run();
    int m_serverPort;
    std::chrono::seconds m_lifetime;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_armed{-1};  // the Cut to make next, -1 when none
    std::atomic<bool> m_staysDown{false};
    std::atomic<int> m_cuts{0};
    std::atomic<int> m_held{0};
    std::atomic<bool> m_release{false};
    std::atomic<bool> m_refusing{false};
    std::atomic<int> m_holdEvery{0}, m_holdMs{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
