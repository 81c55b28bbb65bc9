#include "TimedChargeSweep.h"
#include "SweepClock.h"
#include "BasicBuyoutPass.h"
#include "DayRentPasses.h"
#include "OvertimeCyclePass.h"
#include "StagesByFeePass.h"
#include "StagesByTimePass.h"
#include "TagPasses.h"
#include "data/Fdm.h"
#include <QElapsedTimer>
#include <algorithm>

namespace {
// A batch's bounds: enough charges to share one commit, few enough that the rows it locks and
// the line-key series it draws from are soon free again.
constexpr int BatchItems = 50;
constexpr qint64 BatchMs = 150;

// A lost link, or a restore holding the site: nothing more can be booked until it is back.
bool endsTheSweep(const TxResult& tx) { return tx.linkLost || tx.message == SiteRestoringText; }
}  // namespace

void SweepContext::Charge(const QString& what, const std::function<int()>& work)
{
    if (m_progress) m_progress();
    int booked = 0;
    m_keys.Expect(1);
    const TxResult tx = inTransaction([&] { booked = work(); });
    if (endsTheSweep(tx)) throw DbError(tx.message, tx.error);  // the pass ends: nothing more can be booked
    if (tx.ok) report.booked += booked;
    else if (tx.busy) ++report.deferred;
    else report.failures << QStringLiteral("%1 计费失败：%2").arg(what, tx.error);
}

void SweepContext::ChargeInBatches(int count, const std::function<QString(int)>& what,
                                   const std::function<void(int, int)>& lock, const std::function<int(int)>& charge)
{
    int first = 0;
    while (first < count) {
        if (m_progress) m_progress();
        const int n = std::min(BatchItems, count - first);
        int done = 0;
        int booked = 0;
        QElapsedTimer held;
        const TxResult tx = inTransaction([&] {
            done = booked = 0;  // a try the server undid is run again from its start
            lock(first, n);
            held.start();
            while (done < n) {
                m_keys.Expect(n - done);
                booked += charge(first + done);
                ++done;
                if (held.elapsed() >= BatchMs) break;
            }
        });
        if (tx.ok) {
            report.booked += booked;
            first += done;
            continue;
        }
        if (endsTheSweep(tx)) throw DbError(tx.message, tx.error);
        // done is the item that failed (or 0 when the locks did); which item's row is held is not
        // known.
        const int single = tx.busy ? n : std::min(done, n - 1) + 1;
        for (int i = first; i < first + single; ++i)
            Charge(what(i), [&] {
                lock(i, 1);
                return charge(i);
            });
        first += single;
    }
}

TxResult SweepContext::inTransaction(const std::function<void()>& work)
{
    const TxResult tx = fdm.Transaction([&] {
        fdm.WaitForLocksAtMost(SweepLockWaitMs);
        // What an earlier try that the server undid kept for the commit went with it.
        m_atCommit.Clear();
        m_keys.Forget();
        work();
        m_atCommit.Write(fdm);
        m_keys.Settle();
    });
    m_atCommit.Clear();
    m_keys.Forget();
    return tx;
}

bool SweepContext::BookLine(const TimedCharge& charge)
{
    return BookChargeLine(fdm, Items(), charge, m_keys);
}

bool SweepContext::BookLineAtCommit(const TimedCharge& charge)
{
    std::optional<ConsumptionLine> line = ChargeLineOf(fdm, Items(), charge, m_keys);
    if (line) m_atCommit.AddLine(std::move(*line));
    return line.has_value();
}

void SweepContext::SetTagClockAtCommit(TagClock clock, const QString& tag, const QDateTime& at)
{
    m_atCommit.SetClock(clock, tag, at);
}

void SweepContext::PassFailed(const QString& pass, const QString& error)
{
    report.ok = false;
    report.failures << QStringLiteral("%1 未能执行：%2").arg(pass, error);
}

const ChargeItems& SweepContext::Items()
{
    if (!m_items) m_items = ChargeItems::Read(fdm);
    return *m_items;
}

const BillingSchemes& SweepContext::Schemes()
{
    if (!m_schemes) m_schemes = BillingSchemes::Read(fdm);
    return *m_schemes;
}

const std::vector<OpenStay>& SweepContext::OpenStays()
{
    if (!m_openStays) m_openStays = ReadOpenStays(fdm, now, Schemes(), m_stayTimes);
    return *m_openStays;
}

const RoomLineSums& SweepContext::LineSums()
{
    if (!m_lineSums) m_lineSums = RoomLineSums::Read(fdm);
    return *m_lineSums;
}

SweepReport TimedChargeSweep::BookTimedCharges(const std::function<void()>& progress)
{
    QDateTime now;
    try {
        now = m_clock.Now();
    } catch (const DbError& e) {
        SweepReport report;
        report.ok = false;
        report.failures << QStringLiteral("读取服务器时间失败：") + e.message();
        return report;
    }
    m_stayTimes.NextSweep();
    SweepContext context(m_fdm, now, progress, m_stayTimes);
    for (const std::unique_ptr<SweepPass>& pass : m_passes) {
        try {
            pass->Run(context);
        } catch (const DbError& e) {
            context.PassFailed(pass->Name(), e.message());
            if (e.message() == SiteRestoringText) break;
        }
        // The rest waits for the link: the first sweep after it is back books what fell due.
        if (m_fdm.LinkLost()) break;
    }
    return context.report;
}

std::unique_ptr<TimedChargeSweep> MakeTimedChargeSweep(TFdm& fdm, SweepClock& clock, const TagRules& rules)
{
    auto sweep = std::make_unique<TimedChargeSweep>(fdm, clock);
    sweep->AddPass(std::make_unique<BasicBuyoutPass>());
    sweep->AddPass(std::make_unique<DayRentPass>());
    sweep->AddPass(std::make_unique<BasicThenDayRentPass>());
    sweep->AddPass(std::make_unique<StagesByTimePass>());
    sweep->AddPass(std::make_unique<StagesByFeePass>());
    sweep->AddPass(std::make_unique<OvertimeCyclePass>());
    sweep->AddPass(std::make_unique<BathFeePass>(rules));
    sweep->AddPass(std::make_unique<OvernightFeePass>(rules));
    return sweep;
}
