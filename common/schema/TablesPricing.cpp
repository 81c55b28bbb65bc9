#include "schema/Columns.h"
#include "schema/Tables.h"
#include "data/Fdm.h"

using namespace col;

namespace {
const TableDef& RoomTable()
{
    static const TableDef t{QStringLiteral("BFH"),
                            {identity("BF_id"),  // row number
                             key(text("BF_bm")),  // room number
                             text("bf_mc"),  // tag occupying the room; empty when free
                             text("Bf_lx"),  // room type (BFLB.BFLb_id)
                             text("BF_syd"),  // area (Area.qybm)
                             text("BF_Tel"),  // room telephone
                             text("BF_Key"),  // door-lock number
                             text("BF_LD"),  // building
                             text("BF_LC"),  // floor
                             withDefault(text("BF_Bed"), QStringLiteral("'2'")),  // number of beds
                             text("BF_ZF"),  // clock-room printer
                             text("BF_Bf"),  // private-room printer
                             bit("Bf_Mk"),  // has a door lock
                             note("Bf_Remark"),  // remark, or the note of the opening or state
                             withDefault(integer("BF_Status"), QStringLiteral("0")),  // 0 free 1 occupied 4 repair 5 dirty 6 booked 7 special
                             text("BF_Fee"),  // billing scheme (Time_Fee.Time_code)
                             dateTime("BF_Start"),  // last opening or change of state
                             dateTime("BF_CJ"),  // created; orders the room board
                             dateTime("BF_xg"),  // last back-office change
                             text("BF_Czy"),  // operator of the last change
                             dateTime("Bf_yl"),  // planned leave
                             bit("BF_ylzt"),  // remind of the planned leave
                             integer("BF_wake")},  // reminder, minutes before the planned leave
                            {}};
    return t;
}

const TableDef& RoomTypeTable()
{
    static const TableDef t{QStringLiteral("BFLB"),
                            {key(text("BFLb_id")),  // room type code
                             text("BFLB_mc"),  // name
                             text("BFLB_Jf"),  // default billing scheme, or empty
                             text("BFLB_Czy"),  // operator of the last change
                             dateTime("BFLB_Cj"),  // created
                             dateTime("BFLB_xg")},  // last change
                            {QStringLiteral("BFLb_id")}};
    return t;
}

// A scheme row holds only the columns of its kind; the others stay NULL.
const TableDef& BillingSchemeTable()
{
    static const TableDef t{QStringLiteral("Time_Fee"),
                            {key(text("Time_code")),  // scheme name as typed
                             integer("FeeBZ"),  // 0 basic+buy-out, 1/2 day rent, 3/4 stages by time/fee, 5 overtime
                             text("Jbbm"),  // basic item (kind 1: half-day rent item)
                             text("Jbmc"),  // its name
                             integer("jbtime"),  // basic duration, hours
                             text("Mdbm"),  // buy-out item (kind 1: full-day rent item)
                             text("Mdmc"),  // its name
                             integer("Mdtime"),  // buy-out duration, hours
                             text("CSbm"),  // overtime item (kind 2: full-day rent item)
                             text("CSmc"),  // its name
                             text("Jbjsfs"),  // overtime method: "两段计费法" or "平均计费法"
                             integer("fjbmin"),  // first surcharge after, minutes (kind 2: delay)
                             integer("fJbfee"),  // first surcharge, yuan (kind 2: minutes)
                             integer("Sjbmin"),  // second surcharge after, minutes
                             integer("SJbfee"),  // second surcharge, yuan
                             bit("jbmd"),  // buy out automatically
                             integer("Pjmin"),  // period of the average method, minutes
                             integer("Pjfee"),  // fee per period of the average method, yuan
                             integer("mdcs_min"),  // minutes after the buy-out ends before overtime
                             integer("mdcs_JF"),  // after buy-out: 0 new basic, 1 new buy-out, 2 overtime
                             integer("HighFee"),  // cap in yuan, 0 = none (kind 0 only)
                             dateTime("Brzsj"),  // time of day of the half-day rent
                             dateTime("Qrzsj"),  // time of day of the full-day rent
                             bit("QrzFee"),  // part of a day counts as a full day
                             text("zj_bm"),  // middle-stage item
                             text("zj_mc"),  // its name
                             integer("zj_time"),  // middle-stage duration, hours
                             integer("jb_fcs"),  // basic stage: first surcharge after, minutes
                             integer("jb_ffee"),  // basic stage: first surcharge, yuan
                             integer("jb_scs"),  // basic stage: second surcharge after, minutes
                             integer("jb_sfee"),  // basic stage: second surcharge, yuan
                             integer("jb_tztime"),  // basic stage jumps after: kind 3 minutes, kinds 4/5 yuan
                             text("jb_tzjf"),  // stage jumped to: "基本时长", "中间时长" or "买断时长"
                             integer("zj_fcs"),  // middle stage: first surcharge after, minutes
                             integer("zj_ffee"),  // middle stage: first surcharge, yuan
                             integer("zj_scs"),  // middle stage: second surcharge after, minutes
                             integer("zj_sfee"),  // middle stage: second surcharge, yuan
                             integer("zj_tztime"),  // middle stage jumps after: kind 3 minutes, kind 4 yuan
                             text("zj_tzjf"),  // stage jumped to from the middle stage
                             integer("cs_tztime"),  // time in the buy-out stage, minutes
                             text("cs_tzjf")},  // stage jumped to from the buy-out stage
                            {QStringLiteral("Time_code")}};
    return t;
}

const TableDef& DiscountSchemeTable()
{
    static const TableDef t{QStringLiteral("zkfs"),
                            {key(text("zkfsbm")),  // level or scheme code
                             text("zkfsmc"),  // name
                             withDefault(ratio("zkbl"), QStringLiteral("1")),  // level: stored-value ratio; scheme: 1
                             text("djLb"),  // "VIP" member level or "NORMAL" checkout scheme
                             withDefault(integer("Visible"), QStringLiteral("1")),  // always 1; lists show only 1
                             bit("jzxz"),  // scheme offered at the checkout
                             bit("jzmr"),  // default scheme at the checkout
                             dateTime("zkBeg"),  // first valid day
                             dateTime("zkend"),  // last valid day, inclusive
                             ratio("czbl")},  // shown as "储值比例"; nothing writes it
                            {QStringLiteral("zkfsbm")}};
    return t;
}

const TableDef& DiscountEntryTable()
{
    static const TableDef t{QStringLiteral("zkmx"),
                            {identity("zkmxcode"),  // row number
                             text("zklbbm"),  // level or scheme code (zkfs.zkfsbm)
                             text("xmcode"),  // item code (Xfxm.Xmbm)
                             text("xmdzzt"),  // "折" by ratio, otherwise member price
                             ratio("xmbl"),  // discount ratio, 0 to 1
                             money("xmhyj")},  // member price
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
