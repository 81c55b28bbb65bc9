/*
 * Holds the schema's history as one ordered list, each entry pairing a version and a description
 * with the function that carries it out. Version 1 makes the foundation tables, version 2 the
 * remaining original tables with their starting rows, and later entries change what earlier ones
 * left.
 */
#include "data/Schema.h"
#include "schema/FoundationTables.h"
#include "schema/PasswordHashMigration.h"
#include "schema/DiscountEntryMigration.h"
#include "data/Fdm.h"
#include "schema/Columns.h"
#include "schema/QueryIndexes.h"
#include "schema/SummaryIndexes.h"
#include "schema/Tables.h"
#include "schema/UniqueCardNumbers.h"
#include "schema/MemberQueryIndexes.h"
#include "schema/MemberListIndex.h"
#include "schema/MoneyRangeChecks.h"
#include "schema/SettledLineIndexes.h"
#include "schema/ShiftIndexes.h"
#include "schema/SettledDepositNumberIndex.h"
#include "schema/UnreadLineIndexes.h"
#include "schema/OpenLineTimeIndexes.h"
#include "schema/OnAccountBillIndex.h"
#include "schema/DepositShiftMark.h"

namespace {
// Stay numbers are drawn from the line series and advance it, so no two stays share one.
void MakeStayNumbersUnique(TFdm& fdm)
{
    // CreateIndex builds this same name from TBFXf and BFid, so the plain index has to go before
    // the unique one can take it.
    fdm.Run(QStringLiteral("DROP INDEX ix_tbfxf_bfid"));
    CreateIndex(fdm, QStringLiteral("TBFXf"), {QStringLiteral("BFid")}, true);
}
}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<Migration>& Migrations()
{
    // Later steps rely on earlier ones: 23 indexes the table that 22 creates, and 4 drops an index
    // that must already exist. Step 12 covers just the columns present when it runs, so a later
    // step that adds money or quantity columns has to bring their checks itself, as
    // AddColumnsOfVersion does.
    static const std::vector<Migration> all{
        {1, "foundation tables", &CreateFoundationTables},
        {2, "all tables", &CreateAllTables},
        {3, "number series counters", &CreateNumberSeriesTable},
        {4, "unique stay numbers", &MakeStayNumbersUnique},
        {5, "member and customer passwords hashed", &HashMemberAndCustomerPasswords},
        {6, "query period indexes", &CreateQueryIndexes},
        {UniqueDiscountEntriesVersion, "one discount entry per item and head", &MakeDiscountEntriesUnique},
        {UniqueCardNumbersVersion, "unique member card numbers", &MakeCardNumbersUnique, &DuplicateCardNumbers},
        {9, "business summary period indexes", &CreateSummaryIndexes},
        {10, "member query period indexes", &CreateMemberQueryIndexes},
        {11, "member list order index", &CreateMemberListIndex},
        {MoneyRangeChecksVersion, "money and quantity ranges checked", &AddMoneyRangeChecksEverywhere},
        {13, "open shift and handover indexes", &CreateShiftIndexes},
        {14, "settled line indexes nothing reads dropped", &DropUnreadSettledLineIndexes},
        {15, "settled deposits indexed by number", &CreateSettledDepositNumberIndex},
        {16, "line indexes nothing reads dropped", &DropUnreadLineIndexes},
        {17, "open lines indexed only by settle times they carry", &IndexOpenLinesOnlyBySetSettleTimes},
        {18, "open line indexes nothing reads dropped", &DropUnreadOpenLineIndexes},
        {19, "settled lines indexed by member only for members' lines", &IndexSettledLinesByMemberOnlyForMembers},
        {20, "on-account ledger indexed by bill", &CreateOnAccountBillIndex},
        {DepositShiftMarkVersion, "deposits carry the mark of their handover", &AddDepositShiftMark},
        {22, "commit marks for a change whose commit the link took", &CreateCommitMarksTable},
        {CommitMarkTimeIndexVersion, "commit marks indexed by their time", &CreateCommitMarkTimeIndex},
    };
    return all;
}
