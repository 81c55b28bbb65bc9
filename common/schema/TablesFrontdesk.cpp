#include "schema/Columns.h"
#include "schema/Tables.h"
#include "data/Fdm.h"

using namespace col;

const TableDef& ConsumptionLineTable()
{
    static const TableDef t{QStringLiteral("TLbxf"),
                            {key(text("Pkid")),  // line id, yymmdd + 4 digits; a refund: the source id + "T"
                             text("fth"),  // tag booked on; "外卖窗口" for take-out
                             text("JZdh"),  // bill number; empty while open
                             text("sjdh"),  // hand-written voucher number
                             text("lbbm"),  // category code (xmlb.kinid)
                             text("lbmc"),  // category name
                             text("xmbm"),  // item code (Xfxm.Xmbm)
                             text("xmmc"),  // item name; a gift ends in "(赠)"
                             text("jp"),  // item pinyin initials
                             money("xsdj"),  // list price per unit
                             ratio("dzbl"),  // discount ratio; 1 until the checkout prices it
                             text("dzzt"),  // discount kind from zkmx.xmdzzt: "折" ratio, "价" member price
                             money("dqdj"),  // charged unit price
                             text("xsdw"),  // unit name
                             quantity("xssl"),  // quantity; negative on a refund
                             money("xfje"),  // amount of the line
                             text("Users"),  // booking operator; "系统" for automatic lines
                             dateTime("xfsj"),  // booking time
                             text("xfbz"),  // line note
                             bit("xfjb"),  // overtime (加班)
                             bit("xfdz"),  // technician asked for by name (点钟)
                             text("jsgh"),  // technician number
                             bit("xmzs"),  // gift
                             bit("hcdy"),  // written 0, never read
                             text("khbh"),  // customer: "0000000000" when booked, the member id once settled
                             text("khxm"),  // customer name; "普通宾客" when booked
                             text("xfhb"),  // main tag of the line's tag group
                             text("fwygh"),  // service staff number
                             text("zdsp"),  // tag a transferred line came from; "*" otherwise
                             dateTime("jbsj"),  // handover time
                             text("jbbc"),  // handover number; "*" open, empty once settled
                             dateTime("jzsj"),  // checkout time
                             dateTime("rjxf"),  // day-close time
                             text("xmjp"),  // pinyin of the customer name, set at the checkout
                             text("Bfbh"),  // guest-room number
                             text("dqzt"),  // print mark; "[留]" on held tags
                             bit("xfld"),  // order sent (已下单): the line can no longer be edited freely
                             integer("Time_fee"),  // 1 opening, 2 buy-out, 3 monitor room, 6 monitor tag line
                             text("Time_fs"),  // billing scheme code, or "加收浴资"/"加收过夜费"
                             withDefault(integer("Time_md"), QStringLiteral("0")),  // always 0 (automatic room lines)
                             text("Time_mode"),  // charge mode, e.g. "JBSC", "MD"; empty on hand-booked lines
                             text("xfzzbz"),  // transfer note: source + "转入" + target
                             text("zzlsh"),  // transfer number
                             bit("xfkFjf")},  // locked by the billing monitor
                            {QStringLiteral("Pkid")}};
    return t;
}

void CreateScratchLineTable(TFdm& fdm, const QString& scratchTableName)
{
    fdm.CreateScratchTable(scratchTableName, ScratchLineColumns(fdm.Dialect()));
}

const QString& ScratchLineColumns(const SqlDialect& dialect)
{
    return dialect.builtOnce([](const SqlDialect& d) { return columnDefinitionsSql(d, ConsumptionLineTable()); });
}

namespace {
const TableDef& SystemLogTable()
{
    static const TableDef t{QStringLiteral("xtrz"),
                            {text("xtrz_Czy"),  // operator code
                             dateTime("xtrz_sj"),  // time of the entry (server)
                             text("xtrz_nr"),  // what was done
                             text("xtrz_lb")},  // category, e.g. "DL" login, "XG" change, "SC" delete
                            {}};
    return t;
}

const TableDef& HandoverTable()
{
    static const TableDef t{QStringLiteral("hbgl"),
                            {key(text("Hbid")),  // handover number, yyyymm + 4 digits
                             dateTime("begtime"),  // start of the handed-over period
                             dateTime("endtime"),  // end of the period: the moment of the handover
                             text("jbgh")},  // operator who handed over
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
