#pragma once
#include <future>
#include <memory>

class TFdm;

// A restored SQLite site is committed once every page is in the site's write-ahead log; written
// into the file itself as well, those pages would hold the operator as long again. They are
// written there after the restore, on a thread of the program's own over a connection of its
// own, beside the tills: first as far as the readers of the moment let it while the tills'
// changes go on, then the log is cut to nothing as the monitor cuts it (KeepWriteAheadLogShort),
// which is short by then.
// Whichever connection commits first after the restore would otherwise write the whole log into
// the file at its commit (SQLite's checkpoint after a commit): the writing begins on the thread
// that committed the restore, right after its commit, before a till waiting to write can, on a
// connection opened meanwhile.
class SiteLogWriteBehind {
public:
    // Opens the connection, on a thread that then waits for Begin.
    explicit SiteLogWriteBehind(const TFdm& site);
    // Without Begin the thread ends writing nothing.
    ~SiteLogWriteBehind();
    SiteLogWriteBehind(const SiteLogWriteBehind&) = delete;
    SiteLogWriteBehind& operator=(const SiteLogWriteBehind&) = delete;

    // Right after the commit: returns once the writing has begun.
    void Begin();
    // Ready once the log is written into the file, or could not be (it is then left for the
    // monitor's next cut); a program that ends waits for it.
    std::shared_future<void> Written() const { return m_written; }

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::shared_future<void> m_written;
};
