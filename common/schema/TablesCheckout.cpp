#include "schema/Columns.h"
#include "schema/Tables.h"
#include "data/Fdm.h"

using namespace col;

namespace {
const TableDef& SettledBillTable()
{
    static const TableDef t{QStringLiteral("Jzzd"),
                            {key(text("Zdh")), text("zdkhbh"), text("zdkhxm"), text("zdxmjp"), text("zdfth"),
                             money("xfje"), money("yhje"), money("zsje"), money("mlje"), money("ysje"),
                             money("ssje"), money("syje"), money("mdje"), money("lqje"), money("yjje"),
                             money("djq"), note("jzbz"), dateTime("jzsj"), text("jzd"), text("Users"),
                             text("ZKms"), text("Sybm"), dateTime("jbsj"), text("jbbc"), text("zsp"),
                             text("lhsp"), dateTime("rjsj"), dateTime("xgsj"), text("xgms")},
                            {QStringLiteral("Zdh")}};
    return t;
}

const TableDef& PaymentTable()
{
    static const TableDef t{QStringLiteral("Fkmx"),
                            {text("fkZdh"), text("fkcode"), text("fkmc"), money("fkje"), text("Fkkhbh"),
                             text("Fkkhxm"), text("Fkxmjp"), dateTime("Created"), text("Users"), text("syd"),
                             text("symxbm"), dateTime("jbsj"), text("jbbc"), text("gzCode"), text("gzxm"),
                             identity("Id"), dateTime("fkrj")},
                            {}};
    return t;
}

const TableDef& SettledTagTable()
{
    static const TableDef t{QStringLiteral("JzSph"),
                            {text("spzdh"), text("Deskcode"), text("DeskCard"), text("Deskkind"),
                             dateTime("Deskstart"), text("DeskJP"), text("DeskDepart"), text("DeskPrint"),
                             text("Deskzsp"), text("ktr"), note("Remark"), text("blzt"), dateTime("spjzsj"),
                             withDefault(text("spjbbc"), QStringLiteral("'*'")), dateTime("spjbsj"),
                             dateTime("sprjsj")},
                            {}};
    return t;
}

const TableDef& CommissionTable()
{
    static const TableDef t{QStringLiteral("Ygtcmx"),
                            {text("tczdh"), text("tcxmmc"), text("tcxmbm"), text("tcxmjp"), quantity("tcxmsl"),
                             money("tcxmdj"), money("tcje"), text("tcgh"), text("tcxm"), text("tcygjp"),
                             text("tczl"), dateTime("tcrjsj"), dateTime("tcjzsj"), dateTime("tcjbsj"), text("syd"),
                             text("tcczy"), withDefault(text("Tcjbbc"), QStringLiteral("'*'"))},
                            {}};
    return t;
}

const TableDef& StockTable()
{
    static const TableDef t{QStringLiteral("kcmx"),
                            {key(text("kcxmbm")), withDefault(quantity("kcxmsl"), QStringLiteral("0"))},
                            {QStringLiteral("kcxmbm")}};
    return t;
}
}  // namespace

QList<const TableDef*> CheckoutTableDefs()
{
    return {&SettledBillTable(), &PaymentTable(), &SettledTagTable(), &CommissionTable(), &StockTable()};
}

void CreateCheckoutTables(TFdm& fdm)
{
    const QString lbxf = QStringLiteral("lbxf");
    CreateTable(fdm, ConsumptionLineTable(), lbxf);
    CreateLineIndexes(fdm, lbxf);
    CreateIndex(fdm, lbxf, {QStringLiteral("jzsj")});
    CreateIndex(fdm, lbxf, {QStringLiteral("khbh")});

    CreateTable(fdm, SettledBillTable());
    for (const char* c : {"jzsj", "jbbc", "zdfth", "zsp", "zdkhbh"})
        CreateIndex(fdm, QStringLiteral("Jzzd"), {QString::fromLatin1(c)});

    CreateTable(fdm, PaymentTable());
    for (const char* c : {"fkZdh", "jbbc", "Created", "Fkkhbh"})
        CreateIndex(fdm, QStringLiteral("Fkmx"), {QString::fromLatin1(c)});

    CreateTable(fdm, SettledTagTable());
    for (const char* c : {"spzdh", "spjbbc", "spjzsj"})
        CreateIndex(fdm, QStringLiteral("JzSph"), {QString::fromLatin1(c)});

    CreateTable(fdm, CommissionTable());
    for (const char* c : {"tczdh", "Tcjbbc", "tcjzsj"})
        CreateIndex(fdm, QStringLiteral("Ygtcmx"), {QString::fromLatin1(c)});

    // Settled copies: stay and deposit numbers are drawn again once the open row is gone,
    // so a number may recur here; rows are found by bill number instead.
    const TableDef settledStays = RenamedTable(RoomStayTable(), QStringLiteral("BFXf"), {});
    CreateTable(fdm, settledStays);
    CreateStayIndexes(fdm, settledStays.name);
    CreateIndex(fdm, settledStays.name, {QStringLiteral("BFJz")});
    const TableDef settledDeposits = RenamedTable(RoomDepositTable(), QStringLiteral("Jz_BFyfk"), {});
    CreateTable(fdm, settledDeposits);
    CreateDepositIndexes(fdm, settledDeposits.name);

    CreateTable(fdm, StockTable());
}
