/*
 * Checks the rules that PaymentMethodService keeps for the table Fkfs: unique codes and names, one
 * kind per method, and a single method each of the kinds hyk and ck. Payments and top-ups refer to
 * a method by its name, not its code, which is why a rename must change the payment lines and a
 * delete must look for the name in several tables. Tests save methods through the service, add
 * such references by hand, and then compare tables, log and messages.
 */
#include "CatalogueFixture.h"
#include "catalogue/PaymentMethodService.h"

namespace {

class PaymentMethodServiceTest : public CatalogueTest {
protected:
    // Sets only code and name; a test that needs a kind sets the flag itself afterwards.
    PaymentMethod Method(const char* code, const char* name)
    {
        PaymentMethod m;
        m.FKbm = QString::fromUtf8(code);
        m.Fkfsmc = QString::fromUtf8(name);
        return m;
    }
    // fkmc holds the method's name, so these lines are what a rename has to carry along.
    void AddPayment(const char* bill, const char* method)
    {
        fdm->Run(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES (?, ?, 10)"),
                 {QString::fromUtf8(bill), QString::fromUtf8(method)});
    }
};
DB_TEST_SUITE(PaymentMethodServiceTest);

TEST_P(PaymentMethodServiceTest, AddTakesTheNextOrderAndRefusesDuplicatesAndSecondCards)
{
    PaymentMethodService methods(*fdm, login);
    // The built-in methods are removed so that code and order start from nothing and the first
    // card of each kind is accepted.
    fdm->Run(QStringLiteral("DELETE FROM Fkfs"));
    EXPECT_EQ(methods.ProposeCode(), QStringLiteral("00"));
    PaymentMethod bank = Method("05", "银行卡");
    bank.yhk = true;
    ASSERT_TRUE(methods.Save(bank, true));
    // fkfspl counts upwards from 1 in the order of adding, whatever the code is: 05 gets 1 and 07
    // gets 3.
    EXPECT_EQ(Value(QStringLiteral("SELECT fkfspl FROM Fkfs WHERE FKbm = '05'")).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT yhk FROM Fkfs WHERE FKbm = '05'")).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT cjr FROM Fkfs WHERE FKbm = '05'")).toString(), QStringLiteral("1001"));
    PaymentMethod card = Method("06", "储值卡");
    card.hyk = true;
    ASSERT_TRUE(methods.Save(card, true));
    PaymentMethod count = Method("07", "次卡");
    count.ck = true;
    ASSERT_TRUE(methods.Save(count, true));
    EXPECT_EQ(Value(QStringLiteral("SELECT fkfspl FROM Fkfs WHERE FKbm = '07'")).toInt(), 3);
    // The proposal follows the highest code, 07, and not the number of rows, which is 3.
    EXPECT_EQ(methods.ProposeCode(), QStringLiteral("08"));

    // These use the free code 08 and new names, so the refusal can only come from their kind.
    PaymentMethod secondCard = Method("08", "储值卡二"), secondCount = Method("08", "次卡二"), both = Method("08", "混");
    secondCard.hyk = true;
    secondCount.ck = true;
    // Two kinds at once, which the last case expects to be refused.
    both.yhq = both.yhk = true;
    struct Case { PaymentMethod method; const char* message; };
    const QList<Case> cases{
        {Method("05", "别名"), "该编码已经存在！"},
        {Method("08", "银行卡"), "该付款方式已经存在！"},
        {secondCard, "储值卡已经存在，不能同时存在多个储值卡！"},
        {secondCount, "次卡已经存在，不能同时存在多个次卡！"},
        {Method(" ", "空"), "编码不能为空！"},
        {Method("08", " "), "付款方式不能为空！"},
        {both, "付款方式只能属于一种类型！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(methods.Save(c.method, true).message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(Count(QStringLiteral("Fkfs")), 3);
}

TEST_P(PaymentMethodServiceTest, EditChecksNamesAndCardsExceptItsOwnRow)
{
    PaymentMethodService methods(*fdm, login);  // built in: 02 会员卡 (hyk), 03 次卡 (ck), 00/01 xg
    ASSERT_TRUE(methods.Save(Method("05", "银行卡"), true));
    ASSERT_TRUE(methods.Save(Method("06", "代金券"), true));

    // 06 tries to take the name that 05 already has.
    PaymentMethod edit = Method("06", "银行卡");
    EXPECT_EQ(methods.Save(edit, false).message, QStringLiteral("该付款方式已经存在！"));
    edit.Fkfsmc = QStringLiteral("代金券");
    edit.ck = true;
    EXPECT_EQ(methods.Save(edit, false).message, QStringLiteral("次卡已经存在，不能同时存在多个次卡！"));
    // ck is cleared before hyk is set, because having both would break the rule of one kind per
    // method instead of meeting the existing card 02.
    edit.ck = false;
    edit.hyk = true;
    EXPECT_EQ(methods.Save(edit, false).message, QStringLiteral("储值卡已经存在，不能同时存在多个储值卡！"));

    // The card methods keep their own kind and may keep their own name.
    PaymentMethod member;
    ASSERT_TRUE(methods.Load(QStringLiteral("02"), member));
    // The changed kind is not refused but ignored: the save succeeds, and the row keeps hyk = 1
    // and yhq = 0.
    member.hyk = false;
    member.yhq = true;
    ASSERT_TRUE(methods.Save(member, false));
    EXPECT_EQ(Value(QStringLiteral("SELECT hyk FROM Fkfs WHERE FKbm = '02'")).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT yhq FROM Fkfs WHERE FKbm = '02'")).toInt(), 0);

    EXPECT_EQ(methods.CheckEdit(QStringLiteral("00")).message, QStringLiteral("系统默认不能被修改！"));
    // Save repeats the check that CheckEdit offers, so a system default stays protected even if
    // CheckEdit was not called first.
    EXPECT_EQ(methods.Save(Method("00", "现金二"), false).message, QStringLiteral("系统默认不能被修改！"));
    // No row has the code 77, so the edit has nothing to change and counts as failed.
    EXPECT_EQ(methods.Save(Method("77", "无"), false).message, QStringLiteral("操作失败！"));
}

TEST_P(PaymentMethodServiceTest, RenameCarriesIntoPaymentLinesAtomically)
{
    PaymentMethodService methods(*fdm, login);
    ASSERT_TRUE(methods.Save(Method("05", "银行卡"), true));
    AddPayment("2501010001", "银行卡");
    AddPayment("2501010002", "银行卡");
    // A line of another method, to show that the rename touches only lines with the old name.
    AddPayment("2501010002", "会员卡");

    PaymentMethod renamed = Method("05", "刷卡");
    ASSERT_TRUE(methods.Save(renamed, false));
    EXPECT_EQ(Count(QStringLiteral("Fkmx"), QStringLiteral("fkmc = ?"), {QStringLiteral("刷卡")}), 2);
    EXPECT_EQ(Count(QStringLiteral("Fkmx"), QStringLiteral("fkmc = ?"), {QStringLiteral("会员卡")}), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT xgr FROM Fkfs WHERE FKbm = '05'")).toString(), QStringLiteral("1001"));
    EXPECT_EQ(LogRows(QStringLiteral("把付款方式银行卡更换为刷卡"), QStringLiteral("xgsc")), 1);

    // A fault after the updates leaves both tables as they were.
    BreakTheLog();
    renamed.Fkfsmc = QStringLiteral("POS");
    const SettingsResult failed = methods.Save(renamed, false);
    EXPECT_EQ(failed.message, QStringLiteral("操作失败！"));
    // The message is the general text for the user, while error carries the cause.
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(Value(QStringLiteral("SELECT Fkfsmc FROM Fkfs WHERE FKbm = '05'")).toString(), QStringLiteral("刷卡"));
    EXPECT_EQ(Count(QStringLiteral("Fkmx"), QStringLiteral("fkmc = ?"), {QStringLiteral("刷卡")}), 2);
}

TEST_P(PaymentMethodServiceTest, DeleteRefusedWhileAnythingNamesTheMethod)
{
    PaymentMethodService methods(*fdm, login);
    // Counted before anything is added, so the final check does not depend on how many methods are
    // built in.
    const int siteMethods = Count(QStringLiteral("Fkfs"));
    // Each entry pairs a method code with a statement that stores that method's name in one of the
    // tables searched before a delete.
    const QList<std::pair<const char*, const char*>> uses{
        {"10", "INSERT INTO Fkmx (fkZdh, fkmc) VALUES ('1', ?)"},
        {"11", "INSERT INTO hycz (Czdh, Czfs) VALUES ('1', ?)"},
        {"12", "INSERT INTO BFYfk (Yfk_id, Yfk_Fkfs) VALUES ('1', ?)"},
        {"13", "INSERT INTO Jz_BFyfk (Yfk_id, Yfk_Fkfs) VALUES ('1', ?)"},
    };
    for (const auto& [code, use] : uses) {
        // The name is built from the code, for example 方式10, so each reference points at exactly
        // one method.
        const QString name = QStringLiteral("方式") + QString::fromLatin1(code);
        ASSERT_TRUE(methods.Save(Method(code, name.toUtf8().constData()), true));
        fdm->Run(QString::fromLatin1(use), {name});
        SCOPED_TRACE(use);
        EXPECT_EQ(methods.Delete(QString::fromLatin1(code)).message, QStringLiteral("已经被使用不能被删除！"));
    }
    EXPECT_EQ(methods.Delete(QStringLiteral("02")).message, QStringLiteral("系统默认不能被删除！"));
    // No method has the code 99, which gives a different answer from one that is built in or in
    // use.
    EXPECT_EQ(methods.Delete(QStringLiteral("99")).message, QStringLiteral("没有可操作的信息！"));
    // A method that nothing refers to can be deleted, so the refusals above do come from the
    // references.
    ASSERT_TRUE(methods.Save(Method("14", "闲置"), true));
    EXPECT_TRUE(methods.Delete(QStringLiteral("14")));
    EXPECT_EQ(Count(QStringLiteral("Fkfs")), siteMethods + 4);  // the four in use stay
}

}  // namespace
