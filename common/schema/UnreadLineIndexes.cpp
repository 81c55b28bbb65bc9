#include "schema/UnreadLineIndexes.h"
#include "data/Fdm.h"

void DropUnreadLineIndexes(TFdm& fdm)
{
    for (const char* index : {"ix_lbxf_xfhb", "ix_lbxf_jbbc", "ix_lbxf_bfbh", "ix_tlbxf_jzdh", "ix_tlbxf_jbbc"})
        fdm.Run(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
}

void DropUnreadOpenLineIndexes(TFdm& fdm)
{
    for (const char* index : {"ix_tlbxf_bfbh", "ix_tlbxf_zzlsh"})
        fdm.Run(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
}
