/*
 * Deletes all but the lowest zkmxcode per zklbbm and xmcode first, because the unique index could
 * not be created over duplicates.
 */
#include "DiscountEntryMigration.h"
#include "data/Fdm.h"
#include "schema/Columns.h"

void MakeDiscountEntriesUnique(TFdm& fdm)
{
    fdm.Run(QStringLiteral("DELETE FROM zkmx WHERE zkmxcode NOT IN "
                           "(SELECT keep FROM (SELECT min(zkmxcode) AS keep FROM zkmx GROUP BY zklbbm, xmcode) firsts)"));
    fdm.Run(QStringLiteral("DROP INDEX ix_zkmx_zklbbm_xmcode"));
    CreateIndex(fdm, QStringLiteral("zkmx"), {QStringLiteral("zklbbm"), QStringLiteral("xmcode")}, true);
}
