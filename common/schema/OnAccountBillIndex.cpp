/*
 * Indexes Cus_FKls by FKlszdh, not unique, so bill numbers may repeat.
 */
#include "schema/OnAccountBillIndex.h"
#include "schema/Columns.h"

void CreateOnAccountBillIndex(TFdm& fdm)
{
    CreateIndex(fdm, QStringLiteral("Cus_FKls"), {QStringLiteral("FKlszdh")});
}
