#pragma once
#include "OperatorRights.h"
#include <QString>

// The station's copies of its Syd row flags.
struct StationFlags {
    bool sy_bf = false;
    bool sy_csh = false;
    bool sy_jsgh = false;
    bool sy_fwgh = false;
    bool sy_xdh = false;
    bool sy_jb = false;
    bool sy_rj = false;
    bool sy_fp = false;
    bool Sy_Jz_lb = false;
    bool Sy_BF_CS = false;
    bool Sy_BF_YD = false;
};

// The logged-in operator's state and the station's settings, which each program's main
// window carries, and the few values one window still hands to the next below them.
struct LoginState {
    QString OperatorCode;
    QString ScratchTableName;  // "Ls" + operator code, made safe for SQL
    ::OperatorRights OperatorRights;  // the operator's rights
    bool OperatorVerified = false;
    int DirtyRoomSetting = 0;
    int MoneyPerPoint = 0;
    bool PointsEnabled = false;
    bool StockKeeping = false;

    QString StationCode;
    QString AreaCode;
    ::StationFlags StationFlags;
    bool RemindWakeups = false;
    bool RemindBookings = false;
    bool StationHasIcReader = false;
    bool IssueWithoutConfirm = false;

    QString VersionText;
    QString CurrentRoom;
    QString SelectedMainTag;
    QString DueRoundMode;
    QString DueRoundDigits;
    QString LastWristbandId;
    bool WristbandReaderOn = false;
    QString SystemTitle;
    // Back office: the kind a window hands to the window it opens ("VIP", "NORMAL",
    // "YGZLXL") and the address chosen in the address picker.
    QString HandOverKind;
    QString PickedAddress;
};
