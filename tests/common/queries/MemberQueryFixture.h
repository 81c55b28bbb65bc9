/*
 * Gives the member query tests a fixed set of rows whose results can be worked out by hand. SetUp
 * hands one date to Fill, which stores it and derives the rows' times from it through small insert
 * helpers. The rows refer to each other by plain text keys such as M1 and B1, and several sit on
 * the edges of the day: its first and last second and the moments next to it. Changing a row or an
 * amount changes the results the tests expect.
 */
#pragma once
#include "QueryFixture.h"
#include "queries/MemberQuerySources.h"

// Three members on a business day D: their top-ups (one at card issue, a withdrawal without
// shift and day-end times), bills (one under a former name, one outside D, one without a
// member), lines, payments and points, each time type one day after the one before.
class MemberQueryTest : public QueryRowsTest {
protected:
    void SetUp() override
    {
        QueryRowsTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so this
        // one has to ask before inserting.
        if (IsSkipped() || HasFatalFailure()) return;
        Fill(FixtureDay());
    }
    // SetUp calls this after construction, so a derived fixture can move the whole set of rows to
    // another date.
    virtual QDate FixtureDay() { return QDate(2026, 3, 10); }

    static QVariant yuan(const char* amount) { return Money::fromString(QString::fromLatin1(amount)).toVariant(); }

    void Fill(const QDate& day)
    {
        // Stored first, because the At(D, ...) calls below build on it.
        D = day;
        const auto member = [&](const char* id, const char* number, const char* self, const char* name, const char* pinyin,
                                const char* phone) {
            Insert("hy", {{"Id", id}, {"hybh", number}, {"CardNum", self}, {"hyxm", QString::fromUtf8(name)},
                          {"hyjp", pinyin}, {"hydh", phone}, {"Status", "KY"}, {"hyfl", "CZ"}});
        };
        // Numbers, names, pinyin and phones differ, so a keyword can single out one member; C_303
        // holds a _ to show whether a keyword is taken literally.
        member("M1", "8001", "A-101", "李明", "LM", "13900001111");
        member("M2", "8002", "B-202", "王五", "WW", "13700002222");
        member("M3", "9003", "C_303", "赵六", "ZL", "13500003333");

        // Top-ups: the shift and day-end times fall one and two days after the top-up.
        const auto topUp = [&](const char* no, const char* memberId, const char* remark, const char* paid, const char* credited,
                               const QDateTime& at, bool stamped, const char* user, const char* staff, const char* method) {
            Row row{{"Czdh", no}, {"CzHyId", memberId}, {"CzRemark", QString::fromUtf8(remark)}, {"Czssje", yuan(paid)},
                    {"Czczje", yuan(credited)}, {"CzCreated", at}, {"CzUser", user}, {"Czbm", staff},
                    {"Czfs", QString::fromUtf8(method)}};
            // An unstamped row leaves out both columns, and so is not found by shift or day-end
            // time.
            if (stamped) row << std::pair<const char*, QVariant>{"Czjbsj", at.addDays(1)}
                             << std::pair<const char*, QVariant>{"Czrjsj", at.addDays(2)};
            Insert("hycz", row);
        };
        // One second before D; CZ1 and CZ3 sit on its first and last second.
        topUp("CZ0", "M1", "*", "5.00", "5.00", At(D, "23:59:59", -1), true, "001", "F01", "现金");
        topUp("CZ1", "M1", "发卡充值", "100.00", "120.00", At(D, "00:00:00"), true, "001", "F01", "现金");
        topUp("CZ2", "M1", "*", "50.00", "50.00", At(D, "10:00:00"), true, "002", "F02", "微信");
        topUp("260310", "M2", "*", "-30.00", "-30.00", At(D, "11:00:00"), false, "001", "", "");  // a withdrawal
        topUp("CZ3", "M2", "*", "20.00", "20.00", At(D, "23:59:59"), true, "001", "", "会员卡");
        for (const auto& [name, flag] : QList<std::pair<const char*, const char*>>{
                 {"微信", ""}, {"购物券", "yhq"}, {"优惠", "yhfs"}}) {  // beside the built-in 现金, 挂账, 会员卡, 次卡
            // The number goes up here, between its two uses: the first method gets code F10 and
            // fkfspl 11, the last F12 and 13.
            const QString code = QStringLiteral("F%1").arg(fkfspl++);
            // A column name cannot be a bound parameter, so the flag's name goes into the SQL
            // text; code, name and number stay bound.
            if (*flag)
                fdm->Run(QStringLiteral("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, %1) VALUES (?, ?, ?, 1)").arg(QString::fromLatin1(flag)),
                         {code, QString::fromUtf8(name), fkfspl});
            else
                Insert("Fkfs", {{"FKbm", code}, {"Fkfsmc", QString::fromUtf8(name)}, {"fkfspl", fkfspl}});
        }

        // Bills: settled on D (B3 the day before), shift a day and day-end two days later.
        const auto bill = [&](const char* no, const char* memberId, const char* name, const char* pinyin, const char* spent,
                              const char* discount, const char* due, const char* rounding, const QDateTime& at) {
            Insert("Jzzd", {{"Zdh", no}, {"zdkhbh", memberId}, {"zdkhxm", QString::fromUtf8(name)}, {"zdxmjp", pinyin},
                            {"xfje", yuan(spent)}, {"yhje", yuan(discount)}, {"ysje", yuan(due)}, {"zsje", yuan("0")},
                            {"mdje", yuan("0")}, {"mlje", yuan(rounding)}, {"jzsj", at}, {"jbsj", at.addDays(1)},
                            {"rjsj", at.addDays(2)}});
        };
        // The due amount is what is left after discount and rounding: 100.00 - 10.00 - 0.50 =
        // 89.50.
        bill("B1", "M1", "李明", "LM", "100.00", "10.00", "89.50", "0.50", At(D, "10:00:00"));
        bill("B2", "M1", "李小明", "LXM", "50.00", "0", "50.00", "0", At(D, "11:00:00"));  // the name before a rename
        bill("B3", "M1", "李明", "LM", "30.00", "0", "30.00", "0", At(D, "12:00:00", -1));
        bill("B4", "", "无", "W", "999.00", "0", "999.00", "0", At(D, "12:00:00"));
        bill("B5", "M2", "王五", "WW", "20.00", "0", "20.00", "0", At(D, "13:00:00"));
        bill("B6", "M1", "李明", "LM", "7.00", "0", "7.00", "0", At(D, "23:59:59"));

        const auto line = [&](const char* id, const char* bill, const char* memberId, const char* amount) {
            // The line's own time is 09:00 on D whatever its bill, also for B3, so a query that
            // went by it would wrongly take L3.
            Insert("lbxf", {{"Pkid", id}, {"JZdh", bill}, {"khbh", memberId}, {"fth", "A1"}, {"xmmc", "搓澡"},
                            {"xfje", yuan(amount)}, {"xssl", Quantity::fromInt(1).toVariant()}, {"xfsj", At(D, "09:00:00")}});
        };
        line("L1", "B1", "M1", "100.00");
        line("L2", "B2", "M1", "50.00");
        line("L3", "B3", "M1", "30.00");  // a bill outside the period
        line("L4", "B4", "M1", "999.00");  // a bill without a member
        line("L5", "B5", "M2", "20.00");
        line("L6", "B6", "M1", "7.00");

        const auto pay = [&](const char* bill, const char* method, const char* amount, const char* memberId,
                             const QDateTime& at) {
            Insert("Fkmx", {{"fkZdh", bill}, {"fkmc", QString::fromUtf8(method)}, {"fkje", yuan(amount)},
                            {"Fkkhbh", memberId}, {"Created", at}, {"jbsj", at.addDays(1)}, {"fkrj", at.addDays(2)},
                            {"Users", "001"}});
        };
        // 59.50 in cash and 30.00 by card settle B1's 89.50; the one second between them gives the
        // two payments an order.
        pay("B1", "现金", "59.50", "M1", At(D, "10:00:00"));
        pay("B1", "会员卡", "30.00", "M1", At(D, "10:00:01"));
        pay("B3", "现金", "30.00", "M1", At(D, "12:00:00", -1));
        pay("B5", "现金", "20.00", "M2", At(D, "13:00:00"));

        const auto points = [&](const char* no, const char* memberId, const char* kind, const char* amount,
                                const QDateTime& at) {
            Insert("jfmx", {{"jfzdh", no}, {"Hyid", memberId}, {"jfbm", QString::fromUtf8(kind)},
                            {"zdjf", Quantity::fromString(QString::fromLatin1(amount)).toVariant()}, {"Users", "001"},
                            {"jfsj", at}, {"jfjb", at.addDays(1)}, {"jfrj", at.addDays(2)}});
        };
        points("J0", "M1", "结账积分", "4", At(D, "23:59:59", -1));
        points("J1", "M1", "发卡积分", "10", At(D, "00:00:00"));
        points("J2", "M1", "结账积分", "9", At(D, "10:00:00"));
        points("J3", "M1", "冲减积分", "-5", At(D, "11:00:00"));
        points("J4", "M2", "冲减积分", "3", At(D, "12:00:00"));
        // Zero has no sign, so this row tests both halves of the 冲减积分 kind.
        points("J5", "M2", "冲减积分", "0", At(D, "13:00:00"));
        points("J6", "M3", "结账积分", "2.5", At(D, "23:59:59"));
        points("J7", "M3", "结账积分", "1", At(D, "00:00:00", 1));

        // F01 has a ygzw and F02 none; the staff list is expected to hold both.
        Insert("ygzl", {{"yggh", "F01"}, {"ygzw", "FW"}});
        Insert("ygzl", {{"yggh", "F02"}});
        Insert("Users", {{"user_bh", "001"}});
        Insert("Users", {{"user_bh", "002"}});
    }

private:
    // Next number for an added payment method; it stands at 13 after Fill.
    int fkfspl = 10;
};
