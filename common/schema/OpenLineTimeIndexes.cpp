#include "schema/OpenLineTimeIndexes.h"
#include "data/Fdm.h"

void DropOpenLineSettleTimeIndexes(TFdm& fdm)
{
    for (const char* index : {"ix_tlbxf_jzsj_pkid", "ix_tlbxf_jbsj_pkid", "ix_tlbxf_rjxf_pkid"})
        fdm.Run(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
}
