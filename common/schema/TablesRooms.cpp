#include "schema/Columns.h"
#include "schema/Tables.h"
#include "data/Fdm.h"
#include "schema/DepositShiftMark.h"

using namespace col;

const TableDef& RoomStayTable()
{
    // The stay number is drawn from the line series (one above the room's first charge);
    // it is unique (see the migrations). Stays are found by room and bill number.
    static const TableDef t{QStringLiteral("TBFXf"),
                            {key(text("BFid")),  // stay number
                             text("BFbm"),  // room number (BFH.BF_bm)
                             dateTime("KFsj"),  // time the room was opened
                             text("BFCzy"),  // operator who opened it
                             text("Bflx"),  // room type (BFLB.BFLb_id)
                             text("BFsyd"),  // station that opened it
                             text("Bfsph"),  // tag holding the room
                             withDefault(integer("BFmd"), QStringLiteral("0")),  // 1: bought out
                             withDefault(integer("BFTJ"), QStringLiteral("0")),  // always 0
                             dateTime("TJsj"),  // start of billing; a buy-out restarts from it
                             text("djh"),  // voucher number
                             text("BFFwGh"),  // service staff number
                             text("BFFwxm"),  // service staff name
                             text("BfKH"),  // guest name
                             text("KHZJ"),  // identity document kind
                             text("KHZJHM"),  // identity document number
                             text("KHTEL"),  // guest telephone
                             note("BFBZ"),  // remark
                             text("BFzdh"),  // bill number; empty until settled
                             dateTime("Bfjb"),  // handover time
                             dateTime("BFrj"),  // day-close time
                             withDefault(text("BFjbbc"), QStringLiteral("'*'")),  // handover number; "*" while open
                             dateTime("Jssj"),  // end of the paid time
                             dateTime("Fr_sj"),  // first overtime checkpoint, or end of the stage
                             withDefault(integer("KFmd"), QStringLiteral("0")),  // 1: in a buy-out period
                             withDefault(integer("kfsdsc"), QStringLiteral("0")),  // stage: 0 none 1 basic 2 middle 3 buy-out
                             withDefault(integer("KFsdtz"), QStringLiteral("0")),  // unused, 0
                             dateTime("Kfsdsj"),  // start of the current period or stage
                             dateTime("FrTsj"),  // second overtime checkpoint
                             dateTime("BFJz"),  // time the stay ended
                             bit("BFjfzt"),  // 1: capped by the scheme's HighFee, no longer billed
                             text("zrbfh"),  // room moved from
                             text("Zrsph"),  // tag moved from
                             note("ZrRemark")},  // reason for the change of room
                            {}};
    return t;
}

namespace {
ColumnDef shiftMark()
{
    ColumnDef c = withDefault(text("Yfk_jbbc"), QStringLiteral("'*'"));
    c.since = DepositShiftMarkVersion;
    return c;
}
}  // namespace

const TableDef& RoomDepositTable()
{
    static const TableDef t{QStringLiteral("BFYfk"),
                            {key(text("Yfk_id")),  // deposit number, yymmdd + 4 digits
                             text("Yfk_Sph"),  // tag holding the room
                             dateTime("Yfk_Cj"),  // time taken
                             text("Yfk_Czy"),  // operator
                             text("Yfk_Fkfs"),  // payment method name (Fkfs.Fkfsmc)
                             text("Yfk_Hyid"),  // member id; always "*"
                             text("Yfk_Zdh"),  // "*" while open; the bill number once settled; empty once archived with its tag's release
                             text("Yfk_djh"),  // voucher number, the deposit number
                             money("Yfk_je"),  // amount; negative for a refund
                             text("Yfk_Syd"),  // station
                             note("Yfk_Remark"),  // remark
                             withDefault(integer("YFk_dycs"), QStringLiteral("0")),  // times the slip was printed
                             dateTime("Yfk_jB"),  // handover time
                             dateTime("Yfk_rj"),  // day-close time
                             text("Yfk_KFH"),  // room number
                             shiftMark()},  // "*" until a handover stamps its number
                            {QStringLiteral("Yfk_id")}};
    return t;
}

void CreateStayIndexes(TFdm& fdm, const QString& table)
{
    for (const char* c : {"BFid", "BFbm", "BFzdh", "Bfsph", "BFjbbc"})
        CreateIndex(fdm, table, {QString::fromLatin1(c)});
}

void CreateDepositIndexes(TFdm& fdm, const QString& table)
{
    for (const char* c : {"Yfk_Zdh", "Yfk_Sph", "Yfk_KFH", "Yfk_Cj"})
        CreateIndex(fdm, table, {QString::fromLatin1(c)});
}

namespace {
const TableDef& BookingTable()
{
    static const TableDef t{QStringLiteral("BFYD"),
                            {key(text("YDid")),  // booking number, six digits
                             text("YDPhone"),  // mobile phone
                             text("YDTel"),  // fixed phone
                             text("YDname"),  // person or company booking
                             text("Ydjp"),  // pinyin initials of the name
                             withDefault(integer("YDRs"), QStringLiteral("1")),  // number of guests
                             dateTime("YDReach"),  // expected arrival
                             integer("YDUndo"),  // minutes after which the booking lapses (kept only)
                             integer("YDwake"),  // reminder, minutes before arrival
                             note("YDRemark"),  // remark
                             text("YDFS"),  // how booked: "电话预订"
                             withDefault(integer("YDStatus"), QStringLiteral("0")),  // 0 valid, 1 cancelled, 2 arrived
                             text("YDUser"),  // operator
                             dateTime("YDsj"),  // time taken (server)
                             bit("YDld")},  // 1: may not be deleted; nothing sets it
                            {QStringLiteral("YDid")}};
    return t;
}

const TableDef& BookedRoomTable()
{
    static const TableDef t{QStringLiteral("BFYDRoom"),
                            {text("BFYDRid"),  // booking number (BFYD.YDid)
                             text("BFYDRbm")},  // room number
                            {}};
    return t;
}

const TableDef& CancelRecordTable()
{
    static const TableDef t{QStringLiteral("KF_Cance"),
                            {text("KHbm"),  // room number
                             dateTime("qxsj"),  // time of the cancel
                             text("Qxyy"),  // reason
                             text("QxUser"),  // operator who cancelled
                             text("KFczy"),  // operator who had opened the room
                             text("Kfsph"),  // tag that held the room
                             dateTime("KFsj")},  // time the room was opened
                            {}};
    return t;
}
}  // namespace

QList<const TableDef*> RoomTableDefs()
{
    return {&RoomStayTable(), &RoomDepositTable(), &BookingTable(), &BookedRoomTable(), &CancelRecordTable()};
}

void CreateRoomTables(TFdm& fdm)
{
    CreateTable(fdm, RoomStayTable());
    CreateStayIndexes(fdm, RoomStayTable().name);
    CreateTable(fdm, RoomDepositTable());
    CreateDepositIndexes(fdm, RoomDepositTable().name);
    CreateTable(fdm, BookingTable());
    CreateIndex(fdm, QStringLiteral("BFYD"), {QStringLiteral("YDReach")});
    CreateTable(fdm, BookedRoomTable());
    CreateIndex(fdm, QStringLiteral("BFYDRoom"), {QStringLiteral("BFYDRid")});
    CreateIndex(fdm, QStringLiteral("BFYDRoom"), {QStringLiteral("BFYDRbm")});
    CreateTable(fdm, CancelRecordTable());
    CreateIndex(fdm, QStringLiteral("KF_Cance"), {QStringLiteral("qxsj")});
}
