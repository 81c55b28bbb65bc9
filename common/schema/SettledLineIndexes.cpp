#include "schema/SettledLineIndexes.h"
#include "schema/Columns.h"

void DropUnreadSettledLineIndexes(TFdm& fdm)
{
    DropIndexes(fdm, {"ix_lbxf_fth", "ix_lbxf_zzlsh", "ix_lbxf_xfsj", "ix_lbxf_jzsj", "ix_tlbxf_xfsj"});
}
