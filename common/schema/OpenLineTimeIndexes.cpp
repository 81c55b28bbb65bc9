/*
 * Rebuilds three indexes of TLbxf as partial ones.
 */
#include "schema/OpenLineTimeIndexes.h"
#include "data/Fdm.h"

void IndexOpenLinesOnlyBySetSettleTimes(TFdm& fdm)
{
    for (const char* time : {"jzsj", "jbsj", "rjxf"}) {
        const QString column = QLatin1String(time);
        const QString index = QStringLiteral("ix_tlbxf_%1_pkid").arg(column);
        // The new index keeps the old name, such as ix_tlbxf_jzsj_pkid, so the drop comes first.
        fdm.Run(QStringLiteral("DROP INDEX %1").arg(index));
        fdm.Run(QStringLiteral("CREATE INDEX %1 ON TLbxf (%2, Pkid) WHERE %2 IS NOT NULL").arg(index, column));
    }
}
