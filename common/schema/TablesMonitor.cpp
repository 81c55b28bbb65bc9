#include "schema/Columns.h"
#include "schema/Tables.h"
#include "data/Fdm.h"

using namespace col;

namespace {
const TableDef& HeartbeatTable()
{
    static const TableDef t{QStringLiteral("Time_HooK"),
                            {key(text("HOOK_code")), dateTime("HOOK_Time"), bit("HOOK_JK")},
                            {QStringLiteral("HOOK_code")}};
    return t;
}
}  // namespace

QList<const TableDef*> MonitorTableDefs()
{
    return {&HeartbeatTable()};
}

void CreateMonitorTables(TFdm& fdm)
{
    CreateTable(fdm, HeartbeatTable());
}
