/*
 * Creates the tables of a new database group by group and then fills in the rows the program
 * starts with. CreateAllTables is the entry point and ends with InsertBuiltinRows, which runs one
 * helper per subject; InsertBuiltinAdmin offers the administrator's rows on their own. The helpers
 * use plain INSERT statements and do not look for existing rows, so they are meant for tables that
 * do not hold these rows yet.
 */
#include "schema/Tables.h"
#include "data/Fdm.h"
#include "data/PasswordHash.h"

namespace {
// The literals hold Chinese text, so they are decoded as UTF-8; a Latin-1 conversion would garble
// them.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

void insertHeartbeats(TFdm& fdm)
{
    // The billing monitor is watched from the start: when it is not running, timed charges
    // are lost, so the cashier should see it. Nothing beats for the ordering terminal.
    for (const auto& [code, watched] : {std::pair{"JFZYJK", 1}, std::pair{"DCJJK", 0}})
        fdm.Run(QStringLiteral("INSERT INTO Time_HooK (HOOK_code, HOOK_Time, HOOK_JK) VALUES (?, %1, ?)")
                    .arg(fdm.Dialect().now()),
                {s(code), watched});
}

void insertAdmin(TFdm& fdm)
{
    fdm.Run(QStringLiteral("INSERT INTO Users (user_bh, user_mc, user_ztmc, user_pass) VALUES (?, ?, ?, ?)"),
            {s("Admin"), s("超级用户"), s("可用"), HashPassword(QString())});
    // The column names come from the table definition, so the statement names each of them without
    // a second list to maintain here.
    QStringList columns = RightsTableOfVersion2().columnNames();
    QStringList values{QStringLiteral("?")};
    // Starts at 1 because the placeholder already fills column 0, the user code. Four columns
    // would give the values ?,1,1,1, which grants every right.
    for (int i = 1; i < columns.size(); ++i) values << QStringLiteral("1");
    fdm.Run(QStringLiteral("INSERT INTO UserQx (%1) VALUES (%2)").arg(columns.join(u','), values.join(u',')),
            {s("Admin")});
}

void insertStationAndArea(TFdm& fdm)
{
    // The four bound values are the code, the name and the two paper columns; the remaining
    // columns get a literal 1.
    fdm.Run(QStringLiteral("INSERT INTO Syd (Sydbm, sydmc, sydmr, sy_fp, sy_jb, sy_rj, sy_csh, sy_bf, sy_Paper, "
                           "Sy_fs, KF_Paper, KF_fs) VALUES (?, ?, 1, 1, 1, 1, 1, 1, ?, 1, ?, 1)"),
            {s("0000"), s("默认收银点"), s("80"), s("80")});
    // The current time is an SQL expression that differs by database, so it is put into the text
    // through %1 and cannot be bound like the other values.
    fdm.Run(QStringLiteral("INSERT INTO Area (qybm, qymc, czy, czsj, dqzt, xtmr) VALUES (?, ?, ?, %1, ?, 1)")
                .arg(fdm.Dialect().now()),
            {s("0000"), s("默认区域"), s("Admin"), s("开")});
}

void insertPaymentMethods(TFdm& fdm)
{
    // Cash and on-account have buttons of their own at the checkout (xg keeps them off the
    // six ordinary ones); the member card and the count card have their own slots.
    struct Method { const char* code; const char* name; int xg, hyk, ck; };
    const Method methods[] = {
        {"00", "现金", 1, 0, 0},
        {"01", "挂账", 1, 0, 0},
        {"02", "会员卡", 0, 1, 0},
        {"03", "次卡", 0, 0, 1},
    };
    // Becomes fkfspl, counted in array order: 00 gets 1 and 03 gets 4. Moving an entry in the
    // array changes its number.
    int order = 1;
    for (const Method& m : methods)
        fdm.Run(QStringLiteral("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, Fkfsqy, Status, xg, hyk, ck, cjr, cjsj) "
                               "VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, %1)").arg(fdm.Dialect().now()),
                {s(m.code), s(m.name), order++, s("启用"), m.xg, m.hyk, m.ck, s("Admin")});
}

void insertCategoriesAndTitles(TFdm& fdm)
{
    struct Category { const char* code; const char* name; const char* terminal; };
    const Category categories[] = {
        {"XYL", "消费项目", "01"},
        {"XYLKCXM", "库存项目", "02"},
        {"XYLFWXM", "服务项目", "03"},
    };
    // The code is bound twice, to kinid and to SRemark, while Remark gets the null string between
    // them. The order of the bound values must follow the column list.
    for (const Category& c : categories)
        fdm.Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent, sign, Remark, leve, SRemark, DCJlb) "
                               "VALUES (?, ?, ?, 0, ?, 0, ?, ?)"),
                {s(c.code), s(c.name), s("XMFL"), QString(), s(c.code), s(c.terminal)});

    // Both rows hang under the parent ZWJB, at level 0.
    for (const auto& [code, name] : {std::pair{"JS", "技师"}, std::pair{"FW", "服务员"}})
        fdm.Run(QStringLiteral("INSERT INTO Zwjb (kinid, kindname, Parent, sign, leve) VALUES (?, ?, ?, 0, 0)"),
                {s(code), s(name), s("ZWJB")});
}

void insertRemarkCategories(TFdm& fdm)
{
    // The codes are stored as text, though they look like numbers.
    const std::pair<const char*, const char*> categories[] = {
        {"0", "发牌备注"}, {"1", "消费备注"}, {"2", "证件类型"}, {"3", "押金备注"},
        {"4", "退单原因"}, {"5", "退房原因"}, {"6", "换房原因"},
    };
    for (const auto& [code, name] : categories)
        fdm.Run(QStringLiteral("INSERT INTO Bzlb (bzbm, bzmc) VALUES (?, ?)"), {s(code), s(name)});
}

void insertParameters(TFdm& fdm)
{
    // The values the settings window shows for a missing row, so that the front desk and
    // the back office agree before the first save.
    fdm.Run(QStringLiteral("INSERT INTO xtcs (code, Bitvalue) VALUES (?, 1)"), {s("HYKH")});
    fdm.Run(QStringLiteral("INSERT INTO xtcs (code, Bitvalue) VALUES (?, 1)"), {s("KFHZ")});
    // Each parameter fills just the value columns it uses: a number goes to Intvalue, a flag to
    // Bitvalue and a text to Zmvalue or Zmvalue1. Columns left out of a statement take their table
    // default.
    fdm.Run(QStringLiteral("INSERT INTO xtcs (code, Intvalue, Bitvalue) VALUES (?, 10, 0)"), {s("HYJFBZ")});
    fdm.Run(QStringLiteral("INSERT INTO xtcs (code, Zmvalue, Zmvalue1) VALUES (?, ?, ?)"),
            {s("JZYSJE"), QString(), s("0.00")});
}
}  // namespace

// insertAdmin is local to this file, so this wrapper is how other code reaches it without the rest
// of the rows.
void InsertBuiltinAdmin(TFdm& fdm) { insertAdmin(fdm); }

void InsertBuiltinRows(TFdm& fdm)
{
    insertHeartbeats(fdm);
    insertAdmin(fdm);
    insertStationAndArea(fdm);
    insertPaymentMethods(fdm);
    insertCategoriesAndTitles(fdm);
    insertRemarkCategories(fdm);
    insertParameters(fdm);
}

void CreateAllTables(TFdm& fdm)
{
    // The tables of all groups must exist before InsertBuiltinRows, which writes to several of
    // them.
    CreateFrontdeskTables(fdm);
    CreateCheckoutTables(fdm);
    CreateRoomTables(fdm);
    CreateMonitorTables(fdm);
    CreateMemberTables(fdm);
    CreateMasterDataTables(fdm);
    CreatePricingTables(fdm);
    InsertBuiltinRows(fdm);
}
