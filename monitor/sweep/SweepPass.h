#pragma once
#include "AtCommit.h"
#include "ChargeLine.h"
#include "RoomLines.h"
#include "RoomStay.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TFdm;
struct TxResult;

// What one sweep did.
struct SweepReport {
    bool ok = true;          // false: the sweep itself failed (no clock, a pass could not select)
    int booked = 0;          // lines booked
    QStringList failures;    // one text per failed charge or pass
    QStringList notes;       // rules skipped for a room whose scheme cannot run them
    // Charges left to the next sweep: another station held a row they need past SweepLockWaitMs.
    int deferred = 0;
};

// How long a charge waits for a row another station holds before the sweep leaves it to the next
// one and sees to the other rooms: longer than a cashier's change holds its rows, far shorter than
// the second between two sweeps.
inline constexpr int SweepLockWaitMs = 200;

// The state a pass works with during one sweep.
class SweepContext {
public:
    SweepContext(TFdm& fdm, const QDateTime& now, std::function<void()> progress, StayTimes& stayTimes)
        : fdm(fdm), now(now), m_keys(fdm), m_progress(std::move(progress)), m_stayTimes(stayTimes) {}

    TFdm& fdm;
    const QDateTime now;  // the server's time, read once for the whole sweep
    SweepReport report;

    // One charge: locks, re-reads, decides and books in one transaction; work returns the
    // number of lines booked. A failure rolls the charge back whole, is reported, and the
    // sweep goes on with the next charge; a row another station holds leaves the charge to the
    // next sweep (deferred).
    void Charge(const QString& what, const std::function<int()>& work);
    // Many charges in few transactions. A batch first runs lock(first, n), which locks, in the
    // lock rule's order, what the batch's charges rely on, so that no row is locked after a
    // line has drawn its key; then charge(i) for its items in turn, each re-reading and
    // deciding under the lock and returning the lines booked. A batch ends after a few dozen
    // items or a fraction of a second, so a backlog never holds the rows the cashiers need
    // for long. A failed batch is rolled back whole; the items up to the one that failed are
    // then charged one by one, each in a transaction of its own, so that a failing item holds
    // back no other and is reported on its own; a batch that met a row another station holds
    // charges every item of it so, each held one left to the next sweep. what(i) names item i in
    // a failure.
    void ChargeInBatches(int count, const std::function<QString(int)>& what,
                         const std::function<void(int first, int n)>& lock, const std::function<int(int)>& charge);
    // Books the line inside the current charge's transaction (BookChargeLine); the keys of a
    // transaction's lines are drawn together. Throws DbError.
    bool BookLine(const TimedCharge& charge);
    // As BookLine, but the line is written with the transaction's others just before its
    // commit: for charges that never read their lines back in the transaction.
    bool BookLineAtCommit(const TimedCharge& charge);
    // Sets the tag's clock just before the commit, with the transaction's other clocks.
    void SetTagClockAtCommit(TagClock clock, const QString& tag, const QDateTime& at);
    // A pass that could not run at all.
    void PassFailed(const QString& pass, const QString& error);
    // The price list, read once, at the sweep's first need. Throws DbError.
    const ChargeItems& Items();
    // The billing schemes, read once, at the sweep's first need. Throws DbError.
    const BillingSchemes& Schemes();
    // The stays of occupied rooms that are due or of the day-rent kind, in room order, read once
    // for all room passes after the overtime hours over have been moved on. Throws DbError.
    const std::vector<OpenStay>& OpenStays();
    // The sums of the occupied rooms' own timed lines, read once, before any lock, at the first
    // need. Throws DbError.
    const RoomLineSums& LineSums();

private:
    // Runs work in a transaction whose lines draw their keys from m_keys.
    TxResult inTransaction(const std::function<void()>& work);

    LineKeys m_keys;
    AtCommit m_atCommit;
    std::function<void()> m_progress;
    StayTimes& m_stayTimes;
    std::optional<ChargeItems> m_items;
    std::optional<BillingSchemes> m_schemes;
    std::optional<std::vector<OpenStay>> m_openStays;
    std::optional<RoomLineSums> m_lineSums;
};

// One pass of the sweep: selects what may be due and charges each one.
class SweepPass {
public:
    virtual ~SweepPass() = default;
    virtual QString Name() const = 0;
    // Throws DbError when the pass cannot select; charges report their own failures.
    virtual void Run(SweepContext& context) = 0;
};
