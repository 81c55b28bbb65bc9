#include "schema/QueryIndexes.h"
#include "schema/Columns.h"

void CreateQueryIndexes(TFdm& fdm)
{
    // Each period index ends with the table's key: the windows list rows in that order, page by page.
    for (const char* lines : {"lbxf", "TLbxf"})
        for (const char* period : {"xfsj", "jzsj", "jbsj", "rjxf"})
            CreateIndex(fdm, QString::fromLatin1(lines), {QString::fromLatin1(period), QStringLiteral("Pkid")});
    for (const char* period : {"jbsj", "rjsj"})
        CreateIndex(fdm, QStringLiteral("Jzzd"), {QString::fromLatin1(period), QStringLiteral("Zdh")});
    for (const char* period : {"jbsj", "fkrj"})
        CreateIndex(fdm, QStringLiteral("Fkmx"), {QString::fromLatin1(period), QStringLiteral("Id")});
    CreateIndex(fdm, QStringLiteral("Fkmx"), {QStringLiteral("fkmc")});
    for (const char* period : {"tcjbsj", "tcrjsj"})
        CreateIndex(fdm, QStringLiteral("Ygtcmx"), {QString::fromLatin1(period)});
}
