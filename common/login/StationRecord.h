#pragma once
#include "LoginState.h"
#include <QString>

class SystemIni;
class QWidget;
class TFdm;

// What a main window copies of its station's Syd row when it is shown.
struct StationRecord {
    bool Found = false;
    QString Name;  // sydmc, trimmed
    ::StationFlags Flags;
    bool HasIcReader = false;        // sy_IC
    bool IssueWithoutConfirm = false;  // sy_fpqr
};

// The Syd row of the code; a station without its row reads as all flags off. Throws DbError.
StationRecord ReadStationRecord(TFdm& fdm, const QString& stationCode);
// The same for a main window being shown: a database error is shown in the tip box over the
// window and reads as a station without its row, so that the window still opens.
StationRecord ReadStationRecordShowingError(TFdm& fdm, const QString& stationCode, QWidget* window);
// This machine's station code: System.ini [sydbm] sydbm, "0000" when it is not set.
QString StationCodeSetting(const SystemIni& ini);
// Status pane 1: "服务器:" + the server ("本机" for ".") + "  数据库：" + the database.
QString ServerPaneText(const SystemIni& ini);
