#include "schema/Columns.h"
#include "schema/Tables.h"
#include "data/Fdm.h"

using namespace col;

namespace {
const TableDef& SettledBillTable()
{
    static const TableDef t{QStringLiteral("Jzzd"),
                            {key(text("Zdh")),  // bill number, yymmdd + 4 digits
                             text("zdkhbh"),  // member id; empty without a member
                             text("zdkhxm"),  // member name; "无" without a member
                             text("zdxmjp"),  // pinyin initials of the member name
                             text("zdfth"),  // tag checked out ("外卖窗口" for a take-out)
                             money("xfje"),  // consumption total
                             money("yhje"),  // discount given
                             money("zsje"),  // value of the gifts
                             money("mlje"),  // paid by count card (take-out: rounding rest cut off)
                             money("ysje"),  // receivable: total - discount - gifts - count card
                             money("ssje"),  // received: 0 at the checkout; take-out: the amount due
                             money("syje"),  // balance to pay: receivable - deposits
                             money("mdje"),  // amount waived; 0
                             money("lqje"),  // unused, 0
                             money("yjje"),  // open room deposits taken into the bill
                             money("djq"),  // unused, 0
                             note("jzbz"),  // checkout note; empty
                             dateTime("jzsj"),  // checkout time
                             text("jzd"),  // station that settled the bill
                             text("Users"),  // operator who settled it
                             text("ZKms"),  // discount scheme name; "无" without one
                             text("Sybm"),  // empty; take-out: the station
                             dateTime("jbsj"),  // handover time
                             text("jbbc"),  // handover number; "*" while open
                             text("zsp"),  // main tag of the settled group
                             text("lhsp"),  // the group's tags as "|A||B|"
                             dateTime("rjsj"),  // day-close time
                             dateTime("xgsj"),  // time of the last bill modification
                             text("xgms")},  // modification log, each entry ending "反结账;"
                            {QStringLiteral("Zdh")}};
    return t;
}

const TableDef& PaymentTable()
{
    static const TableDef t{QStringLiteral("Fkmx"),
                            {text("fkZdh"),  // bill number (Jzzd.Zdh)
                             text("fkcode"),  // payment-method code for the member card; else empty
                             text("fkmc"),  // method name: "现金", "挂账" or a Fkfs.Fkfsmc
                             money("fkje"),  // amount paid (the count-card row: uses)
                             text("Fkkhbh"),  // member id
                             text("Fkkhxm"),  // member name; "无" without a member
                             text("Fkxmjp"),  // pinyin initials of the member name
                             dateTime("Created"),  // payment time
                             text("Users"),  // operator
                             text("syd"),  // station
                             text("symxbm"),  // empty; take-out: the station
                             dateTime("jbsj"),  // handover time
                             text("jbbc"),  // handover number; "*" while open
                             text("gzCode"),  // on-account customer code (Cus_Gz.CusCode); "*" for none
                             text("gzxm"),  // on-account customer name
                             identity("Id"),  // row number, drawn by the database
                             dateTime("fkrj")},  // day-close time
                            {}};
    return t;
}

const TableDef& SettledTagTable()
{
    static const TableDef t{QStringLiteral("JzSph"),
                            {text("spzdh"),  // bill number
                             text("Deskcode"),  // tag number; this and the columns below copy Sph
                             text("DeskCard"),  // wristband id
                             text("Deskkind"),  // tag kind, e.g. "男宾手牌"
                             dateTime("Deskstart"),  // issue time
                             text("DeskJP"),  // pinyin of the tag number
                             text("DeskDepart"),  // area code
                             text("DeskPrint"),  // shoe-slip printer
                             text("Deskzsp"),  // main tag of the group
                             text("ktr"),  // issuing operator
                             note("Remark"),  // issue remark
                             text("blzt"),  // copied from Sph, not otherwise used
                             dateTime("spjzsj"),  // checkout time
                             withDefault(text("spjbbc"), QStringLiteral("'*'")),  // handover number; "*" while open
                             dateTime("spjbsj"),  // handover time
                             dateTime("sprjsj")},  // day-close time
                            {}};
    return t;
}

const TableDef& CommissionTable()
{
    static const TableDef t{QStringLiteral("Ygtcmx"),
                            {text("tczdh"),  // bill number
                             text("tcxmmc"),  // item name
                             text("tcxmbm"),  // item code
                             text("tcxmjp"),  // item pinyin initials
                             quantity("tcxmsl"),  // quantity of the line
                             money("tcxmdj"),  // charged unit price
                             money("tcje"),  // commission earned
                             text("tcgh"),  // staff number (ygzl.yggh)
                             text("tcxm"),  // staff name
                             text("tcygjp"),  // staff pinyin
                             text("tczl"),  // "技师" technician or "服务" service staff
                             dateTime("tcrjsj"),  // day-close time
                             dateTime("tcjzsj"),  // checkout time
                             dateTime("tcjbsj"),  // handover time
                             text("syd"),  // station
                             text("tcczy"),  // operator who booked the line
                             withDefault(text("Tcjbbc"), QStringLiteral("'*'"))},  // handover number; "*" while open
                            {}};
    return t;
}

const TableDef& StockTable()
{
    static const TableDef t{QStringLiteral("kcmx"),
                            {key(text("kcxmbm")),  // item code (Xfxm.Xmbm) of a stock-kept item
                             withDefault(quantity("kcxmsl"), QStringLiteral("0"))},  // quantity in stock
                            {QStringLiteral("kcxmbm")}};
    return t;
}
}  // namespace

QList<const TableDef*> CheckoutTableDefs()
{
    return {&SettledBillTable(), &PaymentTable(), &SettledTagTable(), &CommissionTable(), &StockTable()};
}

namespace {
// The settled copy of an open table's layout, or empty.
QString SettledCopyOf(const QString& table)
{
    if (table == ConsumptionLineTable().name) return QStringLiteral("lbxf");
    if (table == RoomStayTable().name) return QStringLiteral("BFXf");
    if (table == RoomDepositTable().name) return QStringLiteral("Jz_BFyfk");
    return QString();
}
}  // namespace

QStringList TablesOfLayout(const TableDef& table)
{
    const QString copy = SettledCopyOf(table.name);
    return copy.isEmpty() ? QStringList{table.name} : QStringList{table.name, copy};
}

void CreateCheckoutTables(TFdm& fdm)
{
    const QString lbxf = SettledCopyOf(ConsumptionLineTable().name);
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
    const TableDef settledStays = RenamedTable(RoomStayTable(), SettledCopyOf(RoomStayTable().name), {});
    CreateTable(fdm, settledStays);
    CreateStayIndexes(fdm, settledStays.name);
    CreateIndex(fdm, settledStays.name, {QStringLiteral("BFJz")});
    const TableDef settledDeposits = RenamedTable(RoomDepositTable(), SettledCopyOf(RoomDepositTable().name), {});
    CreateTable(fdm, settledDeposits);
    CreateDepositIndexes(fdm, settledDeposits.name);

    CreateTable(fdm, StockTable());
}
