#include "support/DbFixture.h"
#include "support/SiteInvariants.h"

namespace {

// Each rule fires on the smallest site that breaks it, and only that rule.
class SiteInvariantsTest : public DbTest {
protected:
    QStringList brokenRules()
    {
        QStringList rules;
        for (const SiteBreach& b : SiteInvariants(*fdm).Check()) rules << b.rule;
        return rules;
    }
};
DB_TEST_SUITE(SiteInvariantsTest);

TEST_P(SiteInvariantsTest, AStoppedTagCarriesNothing)
{
    fdm->Run("INSERT INTO Sph (Deskcode, Deskstatus, Deskusing, Deskzsp) VALUES ('A01', 4, '停用', 'A01'), "
             "('A02', 2, '锁定', 'A02'), ('A03', 4, '留牌', 'A03')");
    fdm->Run("UPDATE Sph SET ReDeskstatus = 4, ReDeskusing = '停用' WHERE Deskcode = 'A02'");
    // Held for its guest, a tag may carry a deposit.
    fdm->Run("INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je) VALUES ('Y3', 'A03', '*', 300)");
    EXPECT_TRUE(SiteHolds(*fdm));
    const char* const carried[] = {
        "INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je) VALUES ('Y1', 'A01', '*', 300)",
        "INSERT INTO TLbxf (Pkid, fth, xfhb, xssl, xsdj, dqdj, xfje) VALUES ('L1', 'A02', 'A02', 1, 10, 10, 10)",
        "INSERT INTO TBFXf (BFid, BFbm, Bfsph) VALUES ('S1', '101', 'A01')",
    };
    for (const char* insert : carried) {
        SCOPED_TRACE(insert);
        fdm->Run(QString::fromUtf8(insert));
        EXPECT_TRUE(brokenRules().contains("a stopped tag carries nothing")) << SiteInvariants::Describe(SiteInvariants(*fdm).Check()).toStdString();
        for (const char* table : {"BFYfk WHERE Yfk_Sph <> 'A03'", "TLbxf", "TBFXf"})
            fdm->Run(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
    }
    EXPECT_TRUE(SiteHolds(*fdm));
}

// A02 is issued under A01: A01 must serve a guest, whatever state the back office or a lock left
// it in.
TEST_P(SiteInvariantsTest, AGroupsMainTagIsInUse)
{
    struct Case {
        const char* state;  // of A01: Deskstatus, Deskusing, ReDeskstatus, ReDeskusing
        bool holds;
    };
    const Case cases[] = {
        {"1, '占用', NULL, NULL", true},
        {"4, '留牌', NULL, NULL", true},
        {"2, '锁定', 1, '占用'", true},
        {"2, '锁定', 4, '留牌'", true},
        {"4, '停用', NULL, NULL", false},
        {"2, '锁定', 4, '停用'", false},
        {"0, '空闲', NULL, NULL", false},
        {"2, '锁定', 0, '空闲'", false},
    };
    fdm->Run("INSERT INTO Sph (Deskcode, Deskstatus, Deskusing, Deskzsp) VALUES ('A02', 1, '占用', 'A01')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        fdm->Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskstatus, Deskusing, ReDeskstatus, ReDeskusing, Deskzsp) "
                                "VALUES ('A01', %1, 'A01')")
                     .arg(QString::fromUtf8(c.state)));
        EXPECT_EQ(brokenRules(), c.holds ? QStringList() : QStringList{"a group's main tag is in use: never free, never stopped"});
        fdm->Run("DELETE FROM Sph WHERE Deskcode = 'A01'");
    }
}

// A stopped tag joins no group, not even one whose main tag serves its guest.
TEST_P(SiteInvariantsTest, AStoppedTagNamesOnlyItself)
{
    fdm->Run("INSERT INTO Sph (Deskcode, Deskstatus, Deskusing, Deskzsp) VALUES ('A01', 1, '占用', 'A01'), "
             "('A02', 4, '停用', 'A02')");
    EXPECT_TRUE(SiteHolds(*fdm));
    fdm->Run("UPDATE Sph SET Deskzsp = 'A01' WHERE Deskcode = 'A02'");
    EXPECT_EQ(brokenRules(), QStringList{"a free or stopped tag names only itself"});
}

TEST_P(SiteInvariantsTest, EveryArchivedDepositBelongsToABillThatExists)
{
    fdm->Run("INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) VALUES ('B1', 0, 0, 0, 0, 0, -300, 300)");
    fdm->Run("INSERT INTO Jz_BFyfk (Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je) VALUES ('Y1', 'A01', 'B1', 300)");
    fdm->Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES ('B1', '现金', -300)");
    EXPECT_TRUE(SiteHolds(*fdm));
    // The bill was cleared and its deposit left behind.
    fdm->Run("DELETE FROM Fkmx");
    fdm->Run("DELETE FROM Jzzd");
    EXPECT_EQ(brokenRules(), QStringList{"an archived deposit belongs to a bill"});
}

// A tag's deposits handed back in full leave it with its release, archived with no bill: taken
// and handed back, they add up to nothing.
TEST_P(SiteInvariantsTest, DepositsArchivedWithTheirTagsReleaseAddUpToNothing)
{
    fdm->Run("INSERT INTO Jz_BFyfk (Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je) VALUES ('Y1', 'A01', '', 300), "
             "('Y2', 'A01', '', -300), ('Y3', 'A02', '', 50), ('Y4', 'A02', '', -50)");
    EXPECT_TRUE(SiteHolds(*fdm));
    fdm->Run("DELETE FROM Jz_BFyfk WHERE Yfk_id = 'Y2'");
    EXPECT_EQ(brokenRules(), QStringList{"the deposits archived with their tag's release add up to nothing on each tag"});
}

// A room line the cashier gave (赠送) and the billing monitor wrote back to its full amount: the
// bill counts it as a gift, its settled line as a sale.
TEST_P(SiteInvariantsTest, ASettledBillsTotalLessItsGiftsIsTheSumOfItsSettledLines)
{
    fdm->Run("INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) VALUES ('B1', 210, 0, 200, 0, 10, 10, 0)");
    fdm->Run("INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'A01', 'A01', 'B1', 10, 10, 1, 10)");
    fdm->Run("INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje, xmzs) "
             "VALUES ('K2', 'A01', 'A01', 'B1', 200, 0, 1, 0, 1)");
    fdm->Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES ('B1', '现金', 10)");
    EXPECT_TRUE(SiteHolds(*fdm));
    fdm->Run("UPDATE lbxf SET dqdj = 200, xfje = 200 WHERE Pkid = 'K2'");
    EXPECT_EQ(brokenRules(), QStringList{"a settled bill's total less its gifts is the sum of its settled lines"});
}

// A bill of 50.00: what each method moves must have moved. A card's row is the card's (its code and
// member), on account is the customer's charge, and a deposit or a top-up moves nothing but cash.
TEST_P(SiteInvariantsTest, APaymentDepositOrTopUpByAMethodThatMovesABalanceHasThatMovement)
{
    const QString rule = QStringLiteral("a payment, deposit or top-up by a method that moves a balance has that movement "
                                        "(a deposit and a top-up have none)");
    fdm->Run("INSERT INTO Sph (Deskcode, Deskstatus, Deskusing, Deskzsp) VALUES ('A01', 1, '占用', 'A01')");
    fdm->Run("INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) VALUES ('B1', 50, 0, 0, 0, 50, 50, 0)");
    fdm->Run("INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'A01', 'A01', 'B1', 50, 50, 1, 50)");
    fdm->Run("INSERT INTO hy (Id, hybh, czje, Kcsje, xfcs, cscs, dqjf) VALUES ('M1', 'M1', 100, 100, 5, 5, 0)");
    fdm->Run("INSERT INTO Cus_Gz (CusCode, cusje) VALUES ('C1', 0)");
    struct Case {
        const char* rows;
        bool holds;
    };
    const Case cases[] = {
        {"INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje, Fkkhbh) VALUES ('B1', 'hyk', '会员卡', 50, 'M1'), "
         "('B1', 'ck', '次卡', 1, 'M1')", true},
        {"INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje, Fkkhbh) VALUES ('B1', '', '会员卡', 50, 'M1')", false},
        {"INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje, Fkkhbh) VALUES ('B1', 'hyk', '会员卡', 50, 'M1'), "
         "('B1', '', '次卡', 1, 'M1')", false},
        {"INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje) VALUES ('B1', '', '挂账', 50)", false},
        {"INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje) VALUES ('B1', '', '挂账', 50); "
         "INSERT INTO Cus_FKls (FKlsCode, FKlsgdje, FKlslx, FKlszdh) VALUES ('C1', 50, '挂单', 'B1'); "
         "UPDATE Cus_Gz SET cusje = 50", true},
        // Re-settled in cash after it was handed over: the charge and its row taken back.
        {"INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje) VALUES ('B1', '', '挂账', 50), ('B1', '', '挂账', -50), "
         "('B1', '', '现金', 50)", true},
        {"INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je, Yfk_Fkfs) VALUES ('Y1', 'A01', '*', 60, '会员卡'); "
         "INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES ('B1', '现金', 50)", false},
        {"INSERT INTO Jz_BFyfk (Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je, Yfk_Fkfs) VALUES ('Y1', 'A01', 'B1', 50, '挂账'); "
         "UPDATE Jzzd SET syje = 0, yjje = 50", false},
        {"INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, czcs, Czfs) VALUES ('C1', 'M1', 0, 0, 0, '次卡'); "
         "INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES ('B1', '现金', 50)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        for (const QString& statement : QString::fromUtf8(c.rows).split(QStringLiteral("; "))) fdm->Run(statement);
        // The card holds what its rows paid, whatever the rule makes of them.
        fdm->Run("UPDATE hy SET czje = 100 - (SELECT COALESCE(SUM(fkje), 0) FROM Fkmx WHERE fkcode = 'hyk'), "
                 "xfcs = 5 - (SELECT COALESCE(SUM(fkje), 0) FROM Fkmx WHERE fkcode = 'ck')");
        const QStringList broken = brokenRules();
        if (c.holds) EXPECT_TRUE(broken.isEmpty()) << SiteInvariants::Describe(SiteInvariants(*fdm).Check()).toStdString();
        else EXPECT_TRUE(broken.contains(rule)) << SiteInvariants::Describe(SiteInvariants(*fdm).Check()).toStdString();
        for (const char* table : {"Fkmx", "Cus_FKls", "BFYfk", "Jz_BFyfk", "hycz"}) fdm->Run(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        fdm->Run("UPDATE Cus_Gz SET cusje = 0");
        fdm->Run("UPDATE Jzzd SET syje = 50, yjje = 0");
    }
}

// A bill paid 50.00 in cash, handed over, then re-settled by 银联卡: its cash row stays with the
// sheet that took it, the re-settle takes the cash back and adds the card. By method the bill is
// paid 50.00 by card, which holds; a method paid below nothing does not.
TEST_P(SiteInvariantsTest, ABillsPaymentsAreEachMethodsRowsSummed)
{
    fdm->Run("INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) VALUES ('B1', 50, 0, 0, 0, 50, 50, 0)");
    fdm->Run("INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'A01', 'A01', 'B1', 50, 50, 1, 50)");
    fdm->Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje, jbbc) VALUES ('B1', '现金', 50, '2026030001'), ('B1', '现金', -50, '*'), "
             "('B1', '银联卡', 50, '*')");
    EXPECT_TRUE(SiteHolds(*fdm));
    fdm->Run("UPDATE Fkmx SET fkje = -10 WHERE fkmc = '银联卡'");
    fdm->Run("UPDATE Fkmx SET fkje = 10 WHERE fkje = -50");
    EXPECT_EQ(brokenRules(), QStringList{"no payment row is negative unless the balance is, and then only cash"});
}

}  // namespace
