/*
 * Adds the mark column, then indexes and fills it in both deposit tables.
 */
#include "schema/DepositShiftMark.h"
#include "data/Fdm.h"
#include "schema/Columns.h"
#include "schema/Tables.h"

void AddDepositShiftMark(TFdm& fdm)
{
    AddColumnsOfVersion(fdm, RoomDepositTable(), DepositShiftMarkVersion);
    for (const char* table : {"BFYfk", "Jz_BFyfk"}) {
        CreateIndex(fdm, QString::fromLatin1(table), {QStringLiteral("Yfk_jbbc")});
        // With no handover stored, MAX gives NULL and no row is changed.
        fdm.Run(QStringLiteral("UPDATE %1 SET Yfk_jbbc = '' WHERE Yfk_Cj <= (SELECT MAX(endtime) FROM hbgl)")
                    .arg(QString::fromLatin1(table)));
    }
}
