#include "schema/Columns.h"
#include "schema/Tables.h"
#include "data/Fdm.h"

using namespace col;

namespace {
const TableDef& RoomTable()
{
    static const TableDef t{QStringLiteral("BFH"),
                            {identity("BF_id"), key(text("BF_bm")), text("bf_mc"), text("Bf_lx"), text("BF_syd"),
                             text("BF_Tel"), text("BF_Key"), text("BF_LD"), text("BF_LC"),
                             withDefault(text("BF_Bed"), QStringLiteral("'2'")), text("BF_ZF"), text("BF_Bf"),
                             bit("Bf_Mk"), note("Bf_Remark"), withDefault(integer("BF_Status"), QStringLiteral("0")),
                             text("BF_Fee"), dateTime("BF_Start"), dateTime("BF_CJ"), dateTime("BF_xg"),
                             text("BF_Czy"), dateTime("Bf_yl"), bit("BF_ylzt"), integer("BF_wake")},
                            {}};
    return t;
}

const TableDef& RoomTypeTable()
{
    static const TableDef t{QStringLiteral("BFLB"),
                            {key(text("BFLb_id")), text("BFLB_mc"), text("BFLB_Jf"), text("BFLB_Czy"),
                             dateTime("BFLB_Cj"), dateTime("BFLB_xg")},
                            {QStringLiteral("BFLb_id")}};
    return t;
}

// A scheme row holds only the columns of its kind; the others stay NULL.
const TableDef& BillingSchemeTable()
{
    static const TableDef t{QStringLiteral("Time_Fee"),
                            {key(text("Time_code")), integer("FeeBZ"),   text("Jbbm"),      text("Jbmc"),
                             integer("jbtime"),      text("Mdbm"),       text("Mdmc"),      integer("Mdtime"),
                             text("CSbm"),           text("CSmc"),       text("Jbjsfs"),    integer("fjbmin"),
                             integer("fJbfee"),      integer("Sjbmin"),  integer("SJbfee"), bit("jbmd"),
                             integer("Pjmin"),       integer("Pjfee"),   integer("mdcs_min"), integer("mdcs_JF"),
                             integer("HighFee"),     dateTime("Brzsj"),  dateTime("Qrzsj"), bit("QrzFee"),
                             text("zj_bm"),          text("zj_mc"),      integer("zj_time"), integer("jb_fcs"),
                             integer("jb_ffee"),     integer("jb_scs"),  integer("jb_sfee"), integer("jb_tztime"),
                             text("jb_tzjf"),        integer("zj_fcs"),  integer("zj_ffee"), integer("zj_scs"),
                             integer("zj_sfee"),     integer("zj_tztime"), text("zj_tzjf"), integer("cs_tztime"),
                             text("cs_tzjf")},
                            {QStringLiteral("Time_code")}};
    return t;
}

const TableDef& DiscountSchemeTable()
{
    static const TableDef t{QStringLiteral("zkfs"),
                            {key(text("zkfsbm")), text("zkfsmc"), withDefault(ratio("zkbl"), QStringLiteral("1")),
                             text("djLb"), withDefault(integer("Visible"), QStringLiteral("1")), bit("jzxz"),
                             bit("jzmr"), dateTime("zkBeg"), dateTime("zkend"), ratio("czbl")},
                            {QStringLiteral("zkfsbm")}};
    return t;
}

const TableDef& DiscountEntryTable()
{
    static const TableDef t{QStringLiteral("zkmx"),
                            {identity("zkmxcode"), text("zklbbm"), text("xmcode"), text("xmdzzt"), ratio("xmbl"),
                             money("xmhyj")},
                            {}};
    return t;
}
}  // namespace

QList<const TableDef*> PricingTableDefs()
{
    return {&RoomTable(), &RoomTypeTable(), &BillingSchemeTable(), &DiscountSchemeTable(), &DiscountEntryTable()};
}

void CreatePricingTables(TFdm& fdm)
{
    CreateTable(fdm, RoomTable());
    CreateIndex(fdm, QStringLiteral("BFH"), {QStringLiteral("BF_bm")}, true);
    CreateIndex(fdm, QStringLiteral("BFH"), {QStringLiteral("bf_mc")});
    CreateIndex(fdm, QStringLiteral("BFH"), {QStringLiteral("BF_syd")});
    CreateTable(fdm, RoomTypeTable());
    CreateTable(fdm, BillingSchemeTable());
    CreateTable(fdm, DiscountSchemeTable());
    CreateTable(fdm, DiscountEntryTable());
    CreateIndex(fdm, QStringLiteral("zkmx"), {QStringLiteral("zklbbm"), QStringLiteral("xmcode")});
}
