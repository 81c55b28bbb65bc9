/*
 * Removes or narrows indexes on lbxf and TLbxf by their literal names.
 */
#include "schema/SettledLineIndexes.h"
#include "schema/Columns.h"
#include "data/Fdm.h"

void DropUnreadSettledLineIndexes(TFdm& fdm)
{
    DropIndexes(fdm, {"ix_lbxf_fth", "ix_lbxf_zzlsh", "ix_lbxf_xfsj", "ix_lbxf_jzsj", "ix_tlbxf_xfsj"});
}

void IndexSettledLinesByMemberOnlyForMembers(TFdm& fdm)
{
    // The old index must go first, since its replacement takes the same name.
    DropIndexes(fdm, {"ix_lbxf_khbh"});
    fdm.Run(QStringLiteral("CREATE INDEX ix_lbxf_khbh ON lbxf (khbh) WHERE khbh > ''"));
}
