#include "login/OperatorRights.h"
#include "schema/Columns.h"
#include "schema/Tables.h"
#include "data/Fdm.h"

using namespace col;

namespace {

const TableDef& TagTable()
{
    static const TableDef t{QStringLiteral("Sph"),
                            {identity("Deskid"),  // row number; orders the board and lists
                             key(text("Deskcode")),  // tag number
                             withDefault(integer("Deskstatus"), QStringLiteral("0")),  // 0 free, 1 in use, 2 locked, 4 held or stopped
                             withDefault(text("Deskusing"), QStringLiteral("'空闲'")),  // caption of the status
                             text("DeskCard"),  // wristband id, eight hex digits
                             text("Deskkind"),  // tag kind, e.g. "男宾手牌"
                             text("DeskJP"),  // pinyin of the tag number
                             text("DeskDepart"),  // area (Area.qybm)
                             text("DeskPrint"),  // shoe-slip printer; one character or less = no slip
                             bit("DeskFee"),  // minimum charge applies
                             bit("Deskyj"),  // warn when the deposit is short
                             bit("Deskkey"),  // team main tag
                             bit("Deskrs"),  // counts in the head count
                             bit("spgyf"),  // no overnight fee while main tag of an open room
                             dateTime("Deskstart"),  // issue time; NULL when free
                             text("Deskzsp"),  // main tag of the group; itself when alone or free
                             text("ktr"),  // issuing operator
                             note("Remark"),  // issue remark, or a hold mark such as bill number + "留"
                             note("sptip"),  // tag note
                             dateTime("yzsj"),  // clock of the bath-fee surcharge
                             dateTime("gyfsj"),  // clock of the overnight fee
                             integer("ReDeskstatus"),  // status saved by a lock
                             text("ReDeskusing"),  // status caption saved by a lock
                             text("blzt")},  // copied to JzSph; nothing writes it
                            {}};
    return t;
}

const TableDef& StationTable()
{
    static const TableDef t{QStringLiteral("Syd"),
                            {key(text("Sydbm")),  // station code; "0000" the default station
                             text("sydmc"),  // name
                             bit("sydmr"),  // the default station, cannot be deleted
                             bit("sy_fp"),  // may issue tags
                             bit("sy_jb"),  // may hand over the shift
                             bit("sy_rj"),  // day-close allowed (kept only)
                             bit("sy_csh"),  // initialisation allowed (kept only)
                             bit("sy_bf"),  // offer a backup on exit
                             bit("sy_IC"),  // has a member-card reader
                             bit("sy_dyj"),  // prints receipts
                             text("sy_dyjmc"),  // receipt printer, also opens the cash drawer
                             text("sy_Paper"),  // receipt paper: "58", "76", "80" or "其它"
                             withDefault(integer("Sy_fs"), QStringLiteral("1")),  // receipt copies
                             bit("sy_Box"),  // open the drawer after printing
                             text("Sy_bt1"),  // receipt title, line 1
                             text("Sy_bt2"),  // receipt title, line 2
                             text("Sy_wz1"),  // receipt footer, line 1
                             text("Sy_wz2"),  // receipt footer, line 2
                             bit("NoPrint"),  // preview receipts instead of printing
                             bit("NoShoe_Print"),  // preview shoe slips and transfer bills
                             text("Shoe_bt1"),  // shoe-slip title, line 1
                             text("Shoe_bt2"),  // shoe-slip title, line 2
                             text("Shoe_wz1"),  // shoe-slip footer, line 1
                             text("Shoe_wz2"),  // shoe-slip footer, line 2
                             bit("sy_xdh"),  // voucher number required
                             bit("sy_jsgh"),  // technician number required
                             bit("sy_fwgh"),  // service staff number required
                             bit("sy_fpqr"),  // issue tags without confirming
                             bit("Sy_Jz_lb"),  // checkout shows the category summary
                             bit("sy_Bfdh"),  // opening a room needs a voucher number
                             bit("sy_Bfgh"),  // opening a room needs a valid staff number
                             bit("sy_Bfkh"),  // opening a room needs the guest's data
                             bit("BF_Print"),  // preview the room slip
                             text("KF_bt1"),  // room-slip title, line 1
                             text("KF_bt2"),  // room-slip title, line 2
                             text("KF_wz1"),  // room-slip footer, line 1
                             text("KF_wz2"),  // room-slip footer, line 2
                             withDefault(integer("KF_fs"), QStringLiteral("1")),  // room-slip copies
                             text("KF_Paper"),  // room-slip paper, as sy_Paper
                             text("KF_dyjmc"),  // room-slip printer
                             bit("Sy_BF_Fee"),  // opening a room may choose the billing scheme
                             bit("Sy_BF_CS"),  // remind of planned leaves
                             bit("Sy_BF_YD")},  // remind of bookings
                            {QStringLiteral("Sydbm")}};
    return t;
}

const TableDef& ParameterTable()
{
    static const TableDef t{QStringLiteral("xtcs"),
                            {key(text("code")),  // parameter code, e.g. "SPTD", "JZYSJE"; each code uses some of the values below
                             integer("Intvalue"),  // number value, e.g. minutes
                             integer("Intvalue1"),  // second number value
                             bit("Bitvalue"),  // switch, usually "on"
                             bit("Bitvalue1"),  // second switch
                             text("Zmvalue"),  // text value, e.g. a rounding mode or item code
                             text("Zmvalue1"),  // second text value
                             dateTime("Datevalue1"),  // time value, e.g. start of a window
                             dateTime("Datevalue2")},  // second time value, e.g. end of a window
                            {QStringLiteral("code")}};
    return t;
}

const TableDef& AreaTable()
{
    static const TableDef t{QStringLiteral("Area"),
                            {key(text("qybm")),  // area code
                             text("qymc"),  // name
                             text("czy"),  // operator of the last save
                             dateTime("czsj"),  // time of the last save (server)
                             withDefault(text("dqzt"), QStringLiteral("'开'")),  // "开" open or "关" closed
                             bit("xtmr")},  // built in, cannot be deleted
                            {QStringLiteral("qybm")}};
    return t;
}

const TableDef& OperatorTable()
{
    static const TableDef t{QStringLiteral("Users"),
                            {key(text("user_bh")),  // operator code; "Admin" built in
                             text("user_mc"),  // name
                             text("user_ztmc"),  // state; only "可用" may log in
                             text("user_pass")},  // password, salted hash
                            {QStringLiteral("user_bh")}};
    return t;
}

const TableDef& DiscountGrantTable()
{
    static const TableDef t{QStringLiteral("ZKQx"),
                            {key(text("ZKgh")),  // operator code (Users.user_bh)
                             key(text("ZKbm")),  // discount scheme code (zkfs.zkfsbm)
                             text("zkmc")},  // scheme name when granted
                            {QStringLiteral("ZKgh"), QStringLiteral("ZKbm")}};
    return t;
}

const TableDef& PaymentMethodTable()
{
    static const TableDef t{QStringLiteral("Fkfs"),
                            {key(text("FKbm")),  // payment method code, two digits; one a migration seeds: S and two digits
                             text("Fkfsmc"),  // name; payments store it (Fkmx.fkmc, hycz.Czfs, BFYfk.Yfk_Fkfs)
                             integer("fkfspl"),  // order; the first is the default
                             withDefault(text("Fkfsqy"), QStringLiteral("'启用'")),  // "启用" enabled or "禁用" disabled
                             bit("Status"),  // built in, cannot be deleted
                             bit("xg"),  // system method: not editable, off the checkout's ordinary buttons
                             bit("hyk"),  // stored-value member card
                             bit("ck"),  // count card
                             bit("yhq"),  // voucher
                             bit("yhk"),  // bank card
                             bit("yhfs"),  // discount method
                             bit("yz"),  // needs verification
                             text("cjr"),  // created by
                             dateTime("cjsj"),  // created at
                             text("xgr"),  // last edited by
                             dateTime("xgsj")},  // last edited at
                            {QStringLiteral("FKbm")}};
    return t;
}

const TableDef& ItemTable()
{
    static const TableDef t{QStringLiteral("Xfxm"),
                            {key(text("Xmbm")),  // item code, six digits (packages five)
                             text("xmmc"),  // name
                             text("Xmdw"),  // unit name (jldw.dwmc)
                             withDefault(money("xmxsj"), QStringLiteral("0")),  // sale price
                             withDefault(money("xmjhj"), QStringLiteral("0")),  // purchase price
                             withDefault(money("xmcbj"), QStringLiteral("0")),  // reference cost
                             text("xmlb"),  // category (xmlb.kinid of a leaf)
                             withDefault(quantity("xmkc"), QStringLiteral("0")),  // reference stock, refreshed from kcmx
                             text("Xmjp"),  // pinyin initials
                             dateTime("xmtjsj"),  // added at
                             text("xmTJr"),  // added by
                             dateTime("xmxgsj"),  // last changed at
                             text("xmxgr"),  // last changed by
                             bit("xmzdxf"),  // counts toward the minimum charge
                             bit("xmStop"),  // stopped
                             bit("xmzs"),  // may be given free
                             bit("xmxs"),  // sold at the front desk
                             bit("xmsjsp"),  // market price: priced when booked
                             bit("xmkczt"),  // stock-kept item (kcmx)
                             withDefault(text("NOtVisible"), QStringLiteral("'0'")),  // "1" hides the item from the lists
                             bit("xmxyfw"),  // technician item
                             bit("xmhead"),  // first-clock item
                             bit("XmAdd"),  // add-clock item
                             bit("Xmlz"),  // in the technician rotation
                             text("Xmjslb"),  // technician category; always empty
                             bit("xfFree"),  // waives the entry ticket
                             bit("XfTp"),  // package ticket
                             bit("Xfsctp"),  // package made at the checkout
                             bit("Xftpcj"),  // package offset item
                             bit("xfmbmmp"),  // counts toward the rule that waives the ticket
                             bit("xfPlace"),  // asks for a position number
                             withDefault(ratio("jstc"), QStringLiteral("0")),  // technician commission: yuan or percent, as jstcfs
                             text("jstcfs"),  // "" none, "元" fixed per line, "%" of quantity x charged price
                             withDefault(ratio("fwtc"), QStringLiteral("0")),  // service staff commission, as fwtcfs
                             text("fwtcfs"),  // "" none, "元" fixed per line, "%" of quantity x charged price
                             bit("xfjfxm"),  // timed item, offered to the billing schemes
                             bit("xmLsc"),  // temporary item
                             bit("xmjc"),  // counted item, payable by count card
                             text("xmDcjlb"),  // ordering-terminal category
                             bit("xmdcj"),  // offered to the ordering terminal
                             text("xmDcjbm"),  // ordering-terminal code
                             withDefault(integer("xmUse"), QStringLiteral("0"))},  // times booked, orders the front-desk list
                            {QStringLiteral("Xmbm")}};
    return t;
}

const TableDef& CategoryTable()
{
    static const TableDef t{QStringLiteral("xmlb"),
                            {identity("id"),  // row number; its maximum feeds new codes
                             key(text("kinid")),  // category code, ending with the parent's code
                             text("kindname"),  // name
                             text("Parent"),  // parent kinid; "XMFL" at the top level
                             withDefault(integer("sign"), QStringLiteral("1")),  // 1 added in the back office, 0 built in
                             note("Remark"),  // code of the branch's first-level category
                             integer("leve"),  // depth, 0 at the top
                             note("SRemark"),  // branch mark, e.g. "XYLKCXM" stock items, "XYLFWXM" service items
                             text("DCJlb")},  // ordering-terminal category, two digits
                            {}};
    return t;
}

const TableDef& PackageComponentTable()
{
    static const TableDef t{QStringLiteral("xmtp"),
                            {text("tpbm"),  // package item code
                             text("tpxmbm"),  // component item code
                             text("tpxmmc"),  // component name
                             quantity("tpxmsl"),  // component quantity, above 0
                             text("tpczy"),  // operator who saved it
                             dateTime("tpsj")},  // time saved
                            {}};
    return t;
}

const TableDef& UnitTable()
{
    static const TableDef t{QStringLiteral("jldw"),
                            {key(text("dwcode")),  // unit code
                             text("dwmc")},  // unit name, unique
                            {QStringLiteral("dwcode")}};
    return t;
}

const TableDef& TagKindItemTable()
{
    static const TableDef t{QStringLiteral("Jbxmsz"),
                            {key(text("xmid")),  // row code, yymmdd + 4 digits
                             text("splx"),  // tag kind (Sph.Deskkind)
                             text("jbxmbm"),  // item code
                             text("jbxmmc"),  // item name when chosen
                             quantity("xmsl"),  // quantity; may be negative
                             bit("xmmp"),  // admission ticket: booked when the tag is issued
                             bit("xmzdxf"),  // automatic minimum-charge item
                             text("tjr"),  // added by
                             dateTime("tjsj")},  // added at
                            {QStringLiteral("xmid")}};
    return t;
}

const TableDef& SurchargeItemTable()
{
    static const TableDef t{QStringLiteral("spjfxm"),
                            {key(text("spjfbm")),  // surcharge item code (Xfxm.Xmbm)
                             text("spjfmc"),  // item name
                             key(text("spjflx"))},  // tag kind it applies to
                            {QStringLiteral("spjfbm"), QStringLiteral("spjflx")}};
    return t;
}

const TableDef& StaffTable()
{
    static const TableDef t{QStringLiteral("ygzl"),
                            {key(text("yggh")),  // staff number
                             text("ygxm"),  // name
                             text("ygzw"),  // job title code (Zwjb.kinid): "JS" technician, "FW" service staff
                             text("ygxb"),  // sex: "男" or "女"
                             dateTime("ygsr"),  // birth date, or NULL
                             note("lxdz"),  // address
                             text("ygxl"),  // education (a dictionary "YGZLXL" text)
                             text("ygphone"),  // mobile phone
                             text("ygtel"),  // telephone
                             text("ygjp"),  // pinyin of the name, capitals
                             note("ygbz"),  // remark
                             withDefault(text("dqzt"), QStringLiteral("'正常'")),  // "正常" employed or "离职" left
                             text("zjr"),  // added by
                             dateTime("zjsj"),  // added at
                             text("xgr"),  // last changed by
                             dateTime("xgsj")},  // last changed at
                            {QStringLiteral("yggh")}};
    return t;
}

const TableDef& JobTitleTable()
{
    static const TableDef t{QStringLiteral("Zwjb"),
                            {identity("id"),  // row number; its maximum feeds new codes
                             key(text("kinid")),  // title code, ending with the parent's code
                             text("kindname"),  // title name
                             text("Parent"),  // parent kinid; "ZWJB" at the top level
                             withDefault(integer("sign"), QStringLiteral("1")),  // 1 added, 0 built in
                             integer("leve")},  // depth, 0 at the top
                            {}};
    return t;
}

const TableDef& DictionaryTable()
{
    static const TableDef t{QStringLiteral("SJZD"),
                            {key(text("code")),  // entry code, yymmdd + 4 digits
                             text("Kind"),  // list it belongs to, e.g. "YGZLXL" education
                             text("mc"),  // text, unique within its list
                             text("jp")},  // pinyin initials
                            {QStringLiteral("code")}};
    return t;
}

const TableDef& AddressTable()
{
    static const TableDef t{QStringLiteral("PP_Addres"),
                            {key(text("pp_code")),  // address node code
                             text("pp_mc"),  // name
                             text("PP_Parent"),  // parent code; "0000000000" at the top
                             text("PP_jp")},  // pinyin initials
                            {QStringLiteral("pp_code")}};
    return t;
}

const TableDef& RemarkTable()
{
    static const TableDef t{QStringLiteral("bzsm"),
                            {key(text("id")),  // remark code
                             note("mc"),  // remark text, unique over the table
                             text("lb")},  // category (Bzlb.bzbm): 0 issue, 2 ID kind, 3 deposit, 5 cancel, 6 room change
                            {QStringLiteral("id")}};
    return t;
}

const TableDef& RemarkCategoryTable()
{
    static const TableDef t{QStringLiteral("Bzlb"),
                            {key(text("bzbm")),  // remark category code
                             text("bzmc")},  // category name
                            {QStringLiteral("bzbm")}};
    return t;
}

// Only the built-in marker is known of this table: the data initialisation deletes the rows
// that are not built in.
const TableDef& DepartmentTable()
{
    static const TableDef t{QStringLiteral("bmgl"),
                            {bit("partSys")},  // built in: kept by the data initialisation
                            {}};
    return t;
}
}  // namespace

// The rights UserQx was made with, frozen: migration 2 builds the table and the built-in Admin's
// row from these, whatever OPERATOR_RIGHTS holds today.
const TableDef& RightsTableOfVersion2()
{
    static const TableDef t = [] {
        // Usercode: the operator (Users.user_bh); then one flag per right, 1 = allowed.
        TableDef d{QStringLiteral("UserQx"), {key(text("Usercode"))}, {QStringLiteral("Usercode")}};
        for (const char* right : {"zjxf",  // issue tags and book lines
                "sfjz",  // checkout
                "hbsp",  // merge tags
                "cfsp",  // split tags
                "spgh",  // change a tag
                "sptd",  // return a tag
                "xfcx",  // consumption query
                "xgzd",  // undo a checkout (反结账)
                "bdsfd",  // reprint the receipt
                "bdqxd",  // reprint the shoe slip
                "sfqx",  // open the cash drawer
                "xmxscx",  // item sales report
                "fkfsmx",  // payment-method report
                "jzdcx",  // bill query
                "fwtccx",  // commission report
                "bmwh",  // departments
                "spsz",  // tag setup
                "xmflsz",  // item categories
                "xmsz",  // items
                "ygsz",  // staff
                "yhsz",  // operators
                "sydsz",  // stations
                "xtwh",  // system maintenance
                "fkfssz",  // payment methods
                "smsz",  // common remarks
                "dysz",  // print setup
                "zksz",  // discount schemes
                "fwqpz",  // server settings
                "xtcssz",  // system parameters
                "xtcsh",  // data initialisation
                "hy_fk",  // issue member cards
                "hy_xgsc",  // edit and delete members
                "hy_cz",  // top up a card
                "hy_hk",  // replace a card
                "hy_qx",  // withdraw from a card
                "hy_czd",  // top-up query
                "hy_hycx",  // member query
                "qt_rj",  // day close
                "czy_jb",  // shift handover
                "czy_JBls",  // handover history
                "qdxy",  // sign agreements
                "xgxy",  // edit agreements
                "scxy",  // delete agreements
                "gdfk",  // agreement payments
                "hyphtj",  // member spending ranking
                "spphtj",  // item ranking
                "xftdcx",  // refund query
                "yyzhtj",  // business summary
                "bjqy",  // this machine's area
                "bjsyd",  // this machine's station
                "kfjl",  // room history
                "xmfltj",  // category report
                "xftd",  // refund a line
                "xfsc",  // delete a line
                "jfmx",  // points report
                "jfcj",  // add or deduct points
                "kyeqc",  // card opening balance
                "kjfqc",  // card opening points
                "kjcqc",  // card opening uses
                "xfzs",  // give a line free
                "rztj"})  // system log report (not in the operator editor)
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

// Today's rights; each one's caption and group are in OPERATOR_RIGHTS (login/OperatorRights.h).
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
