/*
 * Gives each period column its own index; on hycz, Czdh follows it to order rows of equal time.
 */
#include "schema/MemberQueryIndexes.h"
#include "schema/Columns.h"

void CreateMemberQueryIndexes(TFdm& fdm)
{
    for (const char* period : {"Czjbsj", "Czrjsj"})
        CreateIndex(fdm, QStringLiteral("hycz"), {QString::fromLatin1(period), QStringLiteral("Czdh")});
    for (const char* period : {"jfsj", "jfjb", "jfrj"})
        CreateIndex(fdm, QStringLiteral("jfmx"), {QString::fromLatin1(period)});
}
