/*
 * Reads one station's settings from its Syd row and builds the texts that come from the ini
 * settings. ReadStationRecord copies the row into a StationRecord, turning each flag column into a
 * bool through bitOf; StationCodeSetting supplies the code that identifies this machine's row.
 */
#include "StationRecord.h"
#include "data/Fdm.h"
#include "data/SystemIni.h"
#include <QSqlRecord>

namespace {
bool bitOf(const QSqlRecord& row, const char* column)
{
    const QVariant value = row.value(QLatin1String(column));
    // NULL and a column missing from the row both give a null QVariant and read as false; of the
    // numbers, 0 alone is off.
    return !value.isNull() && value.toInt() != 0;
}
}  // namespace

StationRecord ReadStationRecord(TFdm& fdm, const QString& stationCode)
{
    StationRecord station;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT * FROM Syd WHERE Sydbm = ?"), {stationCode});
    if (!q.next()) return station;
    const QSqlRecord row = q.record();
    station.Found = true;
    station.Name = row.value(QStringLiteral("sydmc")).toString().trimmed();
    // Matched by position, not by name: this order must agree with StationFlags.
    station.Flags = {bitOf(row, "sy_bf"),  bitOf(row, "sy_csh"), bitOf(row, "sy_jsgh"),  bitOf(row, "sy_fwgh"),
                     bitOf(row, "sy_xdh"), bitOf(row, "sy_jb"),  bitOf(row, "sy_rj"),    bitOf(row, "sy_fp"),
                     bitOf(row, "Sy_Jz_lb"), bitOf(row, "Sy_BF_CS"), bitOf(row, "Sy_BF_YD")};
    station.HasIcReader = bitOf(row, "sy_IC");
    station.IssueWithoutConfirm = bitOf(row, "sy_fpqr");
    return station;
}

QString StationCodeSetting(const SystemIni& ini)
{
    return ini.readString(QStringLiteral("sydbm"), QStringLiteral("0000"), QStringLiteral("sydbm"));
}

QString ServerPaneText(const SystemIni& ini)
{
    const QString server = ini.readString(QStringLiteral("ServerIP"), QStringLiteral("."));
    const QString database = ini.readString(QStringLiteral("Dbname"), QStringLiteral("Qol"));
    return (server == u"." ? QStringLiteral("服务器:本机") : QStringLiteral("服务器:") + server) +
           QStringLiteral("  数据库：") + database;
}
