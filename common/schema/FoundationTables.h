#pragma once
#include "data/TableDef.h"

class TFdm;

const TableDef& VerTable();
const TableDef& TableIdTable();
// The server-clock table with its one row, and the number series with "ZJXF".
void CreateFoundationTables(TFdm& fdm);
// The last number drawn in each series and prefix (table.field), so that a draw does not read
// the whole series (TFdm::NextDocNumber).
const TableDef& NumberSeriesTable();
void CreateNumberSeriesTable(TFdm& fdm);
