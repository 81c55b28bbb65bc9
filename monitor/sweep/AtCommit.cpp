#include "AtCommit.h"
#include "data/Fdm.h"
#include <QStringList>
#include <vector>

namespace {
// Sets the column of each tag to its time; a few fixed block sizes keep the statements prepared.
void writeClocks(TFdm& fdm, const QString& column, const std::map<QString, QDateTime>& clocks)
{
    const std::vector<std::pair<QString, QDateTime>> rows(clocks.begin(), clocks.end());
    size_t first = 0;
    for (const size_t width : {size_t(32), size_t(8), size_t(1)}) {
        for (; rows.size() - first >= width; first += width) {
            SqlParams params;
            for (size_t i = first; i < first + width; ++i) params << rows[i].first << rows[i].second;
            fdm.RunKept(QStringLiteral("UPDATE Sph SET %1 = CAST(v.column2 AS %2) FROM (VALUES %3) AS v "
                                       "WHERE Sph.Deskcode = v.column1")
                            .arg(column, fdm.Dialect().dateTime(),
                                 QStringList(qsizetype(width), QStringLiteral("(?, ?)")).join(QStringLiteral(", "))),
                        params)
                .finish();
        }
    }
}
}  // namespace

void AtCommit::SetClock(TagClock clock, const QString& tag, const QDateTime& at)
{
    (clock == TagClock::BathFee ? m_bathFeeClocks : m_overnightClocks)[tag] = at;
}

void AtCommit::Write(TFdm& fdm)
{
    InsertConsumptionLines(fdm, m_lines);
    writeClocks(fdm, QStringLiteral("yzsj"), m_bathFeeClocks);
    writeClocks(fdm, QStringLiteral("gyfsj"), m_overnightClocks);
    Clear();
}

void AtCommit::Clear()
{
    m_lines.clear();
    m_bathFeeClocks.clear();
    m_overnightClocks.clear();
}
