#pragma once
#include <QString>

class TFdm;

// The number series of the line keys in Table_id.
inline constexpr char LineIdSeries[] = "ZJXF";

// Draws the next LineId: the server date as "yymmdd" followed by the day's serial, four
// digits from "0000" (a day past 9999 lines widens the serial rather than repeat a key),
// and keeps it in Table_id as the series' last number. Only inside a transaction: the
// series row stays locked until it ends, so two stations never draw the same number.
// Throws DbError.
QString DrawLineId(TFdm& fdm);
