/*
 * Adds two Sph indexes, each led by Deskstatus and followed by one clock column.
 */
#include "schema/TagClockIndexes.h"
#include "schema/Columns.h"

void CreateTagClockIndexes(TFdm& fdm)
{
    for (const char* clock : {"yzsj", "gyfsj"})
        CreateIndex(fdm, QStringLiteral("Sph"), {QStringLiteral("Deskstatus"), QString::fromLatin1(clock)});
}
