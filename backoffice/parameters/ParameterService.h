#pragma once
#include "login/LoginState.h"
#include "data/Fdm.h"
#include "settings/SettingsResult.h"
#include <QList>
#include <QString>

class TFdm;

// The five boxes of the checkout's rounding ("JZYSJE"): one mode, one number of digits; none
// ticked is possible.
struct RoundingBoxes {
    bool HalfUp = false;  // 四舍五入 "45"
    bool Cut = false;     // 直接舍去 "-"
    bool Up = false;      // 进一法 "+"
    bool Yuan = false;    // 保留到元 "0"
    bool Jiao = false;    // 保留到角 "0.0"
};
// The boxes of the stored values (other values tick nothing) and the values of the boxes
// (no mode: empty; no digits: "0.00").
RoundingBoxes RoundingBoxesFor(const QString& mode, const QString& digits);
QString RoundingMode(const RoundingBoxes& boxes);
QString RoundingDigits(const RoundingBoxes& boxes);

// The tab "系统常用参数设置", one field per parameter code.
struct CommonParameters {
    int SPTD = 0;
    bool SPCFTS = false;
    bool SP_DXD_SD = false;
    bool SP_DXD_TZ = false;
    bool HYKH = true;
    int SYZF = 0;
    int USEYZK = 0;
    bool KFHZ = true;
    RoundingBoxes JZYSJE;
    int KFTF = 0;
    bool KFBED = false;
    bool PointsOn = false;     // HYJFBZ Bitvalue
    int MoneyPerPoint = 10;    // HYJFBZ Intvalue
    bool KeepRoom = false;     // JZLF Bitvalue
    QString KeepRoomItem;      // JZLF Zmvalue: item code, empty for none
    bool ZJXFQYDJ = false;
    bool SFJZTPYH = false;
    bool QT_KFGL = false;
};

// The tab "硬件参数设置" with the heartbeat warnings.
struct HardwareParameters {
    bool WristbandReader = false;  // RF003 Bitvalue
    int ComPort = 1;               // RF003 Intvalue, 1 to 10
    bool ReaderLocks = false;      // RF003 Bitvalue1
    bool DoorLock = false;         // PROUSB Bitvalue
    bool NoDeadlockOpening = false;  // PROUSB Bitvalue1: "不能开反锁"
    int StoreMark = 0;             // PROUSB Intvalue
    bool WarnMonitor = false;      // Time_HooK JFZYJK
    bool WarnTerminal = false;     // Time_HooK DCJJK
};

// A timed item that keeps no stock: what a kept room may be charged with.
struct KeepRoomItem {
    QString Code;
    QString Name;
};

// The system parameters (xtcs) and the heartbeat warning switches. Each save is one
// transaction writing every code of its tab as delete + insert; saves need the right xtcssz.
// Reads throw DbError.
class ParameterService {
public:
    ParameterService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    // Absent codes give the defaults of the structs.
    CommonParameters Common();
    HardwareParameters Hardware();
    QList<KeepRoomItem> KeepRoomItems();
    // The trimmed name of any item; empty when it does not exist.
    QString ItemName(const QString& code);

    // Also logs the stock-keeping switch with "GG"; success "保存成功,请重新启动前台软件！".
    SettingsResult SaveCommon(const CommonParameters& p);
    // A heartbeat row that is missing is created; success "保存成功！".
    SettingsResult SaveHardware(const HardwareParameters& p);

private:
    void write(const QString& code, const QStringList& columns, const SqlParams& values);

    TFdm& m_fdm;
    const LoginState& m_who;
};

// "COM1" ... "COM10", the ports the reader combo offers.
QStringList ComPortNames();
