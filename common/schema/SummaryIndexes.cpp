/*
 * Gives each period column an index of its own, so a time range is found without reading the whole
 * table.
 */
#include "schema/SummaryIndexes.h"
#include "schema/Columns.h"

void CreateSummaryIndexes(TFdm& fdm)
{
    CreateIndex(fdm, QStringLiteral("JzSph"), {QStringLiteral("spjbsj")});
    for (const char* period : {"Created", "jbsj"}) CreateIndex(fdm, QStringLiteral("hy"), {QString::fromLatin1(period)});
    for (const char* period : {"FKlsjbsj", "FKlsrj"}) CreateIndex(fdm, QStringLiteral("Cus_FKls"), {QString::fromLatin1(period)});
}
