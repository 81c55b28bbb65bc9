#include "schema/SettledLineIndexes.h"
#include "data/Fdm.h"

void DropUnreadSettledLineIndexes(TFdm& fdm)
{
    for (const char* index : {"ix_lbxf_fth", "ix_lbxf_zzlsh", "ix_lbxf_xfsj", "ix_lbxf_jzsj", "ix_tlbxf_xfsj"})
        fdm.Run(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
}
