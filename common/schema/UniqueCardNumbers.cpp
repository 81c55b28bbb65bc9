#include "UniqueCardNumbers.h"
#include "data/Fdm.h"
#include "schema/Columns.h"

void MakeCardNumbersUnique(TFdm& fdm)
{
    fdm.Run(QStringLiteral("DROP INDEX ix_hy_hybh"));
    CreateIndex(fdm, QStringLiteral("hy"), {QStringLiteral("hybh")}, true);
}
