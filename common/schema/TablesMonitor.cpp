#include "schema/Columns.h"
#include "schema/Tables.h"
#include "data/Fdm.h"

using namespace col;

namespace {
const TableDef& HeartbeatTable()
{
    static const TableDef t{QStringLiteral("Time_HooK"),
                            {key(text("HOOK_code")),  // "JFZYJK" billing monitor, "DCJJK" ordering-terminal monitor
                             dateTime("HOOK_Time"),  // last heartbeat (server time)
                             bit("HOOK_JK")},  // 1: the front desk warns when the heartbeat is stale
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
