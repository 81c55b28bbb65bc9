#include "schema/Columns.h"
#include "schema/Tables.h"
#include "data/Fdm.h"

using namespace col;

const TableDef& RoomStayTable()
{
    // The stay number is drawn from the line series (one above the room's first charge);
    // it is unique (see the migrations). Stays are found by room and bill number.
    static const TableDef t{QStringLiteral("TBFXf"),
                            {key(text("BFid")),
                             text("BFbm"),
                             dateTime("KFsj"),
                             text("BFCzy"),
                             text("Bflx"),
                             text("BFsyd"),
                             text("Bfsph"),
                             withDefault(integer("BFmd"), QStringLiteral("0")),
                             withDefault(integer("BFTJ"), QStringLiteral("0")),
                             dateTime("TJsj"),
                             text("djh"),
                             text("BFFwGh"),
                             text("BFFwxm"),
                             text("BfKH"),
                             text("KHZJ"),
                             text("KHZJHM"),
                             text("KHTEL"),
                             note("BFBZ"),
                             text("BFzdh"),
                             dateTime("Bfjb"),
                             dateTime("BFrj"),
                             withDefault(text("BFjbbc"), QStringLiteral("'*'")),
                             dateTime("Jssj"),
                             dateTime("Fr_sj"),
                             withDefault(integer("KFmd"), QStringLiteral("0")),
                             withDefault(integer("kfsdsc"), QStringLiteral("0")),
                             withDefault(integer("KFsdtz"), QStringLiteral("0")),
                             dateTime("Kfsdsj"),
                             dateTime("FrTsj"),
                             dateTime("BFJz"),
                             bit("BFjfzt"),
                             text("zrbfh"),
                             text("Zrsph"),
                             note("ZrRemark")},
                            {}};
    return t;
}

const TableDef& RoomDepositTable()
{
    static const TableDef t{QStringLiteral("BFYfk"),
                            {key(text("Yfk_id")), text("Yfk_Sph"), dateTime("Yfk_Cj"), text("Yfk_Czy"),
                             text("Yfk_Fkfs"), text("Yfk_Hyid"), text("Yfk_Zdh"), text("Yfk_djh"), money("Yfk_je"),
                             text("Yfk_Syd"), note("Yfk_Remark"), withDefault(integer("YFk_dycs"), QStringLiteral("0")),
                             dateTime("Yfk_jB"), dateTime("Yfk_rj"), text("Yfk_KFH")},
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
                            {key(text("YDid")), text("YDPhone"), text("YDTel"), text("YDname"), text("Ydjp"),
                             withDefault(integer("YDRs"), QStringLiteral("1")), dateTime("YDReach"), integer("YDUndo"),
                             integer("YDwake"), note("YDRemark"), text("YDFS"),
                             withDefault(integer("YDStatus"), QStringLiteral("0")), text("YDUser"), dateTime("YDsj"),
                             bit("YDld")},
                            {QStringLiteral("YDid")}};
    return t;
}

const TableDef& BookedRoomTable()
{
    static const TableDef t{QStringLiteral("BFYDRoom"), {text("BFYDRid"), text("BFYDRbm")}, {}};
    return t;
}

const TableDef& CancelRecordTable()
{
    static const TableDef t{QStringLiteral("KF_Cance"),
                            {text("KHbm"), dateTime("qxsj"), text("Qxyy"), text("QxUser"), text("KFczy"),
                             text("Kfsph"), dateTime("KFsj")},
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
