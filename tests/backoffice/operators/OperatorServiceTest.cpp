/*
 * Drives OperatorService directly, without windows, and reads the result back from the tables
 * Users, UserQx and ZKQx, which hold the operator, his rights and his discount grants. Tests save
 * an operator first, since grants and edits need one, and add schemes before asking which are
 * offered. Where it matters the outcome is also checked through LoginService, so that what was
 * saved is what a login would see. Refusals and failures are judged by their message and by the
 * tables staying as they were.
 */
#include "../SettingsFixture.h"
#include "login/LoginService.h"
#include "operators/OperatorService.h"
#include "support/Operators.h"

namespace {

class OperatorServiceTest : public SettingsTest {
protected:
    // The name is the same for every record, and rights not listed stay off. Flag's result is
    // written through at once, so a right must be given by its exact column name.
    OperatorRecord Operator(const QString& code, const QStringList& rights)
    {
        OperatorRecord record{code, QStringLiteral("张三"), {}, {}};
        for (const QString& right : rights) *record.Rights.Flag(right) = true;
        return record;
    }
    // Dates count from the database server's day, not the test machine's. For example 0 begins
    // today, 1 begins tomorrow, and -60 with -30 gives a scheme that ended a month ago.
    void AddScheme(const QString& code, const QString& kind, int usable, int beginsInDays, int endsInDays = 30)
    {
        const QDateTime today = fdm->ServerNow(QStringLiteral("yyyy-MM-dd"));
        fdm->Run(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, djLb, jzxz, zkBeg, zkend) VALUES (?, ?, ?, ?, ?, ?)"),
                 {code, QStringLiteral("方案") + code, kind, usable, today.addDays(beginsInDays),
                  today.addDays(endsInDays)});
    }
    QStringList GrantCodes(OperatorService& service, const QString& code)
    {
        QStringList codes;
        for (const GrantedScheme& g : service.Grants(code)) codes << g.Code;
        return codes;
    }
};
DB_TEST_SUITE(OperatorServiceTest);

TEST_P(OperatorServiceTest, EachRightOfTheEditorComesBackOnItsOwn)
{
    OperatorService service(*fdm, who);
    ASSERT_TRUE(service.Save(Operator(QStringLiteral("0001"), {}), true));
    EXPECT_EQ(OperatorRights::EditorColumns().size(), OperatorRights::Columns().size() - 1);  // all but the report right
    // The same operator is saved again for every right, so a right left over from the round before
    // would show up here. Comparing all columns also catches a right stored under its neighbour's
    // name: one column would be missing and another set.
    for (const QString& right : OperatorRights::EditorColumns()) {
        SCOPED_TRACE(right.toStdString());
        ASSERT_TRUE(service.Save(Operator(QStringLiteral("0001"), {right}), false));
        const OperatorRecord read = service.Operator(QStringLiteral("0001"));
        for (const QString& column : OperatorRights::Columns())
            EXPECT_EQ(read.Rights.Has(column), column == right) << column.toStdString();
    }
    ASSERT_TRUE(service.Save(Operator(QStringLiteral("0001"), OperatorRights::EditorColumns()), false));
    const OperatorRecord all = service.Operator(QStringLiteral("0001"));
    for (const QString& column : OperatorRights::EditorColumns()) EXPECT_TRUE(all.Rights.Has(column));
    EXPECT_FALSE(all.Rights.rztj);
}

TEST_P(OperatorServiceTest, NewOperatorIsUsableWithoutPasswordAndSavesReEnable)
{
    OperatorService service(*fdm, who);
    // The code is given with blanks around it, yet the queries below find it as 0001, so the save
    // must trim it.
    ASSERT_TRUE(service.Save(Operator(QStringLiteral(" 0001 "), {QStringLiteral("yhsz"), QStringLiteral("zjxf")}), true));
    // Rows joins the columns with a bar. The text ends in one because the password column, the
    // last, is empty.
    EXPECT_EQ(Rows(QStringLiteral("SELECT user_bh, user_mc, user_ztmc, user_pass FROM Users WHERE user_bh = ?"),
                   {QStringLiteral("0001")}),
              QStringList{QStringLiteral("0001|张三|可用|")});
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM UserQx WHERE Usercode = ?"), {QStringLiteral("0001")}), 1);
    LoginService login(*fdm);
    EXPECT_EQ(login.CheckOperator(QStringLiteral("0001"), QString()), OperatorCheck::Ok);
    // Having no password means that just the empty one is accepted; it does not let any password
    // through.
    EXPECT_EQ(login.CheckOperator(QStringLiteral("0001"), QStringLiteral("x")), OperatorCheck::WrongPassword);

    // A password set meanwhile survives a save; a stopped operator is usable again.
    fdm->Run(QStringLiteral("UPDATE Users SET user_ztmc = ?, user_pass = ? WHERE user_bh = ?"),
             {QStringLiteral("停用"), HashPassword(QStringLiteral("pw")), QStringLiteral("0001")});
    // This save names yhsz alone, so zjxf from the first save must be gone afterwards: a save
    // replaces the rights and does not add to them.
    ASSERT_TRUE(service.Save(Operator(QStringLiteral("0001"), {QStringLiteral("yhsz")}), false));
    EXPECT_EQ(login.CheckOperator(QStringLiteral("0001"), QStringLiteral("pw")), OperatorCheck::Ok);
    LoginState state;
    ASSERT_TRUE(login.LoadOperatorRights(QStringLiteral("0001"), state));
    EXPECT_TRUE(state.OperatorRights.yhsz);
    EXPECT_FALSE(state.OperatorRights.zjxf);
}

TEST_P(OperatorServiceTest, TheReportRightSurvivesAnEdit)
{
    OperatorService service(*fdm, who);
    ASSERT_TRUE(service.Save(Operator(QStringLiteral("0001"), {}), true));
    // Count returns the number the query selects. Here that is the value of the flag, not a number
    // of rows.
    EXPECT_EQ(Count(QStringLiteral("SELECT rztj FROM UserQx WHERE Usercode = ?"), {QStringLiteral("0001")}), 0);
    // The editor has no box for rztj, so the right is set in the table itself. A save writes the
    // rights row anew and must carry this value over.
    fdm->Run(QStringLiteral("UPDATE UserQx SET rztj = 1 WHERE Usercode = ?"), {QStringLiteral("0001")});
    ASSERT_TRUE(service.Save(Operator(QStringLiteral("0001"), {QStringLiteral("sfjz")}), false));
    EXPECT_TRUE(service.Operator(QStringLiteral("0001")).Rights.rztj);
}

TEST_P(OperatorServiceTest, RefusalsChangeNothing)
{
    OperatorService service(*fdm, who);
    ASSERT_TRUE(service.Save(Operator(QStringLiteral("0001"), {}), true));
    const QStringList before = Rows(QStringLiteral("SELECT user_bh, user_mc FROM Users ORDER BY user_bh"));
    LoginState nobody;
    // This login has a code but no rights, so the service must refuse on the missing right even
    // though operator 0001 exists.
    nobody.OperatorCode = QStringLiteral("0009");
    OperatorService withoutRight(*fdm, nobody);
    struct Case {
        const char* what;
        SettingsResult result;
        QString message;
    };
    // The calls run while this list is being built, one after the other, so every attempt has been
    // made before the first check.
    const QList<Case> cases{
        {"empty code", service.Save(Operator(QStringLiteral("  "), {}), true), QStringLiteral("操作员工号不能为空！")},
        {"duplicate", service.Save(Operator(QStringLiteral("0001"), {}), true), QStringLiteral("该工号已经存在！")},
        {"edit Admin", service.Save(Operator(QStringLiteral("Admin"), {}), false), QStringLiteral("系统默认不能进行修改！")},
        {"delete Admin", service.Delete(QStringLiteral("Admin")), QStringLiteral("系统默认不能进行删除！")},
        {"no right", withoutRight.Delete(QStringLiteral("0001")), NoRightText},
        {"no right to grant", withoutRight.SetGrants(QStringLiteral("0001"), {}), NoRightText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.result.ok);
        EXPECT_EQ(c.result.message, c.message);
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT user_bh, user_mc FROM Users ORDER BY user_bh")), before);
    // Admin's rights are still there, so neither the refused edit nor the refused deletion touched
    // them.
    EXPECT_TRUE(service.Operator(QStringLiteral("Admin")).Rights.rztj);
}

TEST_P(OperatorServiceTest, DeletingAnOperatorTakesHisGrantsAlong)
{
    OperatorService service(*fdm, who);
    // The scheme began yesterday and is usable, so OfferedSchemes returns it and both operators
    // below really have a grant to lose.
    AddScheme(QStringLiteral("01"), QStringLiteral("NORMAL"), 1, -1);
    ASSERT_TRUE(service.Save(Operator(QStringLiteral("0001"), {}), true));
    ASSERT_TRUE(service.Save(Operator(QStringLiteral("0002"), {}), true));
    for (const char* code : {"0001", "0002"})
        ASSERT_TRUE(service.SetGrants(QString::fromLatin1(code), service.OfferedSchemes()));

    // Deleting grants keeps the operator.
    ASSERT_TRUE(service.DeleteGrants(QStringLiteral("0002")));
    EXPECT_TRUE(GrantCodes(service, QStringLiteral("0002")).isEmpty());
    EXPECT_EQ(service.Operator(QStringLiteral("0002")).Code, QStringLiteral("0002"));
    EXPECT_EQ(LogRows(QStringLiteral("Admin删除操作员0002的折扣权限"), QStringLiteral("XGSC")), 1);

    ASSERT_TRUE(service.Delete(QStringLiteral("0001")));
    // The three tables name the operator's code differently (user_bh, Usercode, ZKgh), so each is
    // checked by itself for rows left behind.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Users WHERE user_bh = ?"), {QStringLiteral("0001")}), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM UserQx WHERE Usercode = ?"), {QStringLiteral("0001")}), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM ZKQx WHERE ZKgh = ?"), {QStringLiteral("0001")}), 0);
    EXPECT_EQ(LogRows(QStringLiteral("Admin删除操作员0001"), QStringLiteral("XGSC")), 1);
}

TEST_P(OperatorServiceTest, AFailureMidwayLeavesEverythingAsItWas)
{
    OperatorService service(*fdm, who);
    AddScheme(QStringLiteral("01"), QStringLiteral("NORMAL"), 1, -1);
    ASSERT_TRUE(service.Save(Operator(QStringLiteral("0001"), {QStringLiteral("sfjz")}), true));
    ASSERT_TRUE(service.SetGrants(QStringLiteral("0001"), service.OfferedSchemes()));
    // Reads the three tables anew at each call. The fixed order makes two readings comparable as
    // plain lists.
    const auto snapshot = [&] {
        return Rows(QStringLiteral("SELECT user_bh, user_mc, user_ztmc FROM Users ORDER BY user_bh")) +
               Rows(QStringLiteral("SELECT Usercode, sfjz, yhsz FROM UserQx ORDER BY Usercode")) +
               Rows(QStringLiteral("SELECT ZKgh, ZKbm, zkmc FROM ZKQx ORDER BY ZKgh"));
    };
    const QStringList before = snapshot();

    // The save fails on the rights row (after its delete), the delete on the Users row.
    RefuseOn(QStringLiteral("INSERT"), QStringLiteral("UserQx"));
    RefuseOn(QStringLiteral("DELETE"), QStringLiteral("Users"));
    // Both the name and the rights differ from what is stored, so a save kept by halves would show
    // in the snapshot, whichever half it was.
    OperatorRecord changed = Operator(QStringLiteral("0001"), {QStringLiteral("yhsz")});
    changed.Name = QStringLiteral("李四");
    const SettingsResult saved = service.Save(changed, false);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.message, QStringLiteral("操作失败！"));
    // The operator gets the general message, while the database's own reason travels separately in
    // error.
    EXPECT_TRUE(saved.error.contains(QStringLiteral("blocked"))) << saved.error.toStdString();
    const SettingsResult deleted = service.Delete(QStringLiteral("0001"));
    EXPECT_FALSE(deleted.ok);
    EXPECT_EQ(deleted.message, QStringLiteral("操作失败！"));
    EXPECT_EQ(snapshot(), before);
    // The log entry belongs to the deletion and must vanish with it, or the log would tell of a
    // deletion that never took place.
    EXPECT_EQ(LogRows(QStringLiteral("Admin删除操作员0001"), QStringLiteral("XGSC")), 0);
}

TEST_P(OperatorServiceTest, ThePickerOffersBegunNormalSchemesAndAnEmptyChoiceClears)
{
    OperatorService service(*fdm, who);
    // It begins today, which tests the boundary: the first day already counts as begun.
    AddScheme(QStringLiteral("01"), QStringLiteral("NORMAL"), 1, 0);
    AddScheme(QStringLiteral("02"), QStringLiteral("NORMAL"), 1, -60, -30);  // expired: still offered
    AddScheme(QStringLiteral("03"), QStringLiteral("NORMAL"), 1, 1);         // from tomorrow
    AddScheme(QStringLiteral("04"), QStringLiteral("NORMAL"), 0, -1);        // not for the checkout
    AddScheme(QStringLiteral("05"), QStringLiteral("VIP"), 1, -1);
    QStringList offered;
    for (const GrantedScheme& s : service.OfferedSchemes()) offered << s.Code + u'|' + s.Name;
    // The order matters further down, where first() stands for scheme 02 and last() for 01.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("02|方案02"), QStringLiteral("01|方案01")}));

    ASSERT_TRUE(service.Save(Operator(QStringLiteral("0001"), {}), true));
    ASSERT_TRUE(service.SetGrants(QStringLiteral("0001"), service.OfferedSchemes()));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ZKgh, ZKbm, zkmc FROM ZKQx ORDER BY ZKbm")),
              (QStringList{QStringLiteral("0001|01|方案01"), QStringLiteral("0001|02|方案02")}));
    // Granting one scheme after two leaves just that one, so SetGrants replaces the earlier
    // choice.
    ASSERT_TRUE(service.SetGrants(QStringLiteral("0001"), {service.OfferedSchemes().first()}));
    EXPECT_EQ(GrantCodes(service, QStringLiteral("0001")), QStringList{QStringLiteral("02")});
    ASSERT_TRUE(service.SetGrants(QStringLiteral("0001"), {}));
    EXPECT_TRUE(GrantCodes(service, QStringLiteral("0001")).isEmpty());
    // Admin's grants may be changed.
    ASSERT_TRUE(service.SetGrants(QStringLiteral("Admin"), {service.OfferedSchemes().last()}));
    EXPECT_EQ(GrantCodes(service, QStringLiteral("Admin")), QStringList{QStringLiteral("01")});
}

}  // namespace
