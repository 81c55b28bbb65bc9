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

}  // namespace
