#pragma once
#include <QString>

class TFdm;

// The monitor's row of Time_HooK, which every cashier station watches.
inline const QString MonitorHeartbeatCode = QStringLiteral("JFZYJK");

// Sets the row's time to the server's clock. Throws DbError.
void WriteHeartbeat(TFdm& fdm);
