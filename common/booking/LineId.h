#pragma once
#include <QString>
#include <QStringList>

class TFdm;

// The number series of the line keys in Table_id.
inline constexpr char LineIdSeries[] = "ZJXF";

// Draws the next LineId: the server date as "yymmdd" followed by the day's serial, four
// digits from "0000" (a day past 9999 lines widens the serial rather than repeat a key),
// and keeps it in Table_id as the series' last number. Only inside a transaction: the
// series row stays locked until it ends, so two stations never draw the same number.
// Throws DbError.
QString DrawLineId(TFdm& fdm);

// Draws the next count LineIds at once, for the many lines of one transaction: the series is
// locked and read once and moved on once, to the last key drawn. Keys and lock as DrawLineId
// (the series is locked last). Throws DbError.
QStringList DrawLineIds(TFdm& fdm, int count);
// Gives back the keys drawn by DrawLineIds after lastUsed in the same transaction, which still
// holds the series' lock: the series goes on from lastUsed. Throws DbError.
void KeepLineIdsUpTo(TFdm& fdm, const QString& lastUsed);
