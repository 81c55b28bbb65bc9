/*
 * Reads the room stays of a period and packs them into a print job. RoomHistoryRows builds the
 * query from the filter and returns the rows; BuildRoomHistoryReport only takes such rows and
 * needs no database.
 */
#include "RoomHistory.h"
#include "data/Fdm.h"
#include "data/LikePattern.h"
#include "slips/SlipSource.h"
#include <QSqlQuery>

SlipDataset RoomHistoryRows(TFdm& fdm, const RoomHistoryFilter& f)
{
    // Open stays have no check-out time yet: they are chosen by their opening time.
    QString sql = f.checkedOut ? QStringLiteral("SELECT * FROM BFXf s JOIN BFLB b ON b.BFLb_id = s.Bflx "
                                                "WHERE s.BFJz <= ? AND s.BFJz >= ?")
                               : QStringLiteral("SELECT * FROM TBFXf s JOIN BFLB b ON b.BFLb_id = s.Bflx "
                                                "WHERE s.KFsj <= ? AND s.KFsj >= ?");
    // Placeholders are filled in order, and the end of the period comes first in the SQL. Each
    // optional condition adds its text and its value together: type A1 and room text 20 give to,
    // from, A1 and the pattern for 20.
    SqlParams params{f.to, f.from};
    if (!f.typeCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND s.Bflx = ?");
        params << f.typeCode.trimmed();
    }
    if (!f.roomText.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND s.BFbm %1 ? ESCAPE '\\'").arg(fdm.Dialect().likeInsensitive());
        params << ContainsPattern(f.roomText.trimmed());
    }
    // Sorting uses the same time column as the period; the room number settles equal times.
    const QString time = f.checkedOut ? QStringLiteral("s.BFJz") : QStringLiteral("s.KFsj");
    sql += f.order == RoomHistoryOrder::ByRoomType ? QStringLiteral(" ORDER BY s.Bflx, %1, s.BFbm").arg(time)
                                                   : QStringLiteral(" ORDER BY %1, s.BFbm").arg(time);
    QSqlQuery q = fdm.Run(sql, params);
    SlipDataset rows;
    while (q.next()) rows.rows << SlipRowFromQuery(q);
    return rows;
}

SlipJob BuildRoomHistoryReport(const QString& operatorCode, const RoomHistoryFilter& f, const SlipDataset& stays)
{
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    SlipJob job;
    job.templateFile = RoomHistoryTemplate;
    job.paper = PaperWidth::Plain;
    job.destination = SlipDestination{QString(), true, 1, true};
    job.data.datasets = {{QStringLiteral("stays"), stays}};
    // Both times describe the period asked for, from and then to, also when the stays are open
    // ones.
    job.data.variables = {{QStringLiteral("操作员"), operatorCode.trimmed()},
                          {QStringLiteral("退房时间"), f.from.toString(format)},
                          {QStringLiteral("退房截止"), f.to.toString(format)}};
    return job;
}
