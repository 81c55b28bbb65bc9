#pragma once
#include "data/TableDef.h"

class TFdm;

// Layouts that several tables share: rows are copied between them column for column, so
// each is kept once here and every copy is built from it (copyRowsSql, createTableSql).

// TLbxf (open lines), lbxf (settled lines) and the operator's scratch copy "Ls" + operator.
const TableDef& ConsumptionLineTable();
// TBFXf (open stays) and BFXf (settled stays).
const TableDef& RoomStayTable();
// BFYfk (open deposits) and Jz_BFyfk (settled deposits).
const TableDef& RoomDepositTable();
// The tables built from the table's layout: its own name, then its settled copy when it has one
// (the operator's scratch copy is made from the whole definition at every use).
QStringList TablesOfLayout(const TableDef& table);

// The operators' rights: Usercode, then one flag per right of OPERATOR_RIGHTS.
const TableDef& RightsTable();
// The same as migration 2 made it.
const TableDef& RightsTableOfVersion2();
// How a migration brings a new right: the flag's column, off for every operator but the built-in
// Admin, who holds every right. The right joins OPERATOR_RIGHTS in the same change.
void AddRight(TFdm& fdm, const QString& column);

// Creates the operator's scratch copy of the line layout (dropping an old one first), a
// temporary table of the connection (TFdm::CreateScratchTable).
void CreateScratchLineTable(TFdm& fdm, const QString& scratchTableName);
// The column definitions CreateScratchLineTable makes the table with, built once for each
// database: TFdm::HasTemporaryTable tells with them whether the table has the line layout.
const QString& ScratchLineColumns(const SqlDialect& dialect);

// The tables of each part of the system, with their indexes (one transaction, migration 2).
void CreateFrontdeskTables(TFdm& fdm);
void CreateCheckoutTables(TFdm& fdm);
void CreateRoomTables(TFdm& fdm);
void CreateMonitorTables(TFdm& fdm);
void CreateMemberTables(TFdm& fdm);
void CreateMasterDataTables(TFdm& fdm);
void CreatePricingTables(TFdm& fdm);
// The built-in operator "Admin": every right, an empty password.
void InsertBuiltinAdmin(TFdm& fdm);
// The rows every new database starts with.
void InsertBuiltinRows(TFdm& fdm);
// The definitions of each part, for what reads them (the lengths of texts); the settled copies
// of a layout (lbxf, BFXf, Jz_BFyfk) share their open table's definition.
QList<const TableDef*> CheckoutTableDefs();
QList<const TableDef*> FrontdeskTableDefs();
QList<const TableDef*> MemberTableDefs();
QList<const TableDef*> MonitorTableDefs();
QList<const TableDef*> PricingTableDefs();
QList<const TableDef*> RoomTableDefs();
QList<const TableDef*> MasterDataTableDefs();
// Migration 2: all of the above.
void CreateAllTables(TFdm& fdm);
