/*
 * Reads the rooms of the room board from BFH: whole rows for a build or a refresh, the number of
 * rooms per state, and the tag of a room's stay. Both row readers fill RoomBoardRow through one
 * helper, and nothing is kept between calls.
 */
#include "RoomBoardData.h"
#include "BoardQueries.h"

namespace {
RoomBoardRow RoomFromQuery(QSqlQuery& q, bool withTypeName)
{
    RoomBoardRow r;
    // The running index lets one function serve two selects, so both must list their columns in
    // this order. Beds is column 3 when the type name is read and column 2 when it is not.
    int c = 0;
    r.Code = TrimmedText(q.value(c++));
    r.Tag = TrimmedText(q.value(c++));
    if (withTypeName) r.TypeName = TrimmedText(q.value(c++));
    r.Beds = TrimmedText(q.value(c++));
    r.Status = q.value(c++).toInt();
    r.Key = TrimmedText(q.value(c++));
    r.Remark = TrimmedText(q.value(c++));
    return r;
}
}  // namespace

QVector<RoomBoardRow> ReadRoomBoardRows(TFdm& fdm, const QString& areaCode, int status)
{
    // The join leaves out a room whose Bf_lx matches no BFLB row.
    QString sql = QStringLiteral("select BF_bm,bf_mc,BFLB_mc,BF_Bed,BF_Status,BF_Key,Bf_Remark from BFH,BFLB "
                                 "where BFLb_id=Bf_lx and BF_syd=?");
    SqlParams params{areaCode};
    if (status >= 0) {
        sql += QStringLiteral(" and BF_Status=?");
        params << status;
    }
    sql += QStringLiteral(" order by BF_CJ,BF_id");

    QVector<RoomBoardRow> rows;
    ForEachRow(fdm, sql, params, [&](QSqlQuery& q) { rows.append(RoomFromQuery(q, true)); });
    return rows;
}

QVector<RoomBoardRow> ReadRoomRowsByCode(TFdm& fdm, const QStringList& codes)
{
    QVector<RoomBoardRow> rows;
    ForCodeSlices(fdm, QStringLiteral("select BF_bm,bf_mc,BF_Bed,BF_Status,BF_Key,Bf_Remark from BFH where BF_bm in (%1)"),
                  codes, [&](QSqlQuery& q) { rows.append(RoomFromQuery(q, false)); });
    return rows;
}

QMap<int, int> ReadRoomStateCounts(TFdm& fdm, const QString& areaCode)
{
    QMap<int, int> counts;
    // Adding rather than assigning merges groups that toInt maps to one key, such as NULL and 0.
    ForEachRow(fdm, QStringLiteral("select BF_Status,count(BF_bm) as sl from BFH where BF_syd=? group by BF_Status"),
               {areaCode}, [&](QSqlQuery& q) { counts[q.value(0).toInt()] += q.value(1).toInt(); });
    return counts;
}

QString ReadRoomStayTag(TFdm& fdm, const QString& roomCode)
{
    return TrimmedText(fdm.Scalar(QStringLiteral("select Bfsph from TBFXf where BFbm=?"), {roomCode}));
}
