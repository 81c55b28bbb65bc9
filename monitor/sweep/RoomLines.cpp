/*
 * Selects a room's timed charge lines in TLbxf and sums, locks or deletes them. The three
 * operations share the condition built by where(), so the lines summed are chosen by the same rule
 * as the lines then discarded. RoomLineSums answers the same sums from one grouped read, held in
 * memory by tag.
 */
#include "RoomLines.h"
#include "RoomStay.h"
#include "booking/LineRefunds.h"
#include "data/Fdm.h"

RoomLines RoomLines::Of(const RoomStay& stay, const QString& mode)
{
    RoomLines lines;
    lines.mode = mode;
    lines.tag = stay.tag;
    lines.room = stay.room;
    return lines;
}

QString RoomLines::where(QVariantList& params) const
{
    QString sql = QStringLiteral(" WHERE Time_mode = ? AND fth = ?");
    // Values are appended in the order of their placeholders; a new condition must add its text
    // and its value at the same point.
    params << mode << tag;
    if (!room.isEmpty()) {
        sql += QStringLiteral(" AND Bfbh = ?");
        params << room;
    }
    if (openOnly) sql += QStringLiteral(" AND xfkFjf = 0");
    if (ownOnly) sql += QStringLiteral(" AND zdsp = '*'");
    return sql;
}

Money RoomLines::Sum(TFdm& fdm) const
{
    SqlParams params;
    const QString sql = QStringLiteral("SELECT SUM(xfje) FROM TLbxf") + where(params);
    QSqlQuery& q = fdm.RunKept(sql, params);
    const Money sum = q.next() ? Money::fromVariant(q.value(0)) : Money();
    q.finish();
    return sum;
}

void RoomLines::Lock(TFdm& fdm) const
{
    SqlParams params;
    const QString sql = QStringLiteral("UPDATE TLbxf SET xfkFjf = 1") + where(params);
    fdm.RunKept(sql, params).finish();
}

void RoomLines::Discard(TFdm& fdm) const
{
    SqlParams params;
    // DiscardChargeLines is handed the bare condition, so the leading keyword is cut off; the cut
    // relies on where() starting with exactly this text.
    const QString condition = where(params).mid(QStringLiteral(" WHERE ").size());
    DiscardChargeLines(fdm, condition, params);
}

RoomLineSums RoomLineSums::Read(TFdm& fdm)
{
    RoomLineSums sums;
    // Grouping by the open flag keeps locked and open amounts apart, so one read serves sums with
    // and without openOnly. Modes other than these two are not read and would sum to zero.
    QSqlQuery& q = fdm.RunKept(QStringLiteral(
        "SELECT fth, Bfbh, Time_mode, CASE WHEN xfkFjf = 0 THEN 1 ELSE 0 END, SUM(xfje) FROM TLbxf "
        "WHERE Time_mode IN ('JBSC', 'CS') AND zdsp = '*' AND fth IN (SELECT TRIM(Bfsph) FROM TBFXf) "
        "GROUP BY fth, Bfbh, Time_mode, CASE WHEN xfkFjf = 0 THEN 1 ELSE 0 END"));
    while (q.next())
        sums.m_byTag[q.value(0).toString()].append(
            {q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0, Money::fromVariant(q.value(4))});
    q.finish();
    return sums;
}

Money RoomLineSums::Sum(const RoomLines& lines) const
{
    Money sum;
    for (const Part& part : m_byTag.value(lines.tag)) {
        // ownOnly is not tested here because Read took in own lines only.
        if (part.mode != lines.mode || (lines.openOnly && !part.open)) continue;
        if (!lines.room.isEmpty() && part.room != lines.room) continue;
        sum = sum + part.amount;
    }
    return sum;
}
