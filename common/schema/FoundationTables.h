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
// A row of its own that each change writes on PostgreSQL in its transaction (SqlDialect::beginWrite):
// whether a change whose COMMIT the link took was saved is told by its row once the server has
// restarted, when the transaction's id no longer tells it. The rows are the server's, never the
// site's: a restore brings none from its file. Empty on SQLite.
const TableDef& CommitMarksTable();
void CreateCommitMarksTable(TFdm& fdm);
// The marks by their time, by which the billing monitor clears the old ones (ClearOldCommitMarks)
// however many the table holds.
inline constexpr int CommitMarkTimeIndexVersion = 23;
void CreateCommitMarkTimeIndex(TFdm& fdm);
