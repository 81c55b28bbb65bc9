/*
 * Drops two sets of line indexes by name; the rows themselves are not touched.
 */
#include "schema/UnreadLineIndexes.h"
#include "schema/Columns.h"

void DropUnreadLineIndexes(TFdm& fdm)
{
    DropIndexes(fdm, {"ix_lbxf_xfhb", "ix_lbxf_jbbc", "ix_lbxf_bfbh", "ix_tlbxf_jzdh", "ix_tlbxf_jbbc"});
}

void DropUnreadOpenLineIndexes(TFdm& fdm) { DropIndexes(fdm, {"ix_tlbxf_bfbh", "ix_tlbxf_zzlsh"}); }
