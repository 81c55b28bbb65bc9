#pragma once
#include <QString>
#include <memory>

// The right flags live in login/OperatorRights.h, which only the code that reads or sets a right
// includes: a new right then rebuilds that code, not every window that carries the login state.
struct OperatorRights;

// Owns one set of right flags.
class HeldRights {
public:
    HeldRights();
    ~HeldRights();
    ::OperatorRights& Flags() const { return *m_flags; }

private:
    std::unique_ptr<::OperatorRights> m_flags;
};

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
    LoginState() = default;
    // One state per login: the rights below refer into this state's own flags.
    LoginState(const LoginState&) = delete;
    LoginState& operator=(const LoginState&) = delete;

    QString OperatorCode;
    QString ScratchTableName;  // "Ls" + operator code, made safe for SQL
    HeldRights HeldOperatorRights;
    ::OperatorRights& OperatorRights = HeldOperatorRights.Flags();  // the operator's rights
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
