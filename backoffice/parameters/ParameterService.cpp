/*
 * Translates between the parameter table xtcs, where each setting is a row found by its code, and
 * the typed structs that the settings windows use. Reading loads the whole table once and picks
 * out the known codes; saving rewrites a row for each of them within one RunChange. Which value
 * column holds a setting depends on its code, so the reading and the saving method of a struct
 * must agree on it. The two heartbeat warnings live in Time_HooK instead and are updated in place.
 */
#include "ParameterService.h"
#include "login/OperatorRights.h"
#include "data/Fdm.h"
#include "data/StoredText.h"
#include "login/SystemLog.h"
#include "settings/RunChange.h"
#include <QHash>
#include <QSqlRecord>

namespace {
const QString SaveFailedText = QStringLiteral("保存失败！");

// The value columns of one row. Each code uses only some of them; the others keep whatever the
// table has, with null read as 0, false or an empty text.
struct StoredRow {
    int Intvalue = 0;
    bool Bitvalue = false;
    bool Bitvalue1 = false;
    QString Zmvalue;
    QString Zmvalue1;
};

// Gives all rows by trimmed code, so that the readers need one query and not one per setting. If a
// code occurred twice, the row read last would win.
QHash<QString, StoredRow> storedRows(TFdm& fdm)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT code, Intvalue, Bitvalue, Bitvalue1, Zmvalue, Zmvalue1 FROM xtcs"));
    QHash<QString, StoredRow> rows;
    while (q.next())
        rows[q.value(0).toString().trimmed()] = {q.value(1).toInt(), q.value(2).toInt() != 0, q.value(3).toInt() != 0,
                                                 q.value(4).toString().trimmed(), q.value(5).toString().trimmed()};
    return rows;
}

// A null or invalid result converts to 0 and so means no warning.
bool heartbeatWarns(TFdm& fdm, const QString& code)
{
    return fdm.Scalar(QStringLiteral("SELECT HOOK_JK FROM Time_HooK WHERE HOOK_code = ?"), {code}).toInt() != 0;
}

// Updates first, so an existing row keeps its HOOK_Time; only when no row was hit is one inserted,
// with the server's present time. The delete and insert of write() would lose that time.
void setHeartbeatWarning(TFdm& fdm, const QString& code, bool warn)
{
    if (fdm.Run(QStringLiteral("UPDATE Time_HooK SET HOOK_JK = ? WHERE HOOK_code = ?"), {warn ? 1 : 0, code})
            .numRowsAffected() > 0)
        return;
    fdm.Run(QStringLiteral("INSERT INTO Time_HooK (HOOK_code, HOOK_Time, HOOK_JK) VALUES (?, ?, ?)"),
            {code, fdm.ServerNow(), warn ? 1 : 0});
}

int bit(bool b) { return b ? 1 : 0; }
}  // namespace

// Turns the two stored texts into ticks: "45" with "0.0" sets HalfUp and Jiao. Texts it doesn't
// know set no box, and neither does "0.00".
RoundingBoxes RoundingBoxesFor(const QString& mode, const QString& digits)
{
    RoundingBoxes b;
    const QString m = mode.trimmed(), d = digits.trimmed();
    b.HalfUp = m == u"45";
    b.Cut = m == u"-";
    b.Up = m == u"+";
    b.Yuan = d == u"0";
    b.Jiao = d == u"0.0";
    return b;
}

// Should several boxes be set, the first in the order HalfUp, Cut, Up wins. With none the mode is
// empty, which RoundingBoxesFor() reads back as no box.
QString RoundingMode(const RoundingBoxes& b)
{
    if (b.HalfUp) return QStringLiteral("45");
    if (b.Cut) return QStringLiteral("-");
    if (b.Up) return QStringLiteral("+");
    return QString();
}

// Yuan goes before Jiao. With neither the answer is "0.00", so the digits are never empty and
// survive the way back through RoundingBoxesFor().
QString RoundingDigits(const RoundingBoxes& b)
{
    if (b.Yuan) return QStringLiteral("0");
    if (b.Jiao) return QStringLiteral("0.0");
    return QStringLiteral("0.00");
}

QStringList ComPortNames()
{
    QStringList names;
    // Both ends count: COM1 to COM10.
    for (int i = 1; i <= 10; ++i) names << QStringLiteral("COM%1").arg(i);
    return names;
}

// A setting whose row is missing keeps the default that CommonParameters gives it, so a database
// without some of the codes can still be read.
CommonParameters ParameterService::Common()
{
    const QHash<QString, StoredRow> rows = storedRows(m_fdm);
    CommonParameters p;
    const auto row = [&](const char* code) { return rows.constFind(QString::fromLatin1(code)); };
    if (auto r = row("SPTD"); r != rows.cend()) p.SPTD = r->Intvalue;
    if (auto r = row("SPCFTS"); r != rows.cend()) p.SPCFTS = r->Bitvalue;
    if (auto r = row("SP_DXD_SD"); r != rows.cend()) p.SP_DXD_SD = r->Bitvalue;
    if (auto r = row("SP_DXD_TZ"); r != rows.cend()) p.SP_DXD_TZ = r->Bitvalue;
    if (auto r = row("HYKH"); r != rows.cend()) p.HYKH = r->Bitvalue;
    if (auto r = row("SYZF"); r != rows.cend()) p.SYZF = r->Intvalue;
    if (auto r = row("USEYZK"); r != rows.cend()) p.USEYZK = r->Intvalue;
    if (auto r = row("KFHZ"); r != rows.cend()) p.KFHZ = r->Bitvalue;
    // One row holds both halves: "+" in Zmvalue and "0" in Zmvalue1 give Up and Yuan.
    if (auto r = row("JZYSJE"); r != rows.cend()) p.JZYSJE = RoundingBoxesFor(r->Zmvalue, r->Zmvalue1);
    if (auto r = row("KFTF"); r != rows.cend()) p.KFTF = r->Intvalue;
    if (auto r = row("KFBED"); r != rows.cend()) p.KFBED = r->Bitvalue;
    // This row and JZLF below carry a switch together with its value, and SaveCommon() has to
    // write both at once, because write() replaces the whole row.
    if (auto r = row("HYJFBZ"); r != rows.cend()) {
        p.MoneyPerPoint = r->Intvalue;
        p.PointsOn = r->Bitvalue;
    }
    if (auto r = row("JZLF"); r != rows.cend()) {
        p.KeepRoom = r->Bitvalue;
        p.KeepRoomItem = r->Zmvalue;
    }
    if (auto r = row("ZJXFQYDJ"); r != rows.cend()) p.ZJXFQYDJ = r->Bitvalue;
    if (auto r = row("SFJZTPYH"); r != rows.cend()) p.SFJZTPYH = r->Bitvalue;
    if (auto r = row("QT_KFGL"); r != rows.cend()) p.QT_KFGL = r->Bitvalue;
    return p;
}

// The same column means different things by row: Intvalue is the port in RF003 and the store mark
// in PROUSB.
HardwareParameters ParameterService::Hardware()
{
    const QHash<QString, StoredRow> rows = storedRows(m_fdm);
    HardwareParameters p;
    if (auto r = rows.constFind(QStringLiteral("RF003")); r != rows.cend()) {
        p.WristbandReader = r->Bitvalue;
        p.ComPort = r->Intvalue;
        p.ReaderLocks = r->Bitvalue1;
    }
    if (auto r = rows.constFind(QStringLiteral("PROUSB")); r != rows.cend()) {
        p.DoorLock = r->Bitvalue;
        p.NoDeadlockOpening = r->Bitvalue1;
        p.StoreMark = r->Intvalue;
    }
    p.WarnMonitor = heartbeatWarns(m_fdm, QStringLiteral("JFZYJK"));
    p.WarnTerminal = heartbeatWarns(m_fdm, QStringLiteral("DCJJK"));
    return p;
}

QList<KeepRoomItem> ParameterService::KeepRoomItems()
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT Xmbm, xmmc FROM Xfxm WHERE xmkczt = ? AND xfjfxm = ? ORDER BY Xmbm"),
                            {0, 1});
    QList<KeepRoomItem> items;
    while (q.next()) items << KeepRoomItem{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return items;
}

// Looks the name up without the conditions of KeepRoomItems(), so an item that is no longer
// offered there still gets its name.
QString ParameterService::ItemName(const QString& code)
{
    return m_fdm.Scalar(QStringLiteral("SELECT xmmc FROM Xfxm WHERE Xmbm = ?"), {code.trimmed()}).toString().trimmed();
}

// Replaces the row of a code whole. Columns not named here lose their old content, so a setting
// that uses two columns must pass both in one call. Call it inside RunChange only: if the insert
// failed on its own, the deleted row would be lost.
void ParameterService::write(const QString& code, const QStringList& columns, const SqlParams& values)
{
    m_fdm.Run(QStringLiteral("DELETE FROM xtcs WHERE code = ?"), {code});
    // The first mark is for the code, then one for each column: two columns give "?,?,?". Values
    // must follow the order of the columns.
    QStringList marks{QStringLiteral("?")};
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    m_fdm.Run(QStringLiteral("INSERT INTO xtcs (code, %1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')),
              SqlParams{code} + values);
}

// Writes the settings that Common() reads, each under the same code and column. A code added to
// one of the two methods has to be added to the other.
SettingsResult ParameterService::SaveCommon(const CommonParameters& p)
{
    if (!m_who.OperatorRights.xtcssz) return SettingsResult::Refused(NoRightText);
    const QStringList intValue{QStringLiteral("Intvalue")}, bitValue{QStringLiteral("Bitvalue")};
    return RunChange(m_fdm, [&] {
        write(QStringLiteral("SPTD"), intValue, {p.SPTD});
        write(QStringLiteral("SPCFTS"), bitValue, {bit(p.SPCFTS)});
        write(QStringLiteral("SP_DXD_SD"), bitValue, {bit(p.SP_DXD_SD)});
        write(QStringLiteral("SP_DXD_TZ"), bitValue, {bit(p.SP_DXD_TZ)});
        write(QStringLiteral("HYKH"), bitValue, {bit(p.HYKH)});
        write(QStringLiteral("SYZF"), intValue, {p.SYZF});
        write(QStringLiteral("USEYZK"), intValue, {p.USEYZK});
        write(QStringLiteral("KFHZ"), bitValue, {bit(p.KFHZ)});
        // Only the mode can be empty here, and it goes through StoredText; the digits always have
        // a text.
        write(QStringLiteral("JZYSJE"), {QStringLiteral("Zmvalue"), QStringLiteral("Zmvalue1")},
              {StoredText(RoundingMode(p.JZYSJE)), RoundingDigits(p.JZYSJE)});
        write(QStringLiteral("KFTF"), intValue, {p.KFTF});
        write(QStringLiteral("KFBED"), bitValue, {bit(p.KFBED)});
        write(QStringLiteral("HYJFBZ"), {QStringLiteral("Intvalue"), QStringLiteral("Bitvalue")},
              {p.MoneyPerPoint, bit(p.PointsOn)});
        write(QStringLiteral("JZLF"), {QStringLiteral("Zmvalue"), QStringLiteral("Bitvalue")},
              {StoredText(p.KeepRoomItem.trimmed()), bit(p.KeepRoom)});
        write(QStringLiteral("ZJXFQYDJ"), bitValue, {bit(p.ZJXFQYDJ)});
        write(QStringLiteral("SFJZTPYH"), bitValue, {bit(p.SFJZTPYH)});
        write(QStringLiteral("QT_KFGL"), bitValue, {bit(p.QT_KFGL)});
        // Logged at each save with the state being saved, whether or not the switch was changed.
        WriteSystemLog(m_fdm, m_who.OperatorCode,
                       p.QT_KFGL ? QStringLiteral("开启库存管理功能") : QStringLiteral("关闭库存管理功能"),
                       QStringLiteral("GG"));
        return SettingsResult::Done(QStringLiteral("保存成功,请重新启动前台软件！"));
    }, SaveFailedText);
}

SettingsResult ParameterService::SaveHardware(const HardwareParameters& p)
{
    if (!m_who.OperatorRights.xtcssz) return SettingsResult::Refused(NoRightText);
    // Shared by both rows below, so their values must come in this order: number, first switch,
    // second switch.
    const QStringList columns{QStringLiteral("Intvalue"), QStringLiteral("Bitvalue"), QStringLiteral("Bitvalue1")};
    return RunChange(m_fdm, [&] {
        write(QStringLiteral("RF003"), columns, {p.ComPort, bit(p.WristbandReader), bit(p.ReaderLocks)});
        write(QStringLiteral("PROUSB"), columns, {p.StoreMark, bit(p.DoorLock), bit(p.NoDeadlockOpening)});
        // Part of the same RunChange as the rows above, so the warnings and the device settings
        // are saved together.
        setHeartbeatWarning(m_fdm, QStringLiteral("JFZYJK"), p.WarnMonitor);
        setHeartbeatWarning(m_fdm, QStringLiteral("DCJJK"), p.WarnTerminal);
        return SettingsResult::Done(QStringLiteral("保存成功！"));
    }, SaveFailedText);
}
