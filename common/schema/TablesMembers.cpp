#include "schema/Columns.h"
#include "schema/Tables.h"
#include "data/Fdm.h"

using namespace col;

namespace {
const TableDef& MemberTable()
{
    static const TableDef t{QStringLiteral("hy"),
                            {text("CardNum"),
                             key(text("Id")),
                             text("KindCard"),
                             text("hybh"),
                             text("hyxm"),
                             text("hydh"),
                             text("hyxb"),
                             note("hydz"),
                             text("hysr"),
                             text("hydj"),
                             text("sfzh"),
                             text("Status"),
                             text("Statusms"),
                             dateTime("Created"),
                             dateTime("endCreated"),
                             text("hyfl"),
                             text("hyflms"),
                             text("hymm"),
                             text("hyjp", 255),
                             bit("czkyh"),
                             bit("kjf"),
                             dateTime("Brith"),
                             dateTime("Currdate"),
                             withDefault(quantity("dqjf"), QStringLiteral("0")),
                             withDefault(money("xfze"), QStringLiteral("0")),
                             withDefault(money("czje"), QStringLiteral("0")),
                             withDefault(integer("xfcs"), QStringLiteral("0")),
                             withDefault(text("jbbc"), QStringLiteral("'*'")),
                             bit("Ktz"),
                             withDefault(money("Kcsje"), QStringLiteral("0")),
                             withDefault(integer("cscs"), QStringLiteral("0")),
                             text("cxry"),
                             text("czy"),
                             withDefault(integer("DayUse"), QStringLiteral("0")),
                             dateTime("xfsj"),
                             dateTime("jbsj"),
                             dateTime("rjsj")},
                            {QStringLiteral("Id")}};
    return t;
}

const TableDef& TopUpTable()
{
    static const TableDef t{QStringLiteral("hycz"),
                            {key(text("Czdh")), text("CzHyId"), money("Czssje"), money("Czczje"), dateTime("CzCreated"),
                             text("CzUser"), note("CzRemark"), text("Czbm"), text("CZsyd"), dateTime("Czrjsj"),
                             dateTime("Czjbsj"), withDefault(text("Czjbbc"), QStringLiteral("'*'")),
                             withDefault(integer("czcs"), QStringLiteral("0")), text("Czfs")},
                            {QStringLiteral("Czdh")}};
    return t;
}

const TableDef& PointsTable()
{
    static const TableDef t{QStringLiteral("jfmx"),
                            {identity("id"), text("jfzdh"), text("Hyid"), quantity("zdjf"), text("Users"),
                             dateTime("jfsj"), text("jfsyd"), text("jfbm"), dateTime("jfrj"), dateTime("jfjb"),
                             withDefault(text("Jfjbbc"), QStringLiteral("'*'")), note("jfbz")},
                            {}};
    return t;
}

const TableDef& GradeTable()
{
    static const TableDef t{QStringLiteral("hydj"), {key(text("djbh")), text("djmc")}, {QStringLiteral("djbh")}};
    return t;
}

const TableDef& AgreementCustomerTable()
{
    static const TableDef t{QStringLiteral("Cus_Gz"),
                            {identity("Cusid"), key(text("CusCode")), text("Cusxm"), text("Cusfzr"), text("Custel"),
                             note("Cusdz"), text("Cushand"), text("Cuszt"), dateTime("Cusrq"), text("Cuscjr"),
                             text("CusPass"), note("Cusbz"), withDefault(money("cusje"), QStringLiteral("0")),
                             dateTime("Cusxg"), text("Cusxgr"), text("Cussafe")},
                            {}};
    return t;
}

const TableDef& AgreementLedgerTable()
{
    static const TableDef t{QStringLiteral("Cus_FKls"),
                            {text("FKlsCode"), text("FKlsxm"), text("FKlsfzr"), money("FKlsgdje"), text("FKlsfs"),
                             text("FKlslx"), dateTime("FKlssj"), withDefault(text("FKlsjbbc"), QStringLiteral("'*'")),
                             dateTime("FKlsjbsj"), dateTime("FKlsrj"), text("FKlsczy"), note("FKlsbz"),
                             text("FKlszdh"), money("FKlsssje"), identity("FKlsid")},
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
