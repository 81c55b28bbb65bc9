#include "BoardRefreshRequest.h"
#include "data/SystemIni.h"

bool TakeBoardRefreshRequest(SystemIni& ini)
{
    const QString section = QStringLiteral("DCJSP");
    ini.flush();  // picks up what the other program wrote since our last read
    if (ini.readString(section, QString(), section).isEmpty()) return false;
    ini.writeString(section, QString(), section);
    ini.flush();
    return true;
}
