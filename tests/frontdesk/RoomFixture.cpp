/*
 * Seeds the rooms, tags and billing schemes on top of the booking fixture's data and gives tests
 * short ways to build a request and read rows back. SetUp inserts items, then schemes, then the
 * room type and rooms, so the codes a row names are already there. The readers go through the same
 * fdm connection as the seeding. addBusySiteBasics is not part of SetUp and has to follow it, as
 * it updates a room seeded there.
 */
#include "RoomFixture.h"
#include <QSqlQuery>

void RoomTest::SetUp()
{
    BookingTest::SetUp();
    // A skip or fatal failure in the base returns only from the base, so without this check the
    // inserts would still run.
    if (IsSkipped() || HasFatalFailure()) return;
    const auto run = [this](const char* sql, const SqlParams& params) { fdm->Run(QString::fromUtf8(sql), params); };
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    for (const auto& [code, name, price] : {std::tuple{"JB01", "基本时", "60.00"}, std::tuple{"ZJ01", "中间时", "100.00"},
                                            std::tuple{"MD01", "买断", "200.00"}})
        run("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmlb, xmxsj, xmxs, xmUse) VALUES (?, ?, '', '次', 'MP', ?, 1, 0)",
            {s(code), s(name), Money::fromString(s(price)).toVariant()});
    struct Scheme { const char *code; int kind; const char *basic, *middle, *buyOut; int jb, zj, md, jbmd; };
    // An empty code leaves that stage without an item while its hours stay set: S4 has zj 6 but no
    // zj_bm.
    for (const Scheme& c : {Scheme{"K0", 0, "JB01", "", "MD01", 3, 0, 12, 0}, Scheme{"K0E", 0, "", "", "", 3, 0, 12, 0},
                            Scheme{"K1", 1, "JB01", "", "MD01", 3, 0, 12, 0}, Scheme{"K2", 2, "JB01", "", "", 3, 0, 12, 0},
                            Scheme{"S3", 3, "JB01", "ZJ01", "MD01", 3, 6, 12, 1},
                            Scheme{"S4", 4, "JB01", "", "MD01", 3, 6, 12, 0}})
        run("INSERT INTO Time_Fee (Time_code, FeeBZ, Jbbm, zj_bm, Mdbm, jbtime, zj_time, Mdtime, jbmd) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {s(c.code), c.kind, s(c.basic), s(c.middle), s(c.buyOut), c.jb, c.zj, c.md, c.jbmd});
    run("INSERT INTO BFLB (BFLb_id, BFLB_mc, BFLB_Jf) VALUES ('T1', ?, 'K0')", {s("标准间")});
    // The tuples give status before area, while the statement binds area first.
    for (const auto& [room, status, area] : {std::tuple{"101", 0, "01"}, std::tuple{"205", 5, "01"},
                                             std::tuple{"301", 1, "01"}, std::tuple{"401", 4, "01"},
                                             std::tuple{"501", 0, "02"}})
        run("INSERT INTO BFH (BF_bm, Bf_lx, BF_syd, BF_Status, BF_Fee, BF_Czy) VALUES (?, 'T1', ?, ?, 'K0', 'boss')",
            {s(room), s(area), status});
    // Deskzsp is the tag's own code, so each tag starts as a group of one.
    for (const char* tag : {"101", "205", "301"})
        run("INSERT INTO Sph (Deskcode, Deskkind, DeskDepart, Deskzsp, Deskstatus, Deskusing) VALUES (?, ?, '01', ?, 0, ?)",
            {s(tag), s("男宾手牌"), s(tag), s("空闲")});
}

RoomOpeningRequest RoomTest::request(const QStringList& rows, const QString& scheme)
{
    RoomOpeningRequest r;
    // "101:205" gives tag 101 and room 205; a plain "101" has no second section, so its room is
    // empty.
    for (const QString& row : rows) r.rows.append({row.section(u':', 0, 0), row.section(u':', 1, 1)});
    r.scheme = scheme;
    r.reminderMinutes = QStringLiteral("15");
    return r;
}

QSqlRecord RoomTest::roomRow(const QString& room) const
{
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM BFH WHERE BF_bm = ?"), {room});
    // An unknown room gives an empty record, whose BF_Status reads as 0 through toInt(), just like
    // a free room.
    return q.next() ? q.record() : QSqlRecord();
}

QSqlRecord RoomTest::stayOf(const QString& room) const
{
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM TBFXf WHERE BFbm = ?"), {room});
    return q.next() ? q.record() : QSqlRecord();
}

int RoomTest::count(const char* table) const
{
    // A table name cannot be a bound parameter, so it is pasted into the text; pass literals only.
    return fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
}

void RoomTest::addBusySiteBasics()
{
    fdm->Run(QStringLiteral("UPDATE BFH SET BF_Status = 0 WHERE BF_bm = '301'"));
    fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmlb, xmxsj, xmxs, xmUse) "
                            "VALUES ('YL03', ?, 'KS', ?, 'YL', ?, 1, 5)"),
             {QStringLiteral("矿泉水"), QStringLiteral("瓶"), Money::fromString(QStringLiteral("0.33")).toVariant()});
    fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, Status, hyfl, czje, Kcsje, Ktz, kjf, xfcs, DayUse, dqjf, xfze) "
                            "VALUES ('M001', 'M001', ?, 'KY', 'CZ', ?, ?, 0, 1, 0, 0, 0, 0)"),
             {QStringLiteral("张三"), Money::fromYuan(1000).toVariant(), Money::fromYuan(1000).toVariant()});
}
