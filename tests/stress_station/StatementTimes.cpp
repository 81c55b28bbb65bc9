/*
 * Adds up the run times SQLite reports for each statement, keyed by its text, and prints the
 * heaviest on request.
 */
#include "StatementTimes.h"
#include <algorithm>
#include <sqlite3.h>

StatementTimes::StatementTimes(TFdm& fdm)
    : m_trace(fdm, SQLITE_TRACE_PROFILE, [this](unsigned, void* statement, void* nanoseconds) { onProfile(statement, nanoseconds); })
{
}

void StatementTimes::onProfile(void* statement, void* nanoseconds)
{
    const qint64 ns = qint64(*static_cast<sqlite3_int64*>(nanoseconds));
    // A text seen for the first time starts from zeros; sqlite3_sql leaves parameters unexpanded,
    // so runs differing only in bound values share an entry.
    Cost& cost = m_costs[QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))];
    cost.totalNs += ns;
    cost.longestNs = std::max(cost.longestNs, ns);
    ++cost.runs;
}

QString StatementTimes::Costliest(int howMany) const
{
    QList<QPair<QString, Cost>> costs;
    for (auto c = m_costs.cbegin(); c != m_costs.cend(); ++c) costs.append({c.key(), c.value()});
    std::sort(costs.begin(), costs.end(), [](const auto& a, const auto& b) { return a.second.totalNs > b.second.totalNs; });
    QString out;
    for (const auto& [text, cost] : costs.mid(0, howMany))
        out += QStringLiteral("statement %1 ms in %2 runs, longest %3 ms: %4\n")
                   .arg(cost.totalNs / 1000000)
                   .arg(cost.runs)
                   .arg(double(cost.longestNs) / 1e6, 0, 'f', 1)
                   .arg(text.simplified().left(400));
    return out;
}
