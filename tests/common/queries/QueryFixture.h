/*
 * Lays down a small, exact set of rows around one business day D and reads query results back as
 * plain lists of strings. QueryRowsTest holds the tools, with D as the shared state that periods
 * and rows count from; QueryTest fills the tables in SetUp through Fill, which sets D before it
 * writes a row. Expected lists and totals in the tests rest on these rows, so a changed amount,
 * day or name here shifts results there.
 */
#pragma once
#include "support/DbFixture.h"
#include "support/SiteBuilder.h"
#include "queries/QuerySources.h"
#include <QDate>
#include <utility>

// Rows written column by column on a business day D.
class QueryRowsTest : public DbTest {
protected:
    using Row = SiteBuilder::ColumnList;

    static QDateTime At(const QDate& day, const char* time, int plusDays = 0)
    {
        return QDateTime(day.addDays(plusDays), QTime::fromString(QString::fromLatin1(time), QStringLiteral("hh:mm:ss")));
    }
    // Both ends belong to the day, down to the second: 00:00:00 to 23:59:59. D has to be set
    // first, as Fill does.
    QueryPeriod Day(int plusDays = 0) const { return {At(D, "00:00:00", plusDays), At(D, "23:59:59", plusDays)}; }

    void Insert(const char* table, const Row& row) { SiteBuilder(*fdm).Row(table, row); }

    // The values of one column over every row of the statement, in its order.
    QStringList Values(const QueryStatement& s, const char* column)
    {
        // Runs with the statement's own parameters and keeps the row order, so a comparison with a
        // list also checks the sorting.
        QSqlQuery q = fdm->Run(s.RowsSql(), s.params);
        QStringList values;
        while (q.next()) values << q.value(QString::fromLatin1(column)).toString().trimmed();
        return values;
    }

    QDate D;
};

// A small business day D of settled bills, their payments, lines and commissions, with rows
// one second either side of it, and open lines.
class QueryTest : public QueryRowsTest {
protected:
    void SetUp() override
    {
        QueryRowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // FixtureDay is virtual and is called here, not in a constructor, so that a subclass's day
        // is the one used.
        Fill(FixtureDay());
    }
    // A fixed date keeps the expected values independent of the day the tests run on.
    virtual QDate FixtureDay() { return QDate(2026, 3, 10); }

    // Writes one line ordered at 10:00 on D. The three day counts place its checkout, shift and
    // day-end relative to D; a negative count leaves that column out of the insert, as for an open
    // line.
    void Line(const char* table, const char* id, const char* bill, const char* tag, const char* mainTag, const char* category,
              const char* item, const char* pinyin, const char* quantity, const char* amount, int jzDays, int jbDays, int rjDays,
              const char* technician = "", const char* waiter = "", const char* user = "001", const char* voucher = "")
    {
        // left(4) counts characters, not bytes: 50%套餐 gets the code 50%套. Quantities and amounts
        // go from text through Quantity and Money, with no floating-point literal in between.
        Row row{{"Pkid", id}, {"JZdh", bill}, {"fth", tag}, {"xfhb", mainTag}, {"lbbm", category}, {"lbmc", category},
                {"xmbm", QString::fromUtf8(item).left(4)}, {"xmmc", QString::fromUtf8(item)}, {"jp", pinyin},
                {"xssl", Quantity::fromString(QString::fromLatin1(quantity)).toVariant()},
                {"xfje", Money::fromString(QString::fromLatin1(amount)).toVariant()}, {"xfsj", At(D, "10:00:00")},
                {"jsgh", technician}, {"fwygh", waiter}, {"Users", user}, {"sjdh", voucher}};
        if (jzDays >= 0) row.append({"jzsj", At(D, "12:00:00", jzDays)});
        if (jbDays >= 0) row.append({"jbsj", At(D, "12:00:00", jbDays)});
        if (rjDays >= 0) row.append({"rjxf", At(D, "12:00:00", rjDays)});
        Insert(table, row);
    }

    void Fill(const QDate& day)
    {
        D = day;
        // Bills: Z001 at the first second of D, Z002 at its last, Z000 and Z009 one second outside.
        const auto bill = [&](const char* no, const char* name, const char* pinyin, const char* tag, const char* related,
                              const char* amount, const QDateTime& settled, const char* user) {
            // The shift falls one day and the day-end two days after settling, so a query that
            // picks the wrong time column finds other bills. Z000, settled on the eve of D, thus
            // has its shift in the last second of D.
            Insert("Jzzd", {{"Zdh", no}, {"zdkhbh", "K-" + QString::fromLatin1(no)}, {"zdkhxm", QString::fromUtf8(name)},
                            {"zdxmjp", pinyin}, {"zdfth", tag}, {"lhsp", related},
                            {"xfje", Money::fromString(QString::fromLatin1(amount)).toVariant()},
                            {"ysje", Money::fromString(QString::fromLatin1(amount)).toVariant()},
                            {"jzsj", settled}, {"jbsj", settled.addDays(1)}, {"rjsj", settled.addDays(2)}, {"Users", user}});
        };
        bill("Z000", "前一秒", "QYM", "A1", "A1", "7.00", At(D, "23:59:59", -1), "001");
        bill("Z001", "O'Brien", "OB", "12", "12,13", "100.10", At(D, "00:00:00"), "001");
        bill("Z002", "张三", "ZS", "A5", "A5", "50.00", At(D, "23:59:59"), "002");
        bill("Z003", "50%折扣", "WSZK", "B7", "B7", "0.20", At(D, "12:00:00"), "001");
        bill("Z009", "后一秒", "HYM", "A9", "A9", "9.00", At(D, "00:00:00", 1), "001");

        // plusDays moves all three times together: the payment of Z009, at 1, is created on D+1,
        // has its shift on D+2 and its day-end on D+3.
        const auto pay = [&](const char* bill, const char* method, const char* amount, const char* customer, int plusDays) {
            Insert("Fkmx", {{"fkZdh", bill}, {"fkmc", QString::fromUtf8(method)},
                            {"fkje", Money::fromString(QString::fromLatin1(amount)).toVariant()},
                            {"Fkkhxm", QString::fromUtf8(customer)}, {"Created", At(D, "12:00:00", plusDays)},
                            {"jbsj", At(D, "13:00:00", plusDays + 1)}, {"fkrj", At(D, "14:00:00", plusDays + 2)},
                            {"Users", "001"}});
        };
        pay("Z001", "现金", "60.10", "O'Brien", 0);
        pay("Z001", "会员卡", "40.00", "O'Brien", 0);
        pay("Z002", "次卡", "50.00", "张三", 0);
        pay("Z003", "旧购物券", "0.20", "", 0);  // a method since deleted
        pay("Z009", "现金", "9.00", "", 1);

        // Categories below the built-in 服务项目 (XYLFWXM); each code ends with its parent's.
        Insert("xmlb", {{"kinid", "01XYLFWXM"}, {"kindname", "洗浴"}, {"Parent", "XYLFWXM"}, {"sign", 1}, {"leve", 1}});
        Insert("xmlb", {{"kinid", "0101XYLFWXM"}, {"kindname", "搓澡"}, {"Parent", "01XYLFWXM"}, {"sign", 1}, {"leve", 2}});
        // Lines of day D: the day each line's checkout, shift and day-end fall on tells the time types apart.
        Line("lbxf", "L1", "Z001", "12", "12", "01XYLFWXM", "50%套餐", "TC", "1", "50.05", 0, 0, 0, "J01", "", "001", "S-1");
        Line("lbxf", "L2", "Z001", "13", "12", "0101XYLFWXM", "500套餐", "TC", "2.5", "50.05", 1, 1, 1, "J02", "F01");
        Line("lbxf", "L3", "Z002", "A5", "120", "XYLKCXM", "搓澡巾", "CZJ", "3", "30.00", 0, 1, 1, "", "F01", "002");
        Line("lbxf", "L4", "Z002", "A6", "A6", "XYLKCXM", "O'Brien茶", "OBC", "1", "20.00", 0, 0, 1, "J01", "F01", "002");
        Line("TLbxf", "T1", "", "C1", "C1", "XYLKCXM", "可乐", "KL", "2", "10.00", -1, -1, -1);

        // The amounts below add up to 19.25: 5.50 + 4.50 + 8.00 for technicians and 1.25 for
        // service staff.
        const auto commission = [&](const char* bill, const char* staff, const char* kind, const char* item, const char* amount,
                                    const char* user) {
            Insert("Ygtcmx", {{"tczdh", bill}, {"tcgh", staff}, {"tczl", QString::fromUtf8(kind)},
                              {"tcxmmc", QString::fromUtf8(item)}, {"tcxmbm", "X1"}, {"tcxmjp", "TC"},
                              {"tcje", Money::fromString(QString::fromLatin1(amount)).toVariant()},
                              {"tcjzsj", At(D, "12:00:00")}, {"tcjbsj", At(D, "12:00:00", 1)}, {"tcrjsj", At(D, "12:00:00", 2)},
                              {"tcczy", user}});
        };
        commission("Z001", "J01", "技师", "50%套餐", "5.50", "001");
        commission("Z001", "J01", "技师", "50%套餐", "4.50", "001");  // same group: one row of 10.00
        commission("Z001", "J02", "技师", "500套餐", "8.00", "001");
        commission("Z002", "F01", "服务", "搓澡巾", "1.25", "002");

        // JS and FW are the position codes that StaffNumbers is asked for.
        Insert("ygzl", {{"yggh", "J01"}, {"ygzw", "JS"}});
        Insert("ygzl", {{"yggh", "J02"}, {"ygzw", "JS"}});
        Insert("ygzl", {{"yggh", "F01"}, {"ygzw", "FW"}});
        Insert("Users", {{"user_bh", "001"}});
        Insert("Users", {{"user_bh", "002"}});
    }
};
