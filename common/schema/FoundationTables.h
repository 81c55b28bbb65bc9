#pragma once
#include "data/TableDef.h"

class TFdm;

const TableDef& VerTable();
const TableDef& TableIdTable();
// The server-clock table with its one row, and the number series with "ZJXF".
void CreateFoundationTables(TFdm& fdm);
