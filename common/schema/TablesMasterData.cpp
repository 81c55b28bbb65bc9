#include "login/OperatorRights.h"
#include "schema/Columns.h"
#include "schema/Tables.h"
#include "data/Fdm.h"

using namespace col;

namespace {

const TableDef& TagTable()
{
    static const TableDef t{QStringLiteral("Sph"),
                            {identity("Deskid"), key(text("Deskcode")),
                             withDefault(integer("Deskstatus"), QStringLiteral("0")),
                             withDefault(text("Deskusing"), QStringLiteral("'空闲'")), text("DeskCard"),
                             text("Deskkind"), text("DeskJP"), text("DeskDepart"), text("DeskPrint"), bit("DeskFee"),
                             bit("Deskyj"), bit("Deskkey"), bit("Deskrs"), bit("spgyf"), dateTime("Deskstart"),
                             text("Deskzsp"), text("ktr"), note("Remark"), note("sptip"), dateTime("yzsj"),
                             dateTime("gyfsj"), integer("ReDeskstatus"), text("ReDeskusing"), text("blzt")},
                            {}};
    return t;
}

const TableDef& StationTable()
{
    static const TableDef t{QStringLiteral("Syd"),
                            {key(text("Sydbm")), text("sydmc"), bit("sydmr"), bit("sy_fp"), bit("sy_jb"), bit("sy_rj"),
                             bit("sy_csh"), bit("sy_bf"), bit("sy_IC"), bit("sy_dyj"), text("sy_dyjmc"),
                             text("sy_Paper"), withDefault(integer("Sy_fs"), QStringLiteral("1")), bit("sy_Box"),
                             text("Sy_bt1"), text("Sy_bt2"), text("Sy_wz1"), text("Sy_wz2"), bit("NoPrint"),
                             bit("NoShoe_Print"), text("Shoe_bt1"), text("Shoe_bt2"), text("Shoe_wz1"),
                             text("Shoe_wz2"), bit("sy_xdh"), bit("sy_jsgh"), bit("sy_fwgh"), bit("sy_fpqr"),
                             bit("Sy_Jz_lb"), bit("sy_Bfdh"), bit("sy_Bfgh"), bit("sy_Bfkh"), bit("BF_Print"),
                             text("KF_bt1"), text("KF_bt2"), text("KF_wz1"), text("KF_wz2"),
                             withDefault(integer("KF_fs"), QStringLiteral("1")), text("KF_Paper"), text("KF_dyjmc"),
                             bit("Sy_BF_Fee"), bit("Sy_BF_CS"), bit("Sy_BF_YD")},
                            {QStringLiteral("Sydbm")}};
    return t;
}

const TableDef& ParameterTable()
{
    static const TableDef t{QStringLiteral("xtcs"),
                            {key(text("code")), integer("Intvalue"), integer("Intvalue1"), bit("Bitvalue"),
                             bit("Bitvalue1"), text("Zmvalue"), text("Zmvalue1"), dateTime("Datevalue1"),
                             dateTime("Datevalue2")},
                            {QStringLiteral("code")}};
    return t;
}

const TableDef& AreaTable()
{
    static const TableDef t{QStringLiteral("Area"),
                            {key(text("qybm")), text("qymc"), text("czy"), dateTime("czsj"),
                             withDefault(text("dqzt"), QStringLiteral("'开'")), bit("xtmr")},
                            {QStringLiteral("qybm")}};
    return t;
}

const TableDef& OperatorTable()
{
    static const TableDef t{QStringLiteral("Users"),
                            {key(text("user_bh")), text("user_mc"), text("user_ztmc"), text("user_pass")},
                            {QStringLiteral("user_bh")}};
    return t;
}

const TableDef& DiscountGrantTable()
{
    static const TableDef t{QStringLiteral("ZKQx"),
                            {key(text("ZKgh")), key(text("ZKbm")), text("zkmc")},
                            {QStringLiteral("ZKgh"), QStringLiteral("ZKbm")}};
    return t;
}

const TableDef& PaymentMethodTable()
{
    static const TableDef t{QStringLiteral("Fkfs"),
                            {key(text("FKbm")), text("Fkfsmc"), integer("fkfspl"),
                             withDefault(text("Fkfsqy"), QStringLiteral("'启用'")), bit("Status"), bit("xg"),
                             bit("hyk"), bit("ck"), bit("yhq"), bit("yhk"), bit("yhfs"), bit("yz"), text("cjr"),
                             dateTime("cjsj"), text("xgr"), dateTime("xgsj")},
                            {QStringLiteral("FKbm")}};
    return t;
}

const TableDef& ItemTable()
{
    static const TableDef t{QStringLiteral("Xfxm"),
                            {key(text("Xmbm")),
                             text("xmmc"),
                             text("Xmdw"),
                             withDefault(money("xmxsj"), QStringLiteral("0")),
                             withDefault(money("xmjhj"), QStringLiteral("0")),
                             withDefault(money("xmcbj"), QStringLiteral("0")),
                             text("xmlb"),
                             withDefault(quantity("xmkc"), QStringLiteral("0")),
                             text("Xmjp"),
                             dateTime("xmtjsj"),
                             text("xmTJr"),
                             dateTime("xmxgsj"),
                             text("xmxgr"),
                             bit("xmzdxf"),
                             bit("xmStop"),
                             bit("xmzs"),
                             bit("xmxs"),
                             bit("xmsjsp"),
                             bit("xmkczt"),
                             withDefault(text("NOtVisible"), QStringLiteral("'0'")),
                             bit("xmxyfw"),
                             bit("xmhead"),
                             bit("XmAdd"),
                             bit("Xmlz"),
                             text("Xmjslb"),
                             bit("xfFree"),
                             bit("XfTp"),
                             bit("Xfsctp"),
                             bit("Xftpcj"),
                             bit("xfmbmmp"),
                             bit("xfPlace"),
                             withDefault(ratio("jstc"), QStringLiteral("0")),
                             text("jstcfs"),
                             withDefault(ratio("fwtc"), QStringLiteral("0")),
                             text("fwtcfs"),
                             bit("xfjfxm"),
                             bit("xmLsc"),
                             bit("xmjc"),
                             text("xmDcjlb"),
                             bit("xmdcj"),
                             text("xmDcjbm"),
                             withDefault(integer("xmUse"), QStringLiteral("0"))},
                            {QStringLiteral("Xmbm")}};
    return t;
}

const TableDef& CategoryTable()
{
    static const TableDef t{QStringLiteral("xmlb"),
                            {identity("id"), key(text("kinid")), text("kindname"), text("Parent"),
                             withDefault(integer("sign"), QStringLiteral("1")), note("Remark"), integer("leve"),
                             note("SRemark"), text("DCJlb")},
                            {}};
    return t;
}

const TableDef& PackageComponentTable()
{
    static const TableDef t{QStringLiteral("xmtp"),
                            {text("tpbm"), text("tpxmbm"), text("tpxmmc"), quantity("tpxmsl"), text("tpczy"),
                             dateTime("tpsj")},
                            {}};
    return t;
}

const TableDef& UnitTable()
{
    static const TableDef t{QStringLiteral("jldw"), {key(text("dwcode")), text("dwmc")}, {QStringLiteral("dwcode")}};
    return t;
}

const TableDef& TagKindItemTable()
{
    static const TableDef t{QStringLiteral("Jbxmsz"),
                            {key(text("xmid")), text("splx"), text("jbxmbm"), text("jbxmmc"), quantity("xmsl"),
                             bit("xmmp"), bit("xmzdxf"), text("tjr"), dateTime("tjsj")},
                            {QStringLiteral("xmid")}};
    return t;
}

const TableDef& SurchargeItemTable()
{
    static const TableDef t{QStringLiteral("spjfxm"),
                            {key(text("spjfbm")), text("spjfmc"), key(text("spjflx"))},
                            {QStringLiteral("spjfbm"), QStringLiteral("spjflx")}};
    return t;
}

const TableDef& StaffTable()
{
    static const TableDef t{QStringLiteral("ygzl"),
                            {key(text("yggh")), text("ygxm"), text("ygzw"), text("ygxb"), dateTime("ygsr"),
                             note("lxdz"), text("ygxl"), text("ygphone"), text("ygtel"), text("ygjp"), note("ygbz"),
                             withDefault(text("dqzt"), QStringLiteral("'正常'")), text("zjr"), dateTime("zjsj"),
                             text("xgr"), dateTime("xgsj")},
                            {QStringLiteral("yggh")}};
    return t;
}

const TableDef& JobTitleTable()
{
    static const TableDef t{QStringLiteral("Zwjb"),
                            {identity("id"), key(text("kinid")), text("kindname"), text("Parent"),
                             withDefault(integer("sign"), QStringLiteral("1")), integer("leve")},
                            {}};
    return t;
}

const TableDef& DictionaryTable()
{
    static const TableDef t{QStringLiteral("SJZD"),
                            {key(text("code")), text("Kind"), text("mc"), text("jp")},
                            {QStringLiteral("code")}};
    return t;
}

const TableDef& AddressTable()
{
    static const TableDef t{QStringLiteral("PP_Addres"),
                            {key(text("pp_code")), text("pp_mc"), text("PP_Parent"), text("PP_jp")},
                            {QStringLiteral("pp_code")}};
    return t;
}

const TableDef& RemarkTable()
{
    static const TableDef t{QStringLiteral("bzsm"), {key(text("id")), note("mc"), text("lb")}, {QStringLiteral("id")}};
    return t;
}

const TableDef& RemarkCategoryTable()
{
    static const TableDef t{QStringLiteral("Bzlb"), {key(text("bzbm")), text("bzmc")}, {QStringLiteral("bzbm")}};
    return t;
}

// Only the built-in marker is known of this table: the data initialisation deletes the rows
// that are not built in.
const TableDef& DepartmentTable()
{
    static const TableDef t{QStringLiteral("bmgl"), {bit("partSys")}, {}};
    return t;
}
}  // namespace

// The rights UserQx was made with, frozen: migration 2 builds the table and the built-in Admin's
// row from these, whatever OPERATOR_RIGHTS holds today.
const TableDef& RightsTableOfVersion2()
{
    static const TableDef t = [] {
        TableDef d{QStringLiteral("UserQx"), {key(text("Usercode"))}, {QStringLiteral("Usercode")}};
        for (const char* right : {
                "zjxf", "sfjz", "hbsp", "cfsp", "spgh", "sptd", "xfcx", "xgzd", "bdsfd", "bdqxd", "sfqx", "xmxscx",
                "fkfsmx", "jzdcx", "fwtccx", "bmwh", "spsz", "xmflsz", "xmsz", "ygsz", "yhsz", "sydsz", "xtwh",
                "fkfssz", "smsz", "dysz", "zksz", "fwqpz", "xtcssz", "xtcsh", "hy_fk", "hy_xgsc", "hy_cz", "hy_hk",
                "hy_qx", "hy_czd", "hy_hycx", "qt_rj", "czy_jb", "czy_JBls", "qdxy", "xgxy", "scxy", "gdfk", "hyphtj",
                "spphtj", "xftdcx", "yyzhtj", "bjqy", "bjsyd", "kfjl", "xmfltj", "xftd", "xfsc", "jfmx", "jfcj",
                "kyeqc", "kjfqc", "kjcqc", "xfzs", "rztj"})
            d.columns << bit(right);
        return d;
    }();
    return t;
}

void AddRight(TFdm& fdm, const QString& column)
{
    fdm.Run(QStringLiteral("ALTER TABLE UserQx ADD COLUMN %1").arg(columnDefinitionSql(fdm.Dialect(), bit(column.toLatin1().constData()))));
    fdm.Run(QStringLiteral("UPDATE UserQx SET %1 = 1 WHERE Usercode = ?").arg(column), {QStringLiteral("Admin")});
}

const TableDef& RightsTable()
{
    static const TableDef t = [] {
        TableDef d{QStringLiteral("UserQx"), {key(text("Usercode"))}, {QStringLiteral("Usercode")}};
        for (const QString& right : OperatorRights::Columns()) d.columns << bit(right.toLatin1().constData());
        return d;
    }();
    return t;
}

QList<const TableDef*> MasterDataTableDefs()
{
    return {&TagTable(), &StationTable(), &ParameterTable(), &AreaTable(), &OperatorTable(), &RightsTable(),
            &DiscountGrantTable(), &PaymentMethodTable(), &ItemTable(), &CategoryTable(), &PackageComponentTable(),
            &UnitTable(), &TagKindItemTable(), &SurchargeItemTable(), &StaffTable(), &JobTitleTable(),
            &DictionaryTable(), &AddressTable(), &RemarkTable(), &RemarkCategoryTable(), &DepartmentTable()};
}

void CreateMasterDataTables(TFdm& fdm)
{
    CreateTable(fdm, TagTable());
    CreateIndex(fdm, QStringLiteral("Sph"), {QStringLiteral("Deskcode")}, true);
    CreateIndex(fdm, QStringLiteral("Sph"), {QStringLiteral("Deskzsp")});
    CreateIndex(fdm, QStringLiteral("Sph"), {QStringLiteral("DeskDepart")});
    CreateIndex(fdm, QStringLiteral("Sph"), {QStringLiteral("DeskCard")});
    CreateTable(fdm, StationTable());
    CreateTable(fdm, ParameterTable());
    CreateTable(fdm, AreaTable());
    CreateTable(fdm, OperatorTable());
    CreateTable(fdm, RightsTableOfVersion2());
    CreateTable(fdm, DiscountGrantTable());
    CreateTable(fdm, PaymentMethodTable());
    CreateIndex(fdm, QStringLiteral("Fkfs"), {QStringLiteral("Fkfsmc")});
    CreateTable(fdm, ItemTable());
    CreateIndex(fdm, QStringLiteral("Xfxm"), {QStringLiteral("xmlb")});
    CreateIndex(fdm, QStringLiteral("Xfxm"), {QStringLiteral("Xmjp")});
    CreateTable(fdm, CategoryTable());
    CreateIndex(fdm, QStringLiteral("xmlb"), {QStringLiteral("kinid")}, true);
    CreateIndex(fdm, QStringLiteral("xmlb"), {QStringLiteral("Parent")});
    CreateTable(fdm, PackageComponentTable());
    CreateIndex(fdm, QStringLiteral("xmtp"), {QStringLiteral("tpbm")});
    CreateTable(fdm, UnitTable());
    CreateTable(fdm, TagKindItemTable());
    CreateIndex(fdm, QStringLiteral("Jbxmsz"), {QStringLiteral("splx")});
    CreateTable(fdm, SurchargeItemTable());
    CreateTable(fdm, StaffTable());
    CreateTable(fdm, JobTitleTable());
    CreateIndex(fdm, QStringLiteral("Zwjb"), {QStringLiteral("kinid")}, true);
    CreateTable(fdm, DictionaryTable());
    fdm.Run(QStringLiteral("CREATE VIEW Info_ZD AS SELECT code AS ZD_Code, Kind AS ZD_Kind, mc AS ZD_name FROM SJZD"));
    CreateTable(fdm, AddressTable());
    CreateIndex(fdm, QStringLiteral("PP_Addres"), {QStringLiteral("PP_Parent")});
    CreateTable(fdm, RemarkTable());
    CreateIndex(fdm, QStringLiteral("bzsm"), {QStringLiteral("lb")});
    CreateTable(fdm, RemarkCategoryTable());
    CreateTable(fdm, DepartmentTable());
}
