/*
 * Fetches single values for the main window, with one parameterised query per call and nothing
 * cached, so a caller sees the database as it is at that moment.
 */
#include "MainWindowReads.h"
#include "data/Fdm.h"

QString ReadOperatorName(TFdm& fdm, const QString& operatorCode)
{
    return fdm.Scalar(QStringLiteral("SELECT user_mc FROM Users WHERE user_bh = ?"), {operatorCode}).toString().trimmed();
}

int ReadRoomState(TFdm& fdm, const QString& room)
{
    // toInt gives 0 for a missing value too, so the result cannot tell an unknown room from one in
    // state 0.
    return fdm.Scalar(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = ?"), {room}).toInt();
}

std::optional<QString> ReadRoomStay(TFdm& fdm, const QString& room)
{
    const QVariant stayTag = fdm.Scalar(QStringLiteral("SELECT Bfsph FROM TBFXf WHERE BFbm = ?"), {room});
    if (!stayTag.isValid()) return std::nullopt;
    return stayTag.toString().trimmed();
}

std::optional<QString> ReadStationReceiptPrinter(TFdm& fdm, const QString& stationCode)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT sy_dyjmc FROM Syd WHERE Sydbm = ?"), {stationCode});
    // Testing for a row first keeps an empty printer name apart from a station without a row.
    if (!q.next()) return std::nullopt;
    return q.value(0).toString();
}

std::optional<int> ReadWristbandTagStatus(TFdm& fdm, const QString& wristbandId)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskstatus FROM Sph WHERE DeskCard = ?"), {wristbandId});
    if (!q.next()) return std::nullopt;
    return q.value(0).toInt();
}
