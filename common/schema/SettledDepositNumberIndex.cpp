/*
 * Adds a one-column index on Yfk_id to the settled deposits.
 */
#include "schema/SettledDepositNumberIndex.h"
#include "schema/Columns.h"

void CreateSettledDepositNumberIndex(TFdm& fdm)
{
    CreateIndex(fdm, QStringLiteral("Jz_BFyfk"), {QStringLiteral("Yfk_id")});
}
