#include "RoomLines.h"
#include "RoomStay.h"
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
    const QString sql = QStringLiteral("DELETE FROM TLbxf") + where(params);
    fdm.RunKept(sql, params).finish();
}
