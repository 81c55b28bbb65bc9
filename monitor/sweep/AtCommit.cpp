/*
 * Collects a transaction's charge lines and tag clock times and writes them in bulk, the lines
 * first and then each clock column in row blocks. Write leaves the collected data in place, so
 * without Clear the next transaction would write it again.
 */
#include "AtCommit.h"
#include "data/Fdm.h"
#include "data/RowBlocks.h"
#include <QStringList>
#include <vector>

namespace {
// Sets the column of each tag to its time.
void writeClocks(TFdm& fdm, const QString& column, const std::map<QString, QDateTime>& clocks)
{
    // Copied to a vector because the blocks read rows by index, which a map cannot give.
    const std::vector<std::pair<QString, QDateTime>> rows(clocks.begin(), clocks.end());
    ForEachRowBlock(rows.size(), [&](size_t first, size_t width) {
        SqlParams params;
        for (size_t i = first; i < first + width; ++i) params << rows[i].first << rows[i].second;
        fdm.RunKept(QStringLiteral("UPDATE Sph SET %1 = CAST(v.column2 AS %2) FROM (VALUES %3) AS v "
                                   "WHERE Sph.Deskcode = v.column1")
                        .arg(column, fdm.Dialect().dateTime(), ValuesPlaceholders(width, 2)),
                    params)
            .finish();
    });
}
}  // namespace

// A later time for the same tag replaces the earlier one.
void AtCommit::SetClock(TagClock clock, const QString& tag, const QDateTime& at)
{
    (clock == TagClock::BathFee ? m_bathFeeClocks : m_overnightClocks)[tag] = at;
}

void AtCommit::Write(TFdm& fdm)
{
    InsertConsumptionLines(fdm, m_lines);
    writeClocks(fdm, QStringLiteral("yzsj"), m_bathFeeClocks);
    writeClocks(fdm, QStringLiteral("gyfsj"), m_overnightClocks);
}

void AtCommit::Clear()
{
    m_lines.clear();
    m_bathFeeClocks.clear();
    m_overnightClocks.clear();
}
