#include "StatementTimes.h"
#include "data/Fdm.h"
#include "data/SqliteHandle.h"
#include <algorithm>
#include <sqlite3.h>

StatementTimes::StatementTimes(TFdm& fdm)
{
    if (fdm.Dialect().isPostgres()) return;
    m_connection = SqliteHandleOf(fdm.ADOCon());
    if (m_connection)
        sqlite3_trace_v2(static_cast<sqlite3*>(m_connection), SQLITE_TRACE_PROFILE, &StatementTimes::onProfile, this);
}

StatementTimes::~StatementTimes()
{
    if (m_connection) sqlite3_trace_v2(static_cast<sqlite3*>(m_connection), 0, nullptr, nullptr);
}

int StatementTimes::onProfile(unsigned type, void* self, void* statement, void* nanoseconds)
{
    if (type != SQLITE_TRACE_PROFILE) return 0;
    const qint64 ns = qint64(*static_cast<sqlite3_int64*>(nanoseconds));
    Cost& cost = static_cast<StatementTimes*>(self)->m_costs[QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))];
    cost.totalNs += ns;
    cost.longestNs = std::max(cost.longestNs, ns);
    ++cost.runs;
    return 0;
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
