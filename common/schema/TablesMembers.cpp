#include "schema/Columns.h"
#include "schema/Tables.h"
#include "data/Fdm.h"

using namespace col;

namespace {
const TableDef& MemberTable()
{
    static const TableDef t{QStringLiteral("hy"),
                            {text("CardNum"),  // the card's own (chip) number
                             key(text("Id")),  // member id, yymmdd + 4 digits
                             text("KindCard"),  // identity document kind
                             text("hybh"),  // card number; "NOCARD" marks a pseudo member
                             text("hyxm"),  // name
                             text("hydh"),  // telephone
                             text("hyxb"),  // sex: "男" or "女"
                             note("hydz"),  // address
                             text("hysr"),  // birth date as "yyyy-mm-dd", or empty
                             text("hydj"),  // VIP level (zkfs.zkfsbm)
                             text("sfzh"),  // identity document number
                             text("Status"),  // "KY" usable, "JY" void, "GS" reported lost
                             text("Statusms"),  // caption of the status
                             dateTime("Created"),  // issue time
                             dateTime("endCreated"),  // valid until
                             text("hyfl"),  // card kind: "CZ" stored value, "ZK" discount, "YZ" bath fee
                             text("hyflms"),  // caption of the card kind
                             text("hymm"),  // card password, salted hash; empty = none asked
                             text("hyjp", 255),  // pinyin initials of the name
                             bit("czkyh"),  // a stored-value card also gets the level's discount
                             bit("kjf"),  // earns points
                             dateTime("Brith"),  // birthday in the year of issue or edit
                             dateTime("Currdate"),  // lunar date of issue or edit
                             withDefault(quantity("dqjf"), QStringLiteral("0")),  // current points
                             withDefault(money("xfze"), QStringLiteral("0")),  // total spent
                             withDefault(money("czje"), QStringLiteral("0")),  // stored-value balance
                             withDefault(integer("xfcs"), QStringLiteral("0")),  // count-card uses left
                             withDefault(text("jbbc"), QStringLiteral("'*'")),  // handover number; "*" while open
                             bit("Ktz"),  // overdraft allowed
                             withDefault(money("Kcsje"), QStringLiteral("0")),  // opening balance
                             withDefault(integer("cscs"), QStringLiteral("0")),  // opening count-card uses
                             text("cxry"),  // sales person (ygzl.yggh)
                             text("czy"),  // issuing operator
                             withDefault(integer("DayUse"), QStringLiteral("0")),  // count-card uses today
                             dateTime("xfsj"),  // last use
                             dateTime("jbsj"),  // handover time
                             dateTime("rjsj")},  // day-close time
                            {QStringLiteral("Id")}};
    return t;
}

const TableDef& TopUpTable()
{
    static const TableDef t{QStringLiteral("hycz"),
                            {key(text("Czdh")),  // top-up "CZ"+yymmdd+4 digits, or withdrawal yymmdd+4 digits
                             text("CzHyId"),  // member id (hy.Id)
                             money("Czssje"),  // amount received; negative for a withdrawal
                             money("Czczje"),  // amount credited to the card; negative for a withdrawal
                             dateTime("CzCreated"),  // time of the top-up (server)
                             text("CzUser"),  // operator
                             note("CzRemark"),  // "*", or "发卡充值" for the top-up at issue
                             text("Czbm"),  // introducing staff number; "*" at issue
                             text("CZsyd"),  // station
                             dateTime("Czrjsj"),  // day-close time
                             dateTime("Czjbsj"),  // handover time
                             withDefault(text("Czjbbc"), QStringLiteral("'*'")),  // handover number; "*" while open
                             withDefault(integer("czcs"), QStringLiteral("0")),  // count-card uses added
                             text("Czfs")},  // payment method name (Fkfs.Fkfsmc)
                            {QStringLiteral("Czdh")}};
    return t;
}

const TableDef& PointsTable()
{
    static const TableDef t{QStringLiteral("jfmx"),
                            {identity("id"),  // row number
                             text("jfzdh"),  // "CJ"+yymmdd+4 digits, or the bill number for checkout points
                             text("Hyid"),  // member id (hy.Id)
                             quantity("zdjf"),  // points, signed
                             text("Users"),  // operator
                             dateTime("jfsj"),  // time of the entry
                             text("jfsyd"),  // station
                             text("jfbm"),  // kind: "发卡积分", "结账积分" or "冲减积分"
                             dateTime("jfrj"),  // day-close time
                             dateTime("jfjb"),  // handover time
                             withDefault(text("Jfjbbc"), QStringLiteral("'*'")),  // handover number; "*", never stamped
                             note("jfbz")},  // remark of a manual adjustment
                            {}};
    return t;
}

const TableDef& GradeTable()
{
    static const TableDef t{QStringLiteral("hydj"),
                            {key(text("djbh")),  // grade code
                             text("djmc")},  // grade name
                            {QStringLiteral("djbh")}};
    return t;
}

const TableDef& AgreementCustomerTable()
{
    static const TableDef t{QStringLiteral("Cus_Gz"),
                            {identity("Cusid"),  // row number
                             key(text("CusCode")),  // agreement code, "XY" + yymm + serial
                             text("Cusxm"),  // customer name
                             text("Cusfzr"),  // person in charge
                             text("Custel"),  // landline
                             note("Cusdz"),  // address
                             text("Cushand"),  // mobile phone
                             text("Cuszt"),  // "有效" in force or "中止" suspended
                             dateTime("Cusrq"),  // time of signing
                             text("Cuscjr"),  // operator who signed it
                             text("CusPass"),  // verification code at charging, salted hash; empty = none
                             note("Cusbz"),  // remark
                             withDefault(money("cusje"), QStringLiteral("0")),  // amount owed
                             dateTime("Cusxg"),  // last edit
                             text("Cusxgr"),  // last editor
                             text("Cussafe")},  // shown in the list; nothing writes it
                            {}};
    return t;
}

const TableDef& AgreementLedgerTable()
{
    static const TableDef t{QStringLiteral("Cus_FKls"),
                            {text("FKlsCode"),  // customer code (Cus_Gz.CusCode); "*" when none was chosen
                             text("FKlsxm"),  // customer name
                             text("FKlsfzr"),  // "*"
                             money("FKlsgdje"),  // charge: the amount; payment: minus the amount settled
                             text("FKlsfs"),  // "挂单" charge or "付款" payment
                             text("FKlslx"),  // "挂单" charge or "付款" payment
                             dateTime("FKlssj"),  // time of the entry
                             withDefault(text("FKlsjbbc"), QStringLiteral("'*'")),  // handover number; "*" while open
                             dateTime("FKlsjbsj"),  // handover time
                             dateTime("FKlsrj"),  // day-close time
                             text("FKlsczy"),  // operator
                             note("FKlsbz"),  // remark; "*" on charges
                             text("FKlszdh"),  // bill number (charge) or "FK"+yymmdd+4 digits (payment)
                             money("FKlsssje"),  // payment: minus the cash received; charge: NULL
                             identity("FKlsid")},  // row number, the ledger's order within one time
                            {}};
    return t;
}
}  // namespace

QList<const TableDef*> MemberTableDefs()
{
    return {&MemberTable(), &TopUpTable(), &PointsTable(), &GradeTable(), &AgreementCustomerTable(), &AgreementLedgerTable()};
}

void CreateMemberTables(TFdm& fdm)
{
    CreateTable(fdm, MemberTable());
    CreateIndex(fdm, QStringLiteral("hy"), {QStringLiteral("hybh")});
    CreateIndex(fdm, QStringLiteral("hy"), {QStringLiteral("CardNum")});
    CreateIndex(fdm, QStringLiteral("hy"), {QStringLiteral("hydj")});
    CreateTable(fdm, TopUpTable());
    CreateIndex(fdm, QStringLiteral("hycz"), {QStringLiteral("CzHyId")});
    CreateIndex(fdm, QStringLiteral("hycz"), {QStringLiteral("CzCreated")});
    CreateIndex(fdm, QStringLiteral("hycz"), {QStringLiteral("Czjbbc")});
    CreateTable(fdm, PointsTable());
    CreateIndex(fdm, QStringLiteral("jfmx"), {QStringLiteral("Hyid")});
    CreateIndex(fdm, QStringLiteral("jfmx"), {QStringLiteral("jfzdh")});
    CreateTable(fdm, GradeTable());
    CreateTable(fdm, AgreementCustomerTable());
    CreateIndex(fdm, QStringLiteral("Cus_Gz"), {QStringLiteral("CusCode")}, true);
    CreateTable(fdm, AgreementLedgerTable());
    CreateIndex(fdm, QStringLiteral("Cus_FKls"), {QStringLiteral("FKlsCode")});
    CreateIndex(fdm, QStringLiteral("Cus_FKls"), {QStringLiteral("FKlssj")});
}
