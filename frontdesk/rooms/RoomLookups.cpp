/*
 * Small read-only queries that fill and check the room windows' boxes. Most run one statement and
 * trim the text they return, so callers can compare it with typed codes. They take no locks, so an
 * answer can be out of date by the time it is used; opening a room therefore checks its rooms and
 * tags again under lock.
 */
#include "RoomLookups.h"
#include "data/Fdm.h"
#include <QSqlQuery>

namespace {
// Takes the query by value because next() moves its cursor; no rows give an empty list.
QStringList firstColumn(QSqlQuery q)
{
    QStringList texts;
    while (q.next()) texts << q.value(0).toString().trimmed();
    return texts;
}
}  // namespace

QStringList RemarkTexts(TFdm& fdm, const QString& category)
{
    return firstColumn(fdm.Run(QStringLiteral("SELECT mc FROM bzsm WHERE lb = ? ORDER BY id"), {category}));
}

QStringList SchemeCodes(TFdm& fdm)
{
    return firstColumn(fdm.Run(QStringLiteral("SELECT Time_code FROM Time_Fee ORDER BY Time_code")));
}

QString RoomSchemeCode(TFdm& fdm, const QString& room)
{
    // The join to Time_Fee drops a code whose scheme was deleted, so the window is not offered one
    // that cannot be billed.
    return fdm
        .Scalar(QStringLiteral("SELECT h.BF_Fee FROM BFH h JOIN Time_Fee f ON f.Time_code = h.BF_Fee WHERE h.BF_bm = ?"),
                {room})
        .toString()
        .trimmed();
}

std::optional<QString> RoomTypeName(TFdm& fdm, const QString& room)
{
    const QVariant name =
        fdm.Scalar(QStringLiteral("SELECT b.BFLB_mc FROM BFH h JOIN BFLB b ON b.BFLb_id = h.Bf_lx WHERE h.BF_bm = ?"), {room});
    // No matching row gives nullopt, while a type with a blank name gives an empty string.
    if (!name.isValid()) return std::nullopt;
    return name.toString().trimmed();
}

bool StationMayChooseScheme(TFdm& fdm, const QString& stationCode)
{
    // A station without a row reads as 0, so it may not choose.
    return fdm.Scalar(QStringLiteral("SELECT Sy_BF_Fee FROM Syd WHERE Sydbm = ?"), {stationCode}).toInt() != 0;
}

std::optional<RoomStayLabel> StayLabelOf(TFdm& fdm, const QString& room)
{
    // The type comes from the stay's own Bflx, not the room's current one; a stay whose type is
    // gone from BFLB gives no label at all.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT t.Bfsph, b.BFLB_mc FROM TBFXf t JOIN BFLB b ON b.BFLb_id = t.Bflx "
                                         "WHERE t.BFbm = ?"),
                          {room});
    if (!q.next()) return std::nullopt;
    return RoomStayLabel{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}

bool TagExists(TFdm& fdm, const QString& tag)
{
    return fdm.Scalar(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskcode = ?"), {tag}).isValid();
}

bool TagIsFree(TFdm& fdm, const QString& tag)
{
    // In SQL a NULL status does not equal 0, so such a tag counts as not free here.
    return fdm.Scalar(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskcode = ? AND Deskstatus = 0"), {tag}).isValid();
}

QString TagOfWristband(TFdm& fdm, const QString& wristbandId)
{
    return fdm.Scalar(QStringLiteral("SELECT Deskcode FROM Sph WHERE DeskCard = ?"), {wristbandId}).toString().trimmed();
}
