/*
 * Gives the member tests short helpers to write cards and grades into the database and to read
 * members and top-ups back. A test fills in a Card, addCard turns its text into column values for
 * table hy, and the readers fetch the row again by id after the code under test has run. All of it
 * goes through the fixture's fdm connection.
 */
#pragma once
#include "data/Fdm.h"
#include "support/DbFixture.h"
#include <QSqlRecord>

// Members on a fresh database: each test adds the cards and grades it needs.
class MemberTest : public DbTest {
protected:
    // Tests name only the fields that matter to them with designated initializers, which must keep
    // the order of declaration.
    struct Card {
        const char* id;
        const char* number;
        const char* status = "KY";
        const char* kind = "CZ";  // CZ, ZK or YZ
        const char* balance = "0.00";
        const char* grade = "0001";
        int uses = 0;
        const char* points = "0";
        const char* name = "张三";
        const char* phone = "";
        const char* self = "";  // CardNum
    };

    static QString u8(const char* text) { return QString::fromUtf8(text); }
    static Money yuan(const char* text) { return Money::fromString(u8(text)); }
    QString today() { return fdm->ServerNow().toString(QStringLiteral("yyMMdd")); }

    // The code doubles as the grade's name, so a joined zkfsmc reads "0001" for grade 0001.
    void addGrade(const char* code, const char* ratio) const
    {
        fdm->Run(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb) VALUES (?, ?, ?, 'VIP')"),
                 {u8(code), u8(code), u8(ratio)});
    }
    void addCard(const Card& c) const
    {
        const QString kind = u8(c.kind);
        // Any kind other than CZ and ZK gets the bath card text.
        const QString kindText = kind == u"CZ" ? u8("储值卡") : kind == u"ZK" ? u8("折扣卡") : u8("浴资卡");
        fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hyxb, hydh, Status, hyfl, hyflms, hydj, czje, "
                                "xfcs, dqjf, kjf, Ktz, DayUse, xfze) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 0)"),
                 {u8(c.id), u8(c.number), u8(c.self), u8(c.name), u8("男"), u8(c.phone), u8(c.status), kind, kindText,
                  u8(c.grade), yuan(c.balance).toVariant(), c.uses, Quantity::fromString(u8(c.points)).toVariant()});
    }
    // A missing member gives an empty record, so contains("Id") is false and uses() reads 0. Check
    // that the row exists where that difference matters.
    QSqlRecord member(const char* id) const
    {
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM hy WHERE Id = ?"), {u8(id)});
        return q.next() ? q.record() : QSqlRecord();
    }
    Money balance(const char* id) const { return Money::fromVariant(member(id).value(QStringLiteral("czje"))); }
    int uses(const char* id) const { return member(id).value(QStringLiteral("xfcs")).toInt(); }
    Quantity points(const char* id) const { return Quantity::fromVariant(member(id).value(QStringLiteral("dqjf"))); }
    // The table name is put into the text because a placeholder can only stand for a value.
    int count(const QString& table) const
    {
        return fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }
    QSqlRecord topUpRow(const QString& number) const
    {
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM hycz WHERE Czdh = ?"), {number});
        return q.next() ? q.record() : QSqlRecord();
    }
};
