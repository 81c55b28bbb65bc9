/*
 * Stamps the monitor's existing Time_HooK row, taking the time in SQL.
 */
#include "Heartbeat.h"
#include "data/Fdm.h"

void WriteHeartbeat(TFdm& fdm)
{
    fdm.Run(QStringLiteral("UPDATE Time_HooK SET HOOK_Time = %1 WHERE HOOK_code = ?").arg(fdm.Dialect().now()),
            {MonitorHeartbeatCode});
}
