#include "schema/Columns.h"
#include "schema/Tables.h"
#include "data/Fdm.h"

using namespace col;

const TableDef& ConsumptionLineTable()
{
    static const TableDef t{QStringLiteral("TLbxf"),
                            {key(text("Pkid")),
                             text("fth"),
                             text("JZdh"),
                             text("sjdh"),
                             text("lbbm"),
                             text("lbmc"),
                             text("xmbm"),
                             text("xmmc"),
                             text("jp"),
                             money("xsdj"),
                             ratio("dzbl"),
                             text("dzzt"),
                             money("dqdj"),
                             text("xsdw"),
                             quantity("xssl"),
                             money("xfje"),
                             text("Users"),
                             dateTime("xfsj"),
                             text("xfbz"),
                             bit("xfjb"),
                             bit("xfdz"),
                             text("jsgh"),
                             bit("xmzs"),
                             bit("hcdy"),
                             text("khbh"),
                             text("khxm"),
                             text("xfhb"),
                             text("fwygh"),
                             text("zdsp"),
                             dateTime("jbsj"),
                             text("jbbc"),
                             dateTime("jzsj"),
                             dateTime("rjxf"),
                             text("xmjp"),
                             text("Bfbh"),
                             text("dqzt"),
                             bit("xfld"),
                             integer("Time_fee"),
                             text("Time_fs"),
                             withDefault(integer("Time_md"), QStringLiteral("0")),
                             text("Time_mode"),
                             text("xfzzbz"),
                             text("zzlsh"),
                             bit("xfkFjf")},
                            {QStringLiteral("Pkid")}};
    return t;
}

void CreateScratchLineTable(TFdm& fdm, const QString& scratchTableName)
{
    fdm.CreateScratchTable(scratchTableName, columnDefinitionsSql(fdm.Dialect(), ConsumptionLineTable()));
}

namespace {
const TableDef& SystemLogTable()
{
    static const TableDef t{QStringLiteral("xtrz"),
                            {text("xtrz_Czy"), dateTime("xtrz_sj"), text("xtrz_nr"), text("xtrz_lb")},
                            {}};
    return t;
}

const TableDef& HandoverTable()
{
    static const TableDef t{QStringLiteral("hbgl"),
                            {key(text("Hbid")), dateTime("begtime"), dateTime("endtime"), text("jbgh")},
                            {QStringLiteral("Hbid")}};
    return t;
}
}  // namespace

// Indexes for the lookups made on every action: by tag, group, bill, date and shift.
void CreateLineIndexes(TFdm& fdm, const QString& table)
{
    CreateIndex(fdm, table, {QStringLiteral("fth")});
    CreateIndex(fdm, table, {QStringLiteral("xfhb")});
    CreateIndex(fdm, table, {QStringLiteral("JZdh")});
    CreateIndex(fdm, table, {QStringLiteral("xfsj")});
    CreateIndex(fdm, table, {QStringLiteral("jbbc")});
    CreateIndex(fdm, table, {QStringLiteral("zzlsh")});
    CreateIndex(fdm, table, {QStringLiteral("Bfbh")});
}

QList<const TableDef*> FrontdeskTableDefs()
{
    return {&ConsumptionLineTable(), &SystemLogTable(), &HandoverTable()};
}

void CreateFrontdeskTables(TFdm& fdm)
{
    CreateTable(fdm, ConsumptionLineTable());
    CreateLineIndexes(fdm, ConsumptionLineTable().name);
    CreateTable(fdm, SystemLogTable());
    CreateIndex(fdm, QStringLiteral("xtrz"), {QStringLiteral("xtrz_sj")});
    CreateTable(fdm, HandoverTable());
    CreateIndex(fdm, QStringLiteral("hbgl"), {QStringLiteral("endtime")});
}
