/*
 * Indexes hy by hybh, with Id ordering equal card numbers.
 */
#include "schema/MemberListIndex.h"
#include "schema/Columns.h"

void CreateMemberListIndex(TFdm& fdm)
{
    CreateIndex(fdm, QStringLiteral("hy"), {QStringLiteral("hybh"), QStringLiteral("Id")});
}
