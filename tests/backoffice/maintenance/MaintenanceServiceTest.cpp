/*
 * Runs the maintenance work of MaintenanceService against a test database: initialising sets of
 * data, clearing a period, cleaning up a member and correcting inconsistent rows. A test writes
 * its rows through the tag and line helpers or plain SQL, calls an action and compares the result
 * and the rows left. Every service() call builds a new object from fdm and who, so a change to who
 * counts from the next call. An action has to finish or leave the site as it was, which is why the
 * tests of refusals and faults look at the rows as well as at the result.
 */
#include "../SettingsFixture.h"
#include "login/OperatorRights.h"
#include "data/PasswordHash.h"
#include "maintenance/MaintenanceService.h"
#include "support/SiteInvariants.h"
#include "support/SqliteSteps.h"
#include <QDir>
#include <QFile>

namespace {
// Puts the fixed times on one day, so they differ in time of day alone. ClearPeriod refuses a
// period that reaches the server's today, so this day has to lie in the past when the tests run.
QDateTime at(int h, int m, int s) { return QDateTime(QDate(2026, 6, 1), QTime(h, m, s)); }
}  // namespace

class MaintenanceServiceTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The code of the station that initialisation keeps in Syd. The row a clearing carries
        // forward is expected to hold the same code in CZsyd.
        who.StationCode = QStringLiteral("0000");
    }
    MaintenanceService service() { return MaintenanceService(*fdm, who); }
    // Deskusing follows the status: 空闲 for 0 and 占用 for any other. A test that needs another pair,
    // such as 4 with 停用, updates the row afterwards.
    void tag(const QString& code, int status, const QString& area = QStringLiteral("0000"))
    {
        fdm->Run("INSERT INTO Sph (Deskcode, Deskkind, Deskstatus, Deskusing, DeskDepart, Deskzsp) VALUES (?, ?, ?, ?, ?, ?)",
                 {code, "男宾手牌", status, status ? "占用" : "空闲", area, code});
    }
    // Quantity 1 and amount 10 are fixed. The default member names no row the tests put in hy, and
    // the correction still keeps such a line, as L2 shows in the correction test.
    void line(const QString& id, const QString& tag, const QString& item, const QString& member = QStringLiteral("0000000000"))
    {
        fdm->Run("INSERT INTO TLbxf (Pkid, fth, xmbm, xmmc, xssl, xfje, Users, khbh, xfsj) VALUES (?, ?, ?, ?, 1, 10, 'Admin', ?, ?)",
                 {id, tag, item, "项目", member, at(10, 0, 0)});
    }
    // The text is appended right after FROM, so a caller may add a condition, as in count("lbxf
    // WHERE JZdh = 'B1'").
    int count(const QString& table) { return Count("SELECT count(*) FROM " + table); }
    // Lifts what RefuseOn set on the table.
    void allowAgain(const QString& table)
    {
        // SQLite drops a trigger by its name alone, so this branch lifts the refusals of all
        // tables. PostgreSQL wants the table named too, so there the refusing triggers found have
        // to sit on the given table.
        if (kind() == DbKind::Sqlite) {
            for (const QString& t : Rows("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'refuse_%'"))
                fdm->Run("DROP TRIGGER " + t);
        } else {
            for (const QString& t : Rows("SELECT tgname FROM pg_trigger WHERE NOT tgisinternal AND tgname LIKE 'refuse_%'"))
                fdm->Run("DROP TRIGGER " + t + " ON " + table);
        }
    }
};

TEST_P(MaintenanceServiceTest, InitialisationKeepsTheBuiltInRows)
{
    // Rows of the site's own are put beside the built-in ones, so a deletion that takes too much
    // and one that takes too little both show.
    fdm->Run("INSERT INTO Users (user_bh, user_mc, user_ztmc) VALUES ('0001', '张三', '可用')");
    fdm->Run("INSERT INTO UserQx (Usercode) VALUES ('0001')");
    fdm->Run("INSERT INTO ZKQx (ZKgh, ZKbm, zkmc) VALUES ('0001', '0001', 'A'), ('Admin', '0001', 'A')");
    fdm->Run("INSERT INTO Syd (Sydbm, sydmc, sydmr) VALUES ('0001', '二号', 0)");
    fdm->Run("INSERT INTO Area (qybm, qymc, xtmr) VALUES ('01', '一楼', 0)");
    fdm->Run("INSERT INTO xmlb (kinid, kindname, Parent, leve) VALUES ('A01XYL', '洗浴', 'XYL', 1)");
    fdm->Run("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, Status) VALUES ('09', '支付宝', 9, 0)");
    // Counted and not written out, so the test holds whatever methods a new site starts with. The
    // 支付宝 row has Status 0 and so is not among them.
    const int builtInMethods = Count("SELECT count(*) FROM Fkfs WHERE Status = 1");

    QSet<InitSet> all;
    // The sets come from InitSetBoxes, so a set added there is covered here without a change to
    // the test.
    for (const InitSetBox& box : InitSetBoxes()) all.insert(box.set);
    const SettingsResult done = service().Initialise(all, service().LogStart());
    ASSERT_TRUE(done.ok) << qPrintable(done.message + done.error);
    EXPECT_EQ(done.message, "初始化成功！");
    EXPECT_EQ(Rows("SELECT user_bh FROM Users"), QStringList{"Admin"});
    EXPECT_EQ(Rows("SELECT Usercode FROM UserQx"), QStringList{"Admin"});
    EXPECT_EQ(Rows("SELECT ZKgh FROM ZKQx"), QStringList{});  // discount schemes went too
    EXPECT_EQ(Rows("SELECT Sydbm FROM Syd"), QStringList{"0000"});
    EXPECT_EQ(Rows("SELECT qybm FROM Area"), QStringList{"0000"});
    // The added category A01XYL goes, while its parent XYL and the two other built-in ones stay.
    EXPECT_EQ(Rows("SELECT kinid FROM xmlb ORDER BY kinid"), (QStringList{"XYL", "XYLFWXM", "XYLKCXM"}));
    EXPECT_EQ(Count("SELECT count(*) FROM Fkfs"), builtInMethods);
    // One log row covers the whole run. It names the sets in order, from 营业数据 and 会员充值 to 折扣方案,
    // and the % in the middle leaves open what stands between them.
    EXPECT_EQ(Count("SELECT count(*) FROM xtrz WHERE xtrz_lb = 'SC' AND xtrz_nr LIKE '%营业数据会员充值%折扣方案'"), 1);
}

TEST_P(MaintenanceServiceTest, ASetGoesOnlyWithTheSetsThatStillNameIt)
{
    // Builds rows that name one another: item X1 names category A01XYL, line L1 and scheme 钟点 name
    // X1, room type 01 and room 201 name the scheme, and tag 101 and the room name area 01.
    fdm->Run("INSERT INTO xmlb (kinid, kindname, Parent, leve) VALUES ('A01XYL', '洗浴', 'XYL', 1)");
    fdm->Run("INSERT INTO Xfxm (Xmbm, xmmc, xmlb, xmxsj) VALUES ('X1', '搓澡', 'A01XYL', 10)");
    fdm->Run("INSERT INTO Area (qybm, qymc, xtmr) VALUES ('01', '一楼', 0)");
    tag("101", 1, "01");
    line("L1", "101", "X1");
    fdm->Run("INSERT INTO Time_Fee (Time_code, FeeBZ, Jbbm) VALUES ('钟点', 0, 'X1')");
    fdm->Run("INSERT INTO BFLB (BFLb_id, BFLB_mc, BFLB_Jf) VALUES ('01', '标间', '钟点')");
    fdm->Run("INSERT INTO BFH (BF_bm, Bf_lx, BF_syd, BF_Status, BF_Fee) VALUES ('201', '01', '01', 0, '钟点')");

    // The cases share one site, so the order matters: a refusal has to leave the rows for the next
    // case, and the one allowed case, which deletes them, comes last.
    struct Case {
        QSet<InitSet> sets;
        bool allowed;
    } cases[] = {
        {{InitSet::Categories}, false},
        {{InitSet::Items}, false},
        {{InitSet::Items, InitSet::Business}, false},  // a billing scheme still names the item
        {{InitSet::Tags}, false},
        {{InitSet::RoomTypes}, false},
        {{InitSet::Schemes}, false},
        {{InitSet::Schemes, InitSet::Rooms}, false},  // the room type still names it
        {{InitSet::Areas}, false},
        {{InitSet::Areas, InitSet::Tags, InitSet::Business}, false},  // the room is still in the area
        {{InitSet::Categories, InitSet::Items, InitSet::Business, InitSet::Schemes, InitSet::Rooms, InitSet::RoomTypes}, true},
    };
    for (const Case& c : cases) {
        const SettingsResult result = service().Initialise(c.sets, QString());
        EXPECT_EQ(result.ok, c.allowed) << qPrintable(result.message);
        if (!c.allowed) {
            // A refused set must not go in part either: the item and the line are still there,
            // whichever set was asked for.
            EXPECT_TRUE(result.message.contains("不能初始化")) << qPrintable(result.message);
            EXPECT_EQ(count("Xfxm"), 1);
            EXPECT_EQ(count("TLbxf"), 1);
        }
    }
    // The last case took the item together with what names it. Tags were not among its sets, so
    // tag 101 itself remains and only its state is reset.
    EXPECT_EQ(count("Xfxm"), 0);
    EXPECT_EQ(count("BFH"), 0);
    // The business data went, so the tag is free again.
    EXPECT_EQ(Rows("SELECT Deskstatus, Deskusing FROM Sph"), QStringList{"0|空闲"});
}

TEST_P(MaintenanceServiceTest, BusinessDataFreesTagsAndRoomsAndAFaultUndoesEverything)
{
    tag("101", 1);
    tag("102", 2);  // locked by staff: stays locked
    tag("103", 4);  // held for its guest
    tag("104", 4);
    // Tags 103 and 104 both have status 4, so Deskusing alone tells them apart and decides that
    // 103 is freed and 104 is not.
    fdm->Run("UPDATE Sph SET Deskusing = ? WHERE Deskcode = '104'", {QStringLiteral("停用")});  // stopped: stays stopped
    line("L1", "101", "X1");
    // The room is occupied through tag 101, held in bf_mc. Freeing it has to empty that field
    // along with the status, which gives "0|" below.
    fdm->Run("INSERT INTO BFH (BF_bm, BF_Status, bf_mc) VALUES ('201', 1, '101')");
    fdm->Run("INSERT INTO BFYfk (Yfk_id, Yfk_Sph) VALUES ('Y1', '101')");

    RefuseOn("DELETE", "HBGL");
    // SQLite's triggers fire for each row, so without a row in this table the DELETE would find
    // nothing to refuse and the initialisation would succeed.
    fdm->Run("INSERT INTO HBGL (Hbid) VALUES ('H1')");
    const SettingsResult failed = service().Initialise({InitSet::Business}, QString());
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, "初始化失败！");
    // These rows belong to the same initialisation as the refused one, so they must be there
    // again, or still, after the fault.
    EXPECT_EQ(count("TLbxf"), 1);
    EXPECT_EQ(count("BFYfk"), 1);
    // The log row shares the fate of the work: a failed initialisation must not be on record as
    // done.
    EXPECT_EQ(Count("SELECT count(*) FROM xtrz WHERE xtrz_lb = 'SC'"), 0);

    allowAgain("HBGL");
    const SettingsResult done = service().Initialise({InitSet::Business}, QString());
    ASSERT_TRUE(done.ok) << qPrintable(done.error);
    // 101 and 103 go from 1 and 4 to 0, while 102 keeps its 2 and the stopped 104 its 4.
    EXPECT_EQ(Rows("SELECT Deskcode, Deskstatus FROM Sph ORDER BY Deskcode"), (QStringList{"101|0", "102|2", "103|0", "104|4"}));
    EXPECT_EQ(Rows("SELECT BF_Status, bf_mc FROM BFH"), QStringList{"0|"});
    EXPECT_EQ(count("BFYfk"), 0);
}

TEST_P(MaintenanceServiceTest, ClearingAPeriodTakesItsExactBounds)
{
    // One bill lies on each bound and one a second outside each, so a bound that is left out or
    // reaches too far changes the result.
    for (const auto& [bill, time] : {std::pair{"B0", at(8, 59, 59)}, std::pair{"B1", at(9, 0, 0)}, std::pair{"B2", at(17, 0, 0)},
                                     std::pair{"B3", at(17, 0, 1)}})
        fdm->Run("INSERT INTO Jzzd (Zdh, jzsj) VALUES (?, ?)", {bill, time});

    // With false as the first argument nothing is cleared, though B1 and B2 lie in the period.
    const SettingsResult unticked = service().ClearPeriod(false, at(9, 0, 0), at(17, 0, 0), "nothing ticked");
    EXPECT_TRUE(unticked.ok);
    EXPECT_EQ(unticked.message, "清除营业数据成功！");
    EXPECT_EQ(count("Jzzd"), 4);
    EXPECT_EQ(LogRows("nothing ticked", "SC"), 1) << "every success is logged, one that cleared nothing too";

    // Fractions of a second must not count: B1 at 9:00:00 goes although the start is given as
    // 9:00:00.400, and B3 at 17:00:01 is past the end and stays.
    const SettingsResult done = service().ClearPeriod(true, at(9, 0, 0).addMSecs(400), at(17, 0, 0).addMSecs(900), "x");
    ASSERT_TRUE(done.ok) << qPrintable(done.error);
    EXPECT_EQ(Rows("SELECT Zdh FROM Jzzd ORDER BY Zdh"), (QStringList{"B0", "B3"}));
    // The caller's text stands in front, followed by the bounds in whole seconds.
    EXPECT_EQ(LogRows("x清理从[含]2026-06-01 09:00:00至2026-06-01 17:00:00的营业数据", "SC"), 1);
}

// B1 is cleared with every row that names it, whenever written; B2, modified after the period
// and so settled anew, keeps its rows though some were written in the period.
TEST_P(MaintenanceServiceTest, ClearingTakesEverythingThatNamesAClearedBillAndNothingElse)
{
    const QDateTime in = at(10, 0, 0), later = at(18, 0, 0);
    fdm->Run("INSERT INTO Jzzd (Zdh, jzsj) VALUES ('B1', ?), ('B2', ?)", {in, later});
    // The times are crossed on purpose: B1, settled at 10:00, gets rows written at 18:00, and B2,
    // settled at 18:00, gets rows written at 10:00. A clearing that went by the rows' own times
    // would delete the wrong ones.
    for (const auto& [bill, time] : {std::pair{"B1", later}, std::pair{"B2", in}}) {
        fdm->Run("INSERT INTO lbxf (Pkid, JZdh, jzsj) VALUES (?, ?, ?)", {QString("L") + bill, bill, time});
        fdm->Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Created) VALUES (?, '现金', 10, ?)", {bill, time});
        fdm->Run("INSERT INTO JzSph (spzdh, Deskcode, spjzsj) VALUES (?, '101', ?)", {bill, time});
        fdm->Run("INSERT INTO Ygtcmx (tczdh, tcxmbm, tcjzsj) VALUES (?, 'X1', ?)", {bill, time});
        fdm->Run("INSERT INTO BFXf (BFid, BFbm, BFzdh, BFJz) VALUES (?, '201', ?, ?)", {QString("S") + bill, bill, time});
        fdm->Run("INSERT INTO Jz_BFyfk (Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je) VALUES (?, '101', ?, 300)", {QString("Y") + bill, bill});
        fdm->Run("INSERT INTO jfmx (jfzdh, Hyid, zdjf) VALUES (?, 'M1', 5)", {bill});
    }
    // A stay checked out without settling, in the period.
    fdm->Run("INSERT INTO BFXf (BFid, BFbm, BFzdh, BFJz) VALUES ('S0', '201', '', ?)", {in});

    const SettingsResult done = service().ClearPeriod(true, at(9, 0, 0), at(17, 0, 0), QString());
    ASSERT_TRUE(done.ok) << qPrintable(done.message + done.error);
    EXPECT_EQ(Rows("SELECT Zdh FROM Jzzd"), QStringList{"B2"});
    // The stay S0 has an empty bill number, so B2 standing alone in BFXf also shows that S0 went
    // by its own time.
    for (const auto& [table, bill] : {std::pair{"lbxf", "JZdh"}, std::pair{"Fkmx", "fkZdh"}, std::pair{"JzSph", "spzdh"},
                                      std::pair{"Ygtcmx", "tczdh"}, std::pair{"BFXf", "BFzdh"}, std::pair{"Jz_BFyfk", "Yfk_Zdh"}})
        EXPECT_EQ(Rows(QString("SELECT %1 FROM %2").arg(bill, table)), QStringList{"B2"}) << table;
    // The member's points ledger keeps its rows: the points were given.
    EXPECT_EQ(count("jfmx"), 2);
}

// A bill number carries its settle day: a period that reaches today would give its numbers out
// again, to bills read with what is left of the cleared ones.
TEST_P(MaintenanceServiceTest, ClearingRefusesAPeriodThatReachesToday)
{
    // Taken from the server's clock, so that today in this test does not hang on the clock of the
    // machine running it.
    const QDateTime now = fdm->ServerNow();
    const QDateTime today(now.date(), QTime(0, 0));
    // B1 is settled in the last second of yesterday, the latest moment that may be cleared, and B2
    // today.
    fdm->Run("INSERT INTO Jzzd (Zdh, jzsj) VALUES ('B1', ?), ('B2', ?)", {today.addSecs(-1), now});
    // The end is included, so midnight at the start of today already reaches today. One second
    // less, as in the call below, is accepted.
    const SettingsResult refused = service().ClearPeriod(true, today.addDays(-1), today, QString());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "只能清理今天以前的营业数据！");
    EXPECT_EQ(count("Jzzd"), 2);
    ASSERT_TRUE(service().ClearPeriod(true, today.addDays(-1), today.addSecs(-1), QString()).ok);
    EXPECT_EQ(Rows("SELECT Zdh FROM Jzzd"), QStringList{"B2"});
}

// A line of a cleared bill whose refund sits open on a tag, or settled with a bill the period
// leaves, would leave that refund paying back a line that is gone.
TEST_P(MaintenanceServiceTest, ClearingRefusesToLeaveARefundWithoutItsLine)
{
    fdm->Run("INSERT INTO Jzzd (Zdh, jzsj) VALUES ('B1', ?), ('B3', ?)", {at(10, 0, 0), at(18, 0, 0)});
    // A refund's key is its line's key followed by T, with a digit after it in some cases:
    // 2606010001T and 2606010001T2 both refund this line. The rows below have nothing else that
    // names it.
    fdm->Run("INSERT INTO lbxf (Pkid, JZdh, jzsj, xssl) VALUES ('2606010001', 'B1', ?, 1)", {at(10, 0, 0)});
    struct Case { const char* name; const char* insert; const char* message; };
    const Case cases[] = {
        {"open", "INSERT INTO TLbxf (Pkid, fth, xssl) VALUES ('2606010001T', '102', -1)",
         "账单B1的消费在手牌102有未结账的退单，不能清理！"},
        {"settled later", "INSERT INTO lbxf (Pkid, JZdh, xssl) VALUES ('2606010001T2', 'B3', -1)",
         "账单B1的消费已在账单B3中退单，请一并清理！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fdm->Run(QString::fromUtf8(c.insert));
        const SettingsResult refused = service().ClearPeriod(true, at(9, 0, 0), at(17, 0, 0), QString());
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, QString::fromUtf8(c.message));
        // B1 has to stay too, although it lies in the period: one refund in the way stops the
        // whole clearing.
        EXPECT_EQ(count("Jzzd"), 2);
        // Takes this case's refund away again, as it would otherwise refuse the next case as well.
        fdm->Run("DELETE FROM TLbxf");
        fdm->Run("DELETE FROM lbxf WHERE JZdh = 'B3'");
    }
    // Both bills in the period: the refund goes with them.
    fdm->Run("INSERT INTO lbxf (Pkid, JZdh, xssl) VALUES ('2606010001T', 'B3', -1)");
    // The end moves to 18:00:00, the very second B3 was settled; the bound is included, so line
    // and refund now go together.
    ASSERT_TRUE(service().ClearPeriod(true, at(9, 0, 0), at(18, 0, 0), QString()).ok);
    EXPECT_EQ(count("lbxf"), 0);
}

// Only a refund of a line going with its bill stops the clearing: not the refunds of a line of a
// bill that stays, though its key begins with a going line's key.
TEST_P(MaintenanceServiceTest, ClearingLooksOnlyAtTheRefundsOfTheLinesGoing)
{
    fdm->Run("INSERT INTO Jzzd (Zdh, jzsj) VALUES ('B1', ?), ('B3', ?)", {at(10, 0, 0), at(18, 0, 0)});
    // The second key is the first with one more digit. A search for keys that merely begin with
    // 2606010001 would take the refunds of B3's line for refunds of B1's and refuse.
    fdm->Run("INSERT INTO lbxf (Pkid, JZdh, jzsj, xssl) VALUES ('2606010001', 'B1', ?, 1), ('26060100010', 'B3', ?, 1)",
             {at(10, 0, 0), at(18, 0, 0)});
    fdm->Run("INSERT INTO TLbxf (Pkid, fth, xssl) VALUES ('26060100010T', '102', -1)");
    fdm->Run("INSERT INTO lbxf (Pkid, JZdh, xssl) VALUES ('26060100010T2', 'B3', -1)");
    const SettingsResult done = service().ClearPeriod(true, at(9, 0, 0), at(17, 0, 0), QString());
    ASSERT_TRUE(done.ok) << qPrintable(done.message + done.error);
    EXPECT_EQ(Rows("SELECT Pkid FROM lbxf ORDER BY Pkid"), (QStringList{"26060100010", "26060100010T2"}));
    EXPECT_EQ(Rows("SELECT Pkid FROM TLbxf"), QStringList{"26060100010T"});
}

// The clearing reads the refunds of the lines going, not every refund the site took: on a site
// with many refunds it reads no more than on one with few.
TEST_P(MaintenanceServiceTest, ClearingReadsOnlyTheRefundsOfTheLinesGoing)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "counts SQLite's steps";
    // Settled at 20:00, far from the periods cleared below, so the refunds hung on this bill stay
    // in the site for both measurements.
    fdm->Run("INSERT INTO Jzzd (Zdh, jzsj) VALUES ('B9', ?)", {at(20, 0, 0)});
    const auto refundsElsewhere = [&](int from, int to) {
        // One transaction holds all the rows, as a commit for each insert would make the 2000
        // rounds slow.
        ASSERT_TRUE(fdm->Transaction([&] {
                           for (int i = from; i < to; ++i) {
                               // Pads the number to four digits, so 7 gives the key 260601900007.
                               // Each round then adds one settled refund (T) and one open refund
                               // (T2).
                               const QString line = QStringLiteral("26060190%1").arg(i, 4, 10, QChar(u'0'));
                               fdm->Run("INSERT INTO lbxf (Pkid, JZdh, xssl) VALUES (?, 'B9', -1)", {line + "T"});
                               fdm->Run("INSERT INTO TLbxf (Pkid, fth, xssl) VALUES (?, '102', -1)", {line + "T2"});
                           }
                       }).ok);
    };
    // Each run clears one new bill with one line, so both runs have the same work to do and only
    // the number of refunds around it differs.
    const auto stepsOfClearing = [&](const QString& bill, const QDateTime& settled) {
        fdm->Run("INSERT INTO Jzzd (Zdh, jzsj) VALUES (?, ?)", {bill, settled});
        fdm->Run("INSERT INTO lbxf (Pkid, JZdh, jzsj, xssl) VALUES (?, ?, ?, 1)", {bill + "0001", bill, settled});
        // Created after the inserts, so that their steps are not counted with those of the
        // clearing.
        SqliteSteps steps(*fdm);
        const SettingsResult done = service().ClearPeriod(true, settled.addSecs(-60), settled.addSecs(60), QString());
        EXPECT_TRUE(done.ok) << qPrintable(done.message + done.error);
        return steps.value();
    };
    refundsElsewhere(0, 20);
    const qint64 few = stepsOfClearing("B1", at(10, 0, 0));
    // The site goes from 40 refunds to 4040. Even a single step for each added refund would come
    // to 4000, far over the 200 allowed as slack below.
    refundsElsewhere(20, 2020);
    const qint64 many = stepsOfClearing("B2", at(11, 0, 0));
    EXPECT_GT(few, 0);
    EXPECT_LT(many, few + 200) << few << " steps with few refunds";
    // Only B9 is left, so both measured runs did delete their bill.
    EXPECT_EQ(count("Jzzd"), 1);
}

// A card paid bills in the period by value and by count, a customer was charged on one and paid
// some back: the clearing takes the payments and the charges with their bills, the balances and
// what is owed stay, and each ledger still adds up to them through the row carried forward.
TEST_P(MaintenanceServiceTest, ClearingCarriesCardPaymentsAndChargesOnAccountForward)
{
    // The amounts passed in agree with one another: due is the total less the count card's part,
    // and the balance is due less the deposit. For B2 that is 60 - 60 = 0 and 0 - 50 = -50.
    auto bill = [this](const char* number, const QDateTime& time, const char* total, const char* countCard, const char* due,
                       const char* deposit, const char* balance) {
        fdm->Run("INSERT INTO Jzzd (Zdh, jzsj, xfje, yhje, zsje, mlje, ysje, yjje, syje) VALUES (?, ?, ?, 0, 0, ?, ?, ?, ?)",
                 {number, time, total, countCard, due, deposit, balance});
    };
    // The amount is quantity times price, so a refund comes out negative: B1 has 3 x 50 and -1 x
    // 50, which makes its total of 100.
    auto archived = [this](const char* key, const char* number, int quantity, int price) {
        fdm->Run("INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xssl, xsdj, dqdj, xfje, xmzs) VALUES (?, '101', '101', ?, ?, ?, ?, ?, 0)",
                 {key, number, quantity, price, price, quantity * price});
    };
    // For the method 次卡 the amount is a number of uses and not money, so B2's 2 covers its 60. The
    // money of a bill adds up to its balance, as in 60 + 40 = 100 for B1.
    auto paid = [this](const char* number, const char* code, const char* method, const char* amount, const char* member) {
        fdm->Run("INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje, Fkkhbh) VALUES (?, ?, ?, ?, ?)", {number, code, method, amount, member});
    };
    // The customer is K1 throughout. A charge carries its bill's number, while the repayment has a
    // number of its own and a negative amount.
    auto charged = [this](const char* number, const QDateTime& time, const char* amount, const char* kind) {
        fdm->Run("INSERT INTO Cus_FKls (FKlsCode, FKlsxm, FKlsgdje, FKlsfs, FKlslx, FKlssj, FKlszdh) VALUES ('K1', '东方', ?, ?, ?, ?, ?)",
                 {amount, kind, kind, time, number});
    };
    // Before the period: charged on account.
    bill("B0", at(8, 0, 0), "10", "0", "10", "0", "10");
    archived("L0", "B0", 1, 10);
    paid("B0", "", "挂账", "10", "");
    charged("B0", at(8, 0, 0), "10", "挂单");
    // In the period: by card and on account (one line partly refunded), then by count card with a deposit back.
    bill("B1", at(10, 0, 0), "100", "0", "100", "0", "100");
    archived("L1", "B1", 3, 50);
    archived("L1T", "B1", -1, 50);
    paid("B1", "hyk", "会员卡", "60", "M1");
    paid("B1", "", "挂账", "40", "");
    charged("B1", at(10, 0, 0), "40", "挂单");
    bill("B2", at(12, 0, 0), "60", "60", "0", "50", "-50");
    archived("L2", "B2", 2, 30);
    paid("B2", "ck", "次卡", "2", "M1");
    paid("B2", "", "现金", "-50", "");
    fdm->Run("INSERT INTO Jz_BFyfk (Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je) VALUES ('Y2', '101', 'B2', 50)");
    // A repayment inside the period that belongs to no bill. The clearing has to leave it, as it
    // does the top-up below.
    charged("FK2606010001", at(11, 0, 0), "-15", "付款");
    fdm->Run("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, czcs, CzCreated, Czjbbc) VALUES ('CZ2606010001', 'M1', 200, 200, 3, ?, '*')",
             {at(9, 30, 0)});
    // After the period: by card.
    bill("B3", at(18, 0, 0), "20", "0", "20", "0", "20");
    archived("L3", "B3", 1, 20);
    paid("B3", "hyk", "会员卡", "20", "M1");
    // Opening 100 + 200 topped up - 60 - 20 paid; 5 + 3 - 2 uses. Owes 10 + 40 - 15.
    fdm->Run("INSERT INTO hy (Id, hybh, CardNum, hyxm, Kcsje, czje, cscs, xfcs, dqjf) VALUES ('M1', '8001', '8001', '会员', 100, 220, 5, 6, 0)");
    fdm->Run("INSERT INTO Cus_Gz (CusCode, Cusxm, cusje) VALUES ('K1', '东方', 35)");
    // Checks the prepared rows before the clearing; if they did not add up by themselves, a later
    // failure would say nothing about the clearing.
    ASSERT_TRUE(SiteHolds(*fdm));

    // Goes through Money so that an amount reads the same, such as 220.00, whatever type the
    // database hands back.
    auto money = [this](const QString& sql) { return Money::fromVariant(fdm->Scalar(sql)).toString(); };
    // Called after each clearing. The balances are those written above, and SiteHolds checks the
    // site's invariants over the rows that are left.
    auto balancesStay = [&] {
        EXPECT_EQ(money("SELECT czje FROM hy"), "220.00");
        EXPECT_EQ(Count("SELECT xfcs FROM hy"), 6);
        EXPECT_EQ(money("SELECT cusje FROM Cus_Gz"), "35.00");
        EXPECT_TRUE(SiteHolds(*fdm));
    };
    const SettingsResult done = service().ClearPeriod(true, at(9, 0, 0), at(17, 0, 0), QString());
    ASSERT_TRUE(done.ok) << qPrintable(done.message + done.error);
    EXPECT_EQ(Rows("SELECT Zdh FROM Jzzd ORDER BY Zdh"), (QStringList{"B0", "B3"}));
    balancesStay();
    const QString remark = "清除营业数据结转（2026-06-01 09:00:00至2026-06-01 17:00:00）";
    // Numbered as a withdrawal of the period's last day, and no handover counts it.
    const QString carried = " FROM hycz WHERE Czdh <> 'CZ2606010001'";
    // The -2 stands for the two uses that paid B2. The last column checks that Czjbbc is null,
    // unlike the * of the top-up.
    EXPECT_EQ(Rows("SELECT Czdh, czcs, CzRemark, CzUser, CZsyd, COALESCE(Czjbbc, 'none')" + carried),
              QStringList{"2606010000|-2|" + remark + "|Admin|0000|none"});
    // Only B1's 60 by card is carried. B2 was paid with uses, and B3's 20 lies after the period
    // and still has its own payment row.
    EXPECT_EQ(money("SELECT Czczje" + carried), "-60.00");
    // No money changed hands, so the amount received is 0 although the card's value falls by 60.
    EXPECT_EQ(money("SELECT Czssje" + carried), "0.00");
    // Dated at the end of the period and not at the time of the clearing.
    EXPECT_EQ(dateTimeFromSql(fdm->Scalar("SELECT CzCreated" + carried)), at(17, 0, 0));
    // Sorted by time: B0's charge, the repayment at 11:00, then the carried row, which stands for
    // B1's deleted charge under the number * and holds its 40.
    EXPECT_EQ(Rows("SELECT FKlszdh, FKlslx, FKlsxm, FKlsbz FROM Cus_FKls ORDER BY FKlssj, FKlsid"),
              (QStringList{"B0|挂单|东方|", "FK2606010001|付款|东方|", "*|挂单|东方|" + remark}));
    EXPECT_EQ(money("SELECT FKlsgdje FROM Cus_FKls WHERE FKlszdh = '*'"), "40.00");

    // A wider period takes the charge carried before and carries it again with the rest.
    ASSERT_TRUE(service().ClearPeriod(true, at(0, 0, 0), at(23, 59, 59), QString()).ok);
    EXPECT_EQ(count("Jzzd"), 0);
    balancesStay();
    // The 60 carried before and B3's 20 make 80. Summing the rows shows that the first 60 is
    // neither lost nor counted twice: 100 + 200 - 80 is still 220.
    EXPECT_EQ(money("SELECT SUM(Czczje) FROM hycz WHERE Czdh <> 'CZ2606010001'"), "-80.00");
    EXPECT_EQ(Rows("SELECT FKlszdh FROM Cus_FKls ORDER BY FKlssj, FKlsid"), (QStringList{"FK2606010001", "*"}));
    // The 40 carried before and B0's 10 are now in one row. With the repayment of 15, which
    // stayed, that gives the 35 the customer owes.
    EXPECT_EQ(money("SELECT FKlsgdje FROM Cus_FKls WHERE FKlszdh = '*'"), "50.00");
}

// A bill of today keeps its number's day: deleting it would give the number out again.
TEST_P(MaintenanceServiceTest, MemberCleanUpRefusesAMemberWithABillOfToday)
{
    const QDateTime now = fdm->ServerNow();
    fdm->Run("INSERT INTO hy (Id, hybh, CardNum, hyxm) VALUES ('M1', '8001', '8001', '会员')");
    // B1 is settled now and B0 in the last second of yesterday, so B1 alone stands in the way of
    // the clean-up.
    fdm->Run("INSERT INTO Jzzd (Zdh, zdkhbh, jzsj) VALUES ('B1', 'M1', ?), ('B0', 'M1', ?)",
             {now, QDateTime(now.date(), QTime(0, 0)).addSecs(-1)});
    const SettingsResult refused = service().CleanUpMember("8001", QString(), QString());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "该会员今天已有结账的账单，只能清理今天以前的营业数据！");
    // B0 could have gone by its date, but the refusal covers the member as a whole: both bills and
    // the member stay.
    EXPECT_EQ(count("Jzzd"), 2);
    EXPECT_EQ(count("hy"), 1);
    // Moves B1 to yesterday as well, after which the same call goes through and takes both bills.
    fdm->Run("UPDATE Jzzd SET jzsj = ? WHERE Zdh = 'B1'", {QDateTime(now.date(), QTime(0, 0)).addSecs(-2)});
    ASSERT_TRUE(service().CleanUpMember("8001", QString(), QString()).ok);
    EXPECT_EQ(count("Jzzd"), 0);
}

// A refund of a line on the member's bill, open on a tag or settled with another bill, would
// outlive its line.
TEST_P(MaintenanceServiceTest, MemberCleanUpRefusesToLeaveARefundWithoutItsLine)
{
    fdm->Run("INSERT INTO hy (Id, hybh, CardNum, hyxm) VALUES ('M1', '8001', '8001', '会员')");
    // B3 names no member, so the clean-up of M1 leaves it, and a refund settled with it would stay
    // behind.
    fdm->Run("INSERT INTO Jzzd (Zdh, zdkhbh, jzsj) VALUES ('B1', 'M1', ?), ('B3', '', ?)", {at(10, 0, 0), at(18, 0, 0)});
    fdm->Run("INSERT INTO lbxf (Pkid, JZdh, khbh, jzsj, xssl) VALUES ('2606010001', 'B1', 'M1', ?, 1)", {at(10, 0, 0)});
    struct Case { const char* name; const char* insert; const char* message; };
    const Case cases[] = {
        {"open", "INSERT INTO TLbxf (Pkid, fth, khbh, xssl) VALUES ('2606010001T', '102', '', -1)",
         "账单B1的消费在手牌102有未结账的退单，不能清理！"},
        {"settled with another bill", "INSERT INTO lbxf (Pkid, JZdh, khbh, xssl) VALUES ('2606010001T2', 'B3', '', -1)",
         "账单B1的消费已在账单B3中退单，不能清理！"},
    };
    // The refunds tried here have an empty member, so looking for the member's own rows would miss
    // them; they are tied to the line by their key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fdm->Run(QString::fromUtf8(c.insert));
        const SettingsResult refused = service().CleanUpMember("8001", QString(), QString());
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, QString::fromUtf8(c.message));
        EXPECT_EQ(count("hy"), 1);
        // The line itself has to be kept along with the member, or the refund would be left
        // without it.
        EXPECT_EQ(count("lbxf WHERE JZdh = 'B1'"), 1);
        fdm->Run("DELETE FROM TLbxf");
        fdm->Run("DELETE FROM lbxf WHERE JZdh = 'B3'");
    }
    ASSERT_TRUE(service().CleanUpMember("8001", QString(), QString()).ok);
    EXPECT_EQ(count("lbxf"), 0);
}

TEST_P(MaintenanceServiceTest, MemberCleanUpDeletesOneMemberAndResetsAnotherPassword)
{
    // Both members start with the same password value, so the check at the end can only pass if
    // M2's was set anew.
    for (const auto& [id, card] : {std::pair{"M1", "8001"}, std::pair{"M2", "8002"}})
        fdm->Run("INSERT INTO hy (Id, hybh, CardNum, hyxm, hymm) VALUES (?, ?, ?, ?, ?)", {id, card, card, "会员", "x"});
    fdm->Run("INSERT INTO Jzzd (Zdh, zdkhbh) VALUES ('B1', 'M1'), ('B2', 'M2')");
    fdm->Run("INSERT INTO JzSph (spzdh, Deskcode) VALUES ('B1', '101'), ('B2', '102')");
    fdm->Run("INSERT INTO Ygtcmx (tczdh, tcxmbm) VALUES ('B1', 'X1')");
    for (const char* bill : {"B1", "B2"}) {
        fdm->Run("INSERT INTO Jz_BFyfk (Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je) VALUES (?, '101', ?, 300)", {QString("Y") + bill, bill});
        fdm->Run("INSERT INTO BFXf (BFid, BFbm, BFzdh) VALUES (?, '201', ?)", {QString("S") + bill, bill});
        // This payment names no member, so it can be found by its bill number alone. The card
        // payment added to B1 further down names M1.
        fdm->Run("INSERT INTO Fkmx (fkZdh, Fkkhbh, fkmc, fkje) VALUES (?, '', '现金', -300)", {bill});
    }
    fdm->Run("INSERT INTO hycz (Czdh, CzHyId) VALUES ('C1', 'M1')");
    fdm->Run("INSERT INTO jfmx (jfzdh, Hyid, zdjf) VALUES ('B1', 'M1', 5)");
    fdm->Run("INSERT INTO Fkmx (fkZdh, Fkkhbh, fkmc, fkje) VALUES ('B1', 'M1', '会员卡', 10)");

    // A card number nobody has is no error: the answer is the usual success and nobody is deleted.
    const SettingsResult unknown = service().CleanUpMember("9999", QString(), QString());
    EXPECT_TRUE(unknown.ok);
    EXPECT_EQ(unknown.message, "清理成功！");
    EXPECT_EQ(count("hy"), 2);

    // Blanks around the card number are ignored. The second argument names the card whose password
    // is reset, and that member keeps everything else.
    const SettingsResult done = service().CleanUpMember(" 8001 ", "8002", QString());
    ASSERT_TRUE(done.ok) << qPrintable(done.error);
    EXPECT_EQ(Rows("SELECT Id FROM hy"), QStringList{"M2"});
    EXPECT_EQ(Rows("SELECT Zdh FROM Jzzd"), QStringList{"B2"});
    EXPECT_EQ(Rows("SELECT spzdh FROM JzSph"), QStringList{"B2"});
    for (const char* table : {"Ygtcmx", "hycz", "jfmx"}) EXPECT_EQ(count(table), 0) << table;
    // The rows of the member's bill go with it, those of another's stay.
    for (const auto& [table, bill] : {std::pair{"Fkmx", "fkZdh"}, std::pair{"BFXf", "BFzdh"}, std::pair{"Jz_BFyfk", "Yfk_Zdh"}})
        EXPECT_EQ(Rows(QString("SELECT %1 FROM %2").arg(bill, table)), QStringList{"B2"}) << table;
    // Compared through VerifyPassword, as the column holds a hash and not the password's text.
    EXPECT_TRUE(VerifyPassword("318274", fdm->Scalar("SELECT hymm FROM hy WHERE Id = 'M2'").toString()));
}

// The member clean-up and the correction delete open lines with their open refunds; a refund
// settled already, or open on a tag the deletion does not act for, keeps its line and refuses.
TEST_P(MaintenanceServiceTest, OpenLinesDeletedByTheMaintenanceTakeTheirRefunds)
{
    fdm->Run("INSERT INTO hy (Id, hybh, CardNum, hyxm) VALUES ('M1', '8001', '8001', '会员')");
    tag("101", 1);
    tag("102", 1);
    // Nobody occupies 103, so a line on it is an orphan for the correction, while 101 and 102 are
    // occupied and their lines are left to it as they are.
    tag("103", 0);
    struct Case { const char* name; const char* refund; const char* refusal; };
    const Case cases[] = {
        {"settled", "INSERT INTO lbxf (Pkid, fth, JZdh, khbh, xssl) VALUES (?, '102', 'B9', '', -1)", "settled"},
        {"open on another tag", "INSERT INTO TLbxf (Pkid, fth, khbh, xssl) VALUES (?, '102', '', -1)", "elsewhere"},
        {"open on the line's tag", "INSERT INTO TLbxf (Pkid, fth, khbh, xssl) VALUES (?, ?, '', -1)", nullptr},
    };
    for (const bool member : {true, false}) {
        // The clean-up finds its line by the member, so an occupied tag will do. The correction
        // takes only lines on a free tag, hence 103.
        const QString lineTag = member ? "101" : "103";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(member ? "member clean-up, " : "correction, ") + c.name);
            // The cases share the site, so the lines, refunds and log rows of the round before are
            // removed first.
            for (const char* table : {"TLbxf", "lbxf", "xtrz"}) fdm->Run(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
            line("L1", lineTag, "X1", member ? "M1" : "");
            SqlParams refundValues{"L1T"};
            // The case without a refusal has a second placeholder, the tag, because its refund has
            // to lie on the same tag as the line, which differs between the two actions.
            if (!c.refusal) refundValues << lineTag;
            fdm->Run(QString::fromUtf8(c.refund), refundValues);
            // Counts 1 where the refund is settled, as it then sits in lbxf, and 2 where it is
            // open beside its line.
            const int open = count("TLbxf");
            const bool ok = member ? service().CleanUpMember("8001", QString(), QString()).ok
                                   : service().Correct(QDateTime::currentDateTime()).ok;
            EXPECT_EQ(ok, c.refusal == nullptr);
            if (c.refusal) {
                EXPECT_EQ(count("TLbxf"), open);
                EXPECT_EQ(count("hy"), 1);
            } else {
                EXPECT_EQ(count("TLbxf"), 0);
            }
            // A clean-up that went through has deleted M1, so the member is put back for the next
            // round. Where M1 is still there, the condition makes this do nothing.
            fdm->Run("INSERT INTO hy (Id, hybh, CardNum, hyxm) SELECT 'M1', '8001', '8001', '会员' WHERE NOT EXISTS "
                     "(SELECT 1 FROM hy WHERE Id = 'M1')");
        }
    }
}

TEST_P(MaintenanceServiceTest, CorrectionRemovesOrphansAndWritesItsLog)
{
    fdm->Run("INSERT INTO hy (Id, hybh, CardNum, hyxm) VALUES ('M1', '8001', '8001', '会员')");
    // C1 names GONE, who has no row in hy, and is the orphan. C2 names M1 and has to stay.
    fdm->Run("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, czcs, CzUser) VALUES ('C1', 'GONE', 100, 120, 0, 'Admin'), "
             "('C2', 'M1', 50, 50, 0, 'Admin')");
    tag("101", 0);
    tag("102", 1);
    // L1 lies on the free tag 101 and is removed; L2 lies on the occupied 102 and is kept.
    line("L1", "101", "X1");
    line("L2", "102", "X1");
    // Only a card payment (hyk) of a missing member is an orphan. Cash is kept although it names
    // GONE too, so B1 loses its 30 and keeps its 20.
    fdm->Run("INSERT INTO Fkmx (fkZdh, fkcode, Fkkhbh, fkmc, fkje) VALUES ('B1', 'hyk', 'GONE', '会员卡', 30), "
             "('B1', '', 'GONE', '现金', 20), ('B2', 'hyk', 'M1', '会员卡', 10)");

    // Makes one of the correction's deletions fail, so that the top-ups and lines it also deletes
    // have to come through untouched.
    RefuseOn("DELETE", "Fkmx");
    CorrectionResult failed = service().Correct(QDateTime::currentDateTime());
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, "数据校正失败！");
    EXPECT_EQ(count("hycz"), 2);
    EXPECT_EQ(count("TLbxf"), 2);
    // A rollback does not reach the disk, so a log file written before the failure would stay and
    // report removals that were undone.
    EXPECT_FALSE(QDir(exeDir() + "LOG").exists());
    allowAgain("Fkmx");

    // A fixed time is passed because the log file's name is made from it: 9:05:07 becomes
    // 09点05分07秒, with zeros in front.
    const CorrectionResult done = service().Correct(QDateTime(QDate(2026, 6, 1), QTime(9, 5, 7)));
    ASSERT_TRUE(done.ok) << qPrintable(done.error);
    EXPECT_EQ(Rows("SELECT Czdh FROM hycz"), QStringList{"C2"});
    EXPECT_EQ(Rows("SELECT Pkid FROM TLbxf"), QStringList{"L2"});
    EXPECT_EQ(Rows("SELECT fkZdh, fkmc FROM Fkmx ORDER BY fkZdh, fkmc"), (QStringList{"B1|现金", "B2|会员卡"}));
    EXPECT_TRUE(done.memo.join('\n').contains("充值单C1 idGONE实收100.00充值120.00"));
    EXPECT_TRUE(done.memo.join('\n').contains("手牌101 项目X1项目"));
    EXPECT_TRUE(done.memo.join('\n').contains("收银明细B1 idGONE会员卡付款30.00"));
    EXPECT_EQ(done.logFile, exeDir() + "LOG/26年06月01日09点05分07秒的校正日志.txt");
    QFile log(done.logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("无会员信息被清除！"));
    EXPECT_EQ(LogRows("系统自动校正数据", "SC"), 1);
}

TEST_P(MaintenanceServiceTest, EveryActionNeedsItsRight)
{
    // Either right may be enough for some actions, so both are taken away before any of them is
    // tried.
    who.OperatorRights.xtcsh = false;
    who.OperatorRights.xtcssz = false;
    // A line on a free tag is one that both the initialisation and the correction would delete, so
    // its survival shows that neither started.
    tag("101", 0);
    line("L1", "101", "X1");
    EXPECT_EQ(service().Initialise({InitSet::Business}, QString()).message, NoRightText);
    EXPECT_EQ(service().ClearPeriod(true, at(0, 0, 0), at(23, 0, 0), QString()).message, NoRightText);
    EXPECT_EQ(service().CleanUpMember("8001", QString(), QString()).message, NoRightText);
    EXPECT_EQ(service().Correct(QDateTime::currentDateTime()).message, NoRightText);
    EXPECT_EQ(count("TLbxf"), 1);
}

DB_TEST_SUITE(MaintenanceServiceTest);
