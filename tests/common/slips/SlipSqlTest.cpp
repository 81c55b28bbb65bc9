/*
 * Fills real tables through fdm and checks what SqlSlipSource reads back from them. Each test
 * inserts its rows first, then builds the source on the same fdm and compares counts, order and
 * formatted text. The first test creates its tables where they are missing; the second inserts
 * straight away and relies on its tables being there. Many rows differ in one key or are exact
 * doubles, so a lost filter or grouping changes a count or a sum.
 */
#include "slips/SlipSource.h"
#include "support/DbFixture.h"

// The slips' statements run on both backends against the columns they read.
class SlipSqlTest : public DbTest {
protected:
    // An existing table is left as it is and the column list is then ignored, so that table must
    // already have the columns the inserts name.
    void Create(const QString& table, const QString& columns)
    {
        if (!fdm->TableExists(table)) fdm->Run(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns));
    }
};
DB_TEST_SUITE(SlipSqlTest);

TEST_P(SlipSqlTest, ReadsStationBillAndShoeTags)
{
    const SqlDialect& d = fdm->Dialect();
    Create("Syd", "Sydbm " + d.text(20) + ", sy_dyj " + d.bit() + ", sy_Paper " + d.text(10));
    Create("xtcs", "code " + d.text(20) + ", Bitvalue " + d.bit());
    Create("Sph", "Deskid " + d.identity() + ", Deskcode " + d.text(20) + ", Deskkind " + d.text(20) + ", Deskstatus " +
                      d.integer() + ", DeskDepart " + d.text(10) + ", DeskPrint " + d.text(50));
    Create("Fkmx", "fkZdh " + d.text(20) + ", fkmc " + d.text(20) + ", fkje " + d.money());
    const QString scratch = TFdm::ScratchTableName("A01");
    fdm->CreateScratchTable(scratch, "Fth " + d.text(20) + ", xmmc " + d.text(20) + ", xsdw " + d.text(10) + ", xssl " +
                                         d.quantity() + ", xsdj " + d.money() + ", dqdj " + d.money() + ", dqzt " +
                                         d.text(10) + ", zdsp " + d.text(20));
    fdm->Run("INSERT INTO Syd (Sydbm, sy_dyj, sy_Paper) VALUES (?, ?, ?)", {"S1", 1, "80"});
    fdm->Run("INSERT INTO xtcs (code, Bitvalue) VALUES (?, ?)", {"SP_DXD_TZ", 1});
    // 101 and 102 share SHOE1 and get scratch lines below, 201 gets none, and 301 is the only tag
    // with DeskDepart 02. ShoeTags(scratch) must therefore give two tags and InHouseTags("01")
    // three.
    for (const QVariantList& tag : {QVariantList{"101", "男宾手牌", 1, "01", "SHOE1"}, QVariantList{"102", "男宾手牌", 4, "01", "SHOE1"},
                                    QVariantList{"201", "女宾手牌", 2, "01", "SHOE2"}, QVariantList{"301", "男宾手牌", 1, "02", "SHOE3"}})
        fdm->Run("INSERT INTO Sph (Deskcode, Deskkind, Deskstatus, DeskDepart, DeskPrint) VALUES (?, ?, ?, ?, ?)", tag);
    // The first two lines are identical and must come back as one row with quantity and amounts
    // added: 1 + 1 = 2, 2 x 48.00 = 96.00 and 2 x 43.20 = 86.40. The third stays separate at 1.5 x
    // 99.90 = 149.85.
    for (const QVariantList& line : {QVariantList{"101", "洗浴", "位", "1.000", "48.00", "43.20", "", "101"},
                                     QVariantList{"101", "洗浴", "位", "1.000", "48.00", "43.20", "", "101"},
                                     QVariantList{"102", "足疗", "钟", "1.500", "99.90", "99.90", "", "101"}})
        fdm->Run("INSERT INTO " + scratch + " (Fth, xmmc, xsdw, xssl, xsdj, dqdj, dqzt, zdsp) VALUES (?, ?, ?, ?, ?, ?, ?, ?)", line);
    fdm->Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES (?, ?, ?)", {"B1", "现金", "100.00"});
    fdm->Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES (?, ?, ?)", {"B1", "现金", "86.25"});
    // This payment must stay out of B1's total, whose two rows of one kind add up to 100.00 +
    // 86.25 = 186.25.
    fdm->Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES (?, ?, ?)", {"B2", "现金", "1.00"});

    SqlSlipSource src(*fdm);
    const auto station = src.Station("S1");
    ASSERT_TRUE(station.has_value());
    EXPECT_EQ(station->text("SY_PAPER"), "80");
    EXPECT_FALSE(src.Station("S9").has_value());
    EXPECT_TRUE(src.SystemBit("SP_DXD_TZ"));
    EXPECT_FALSE(src.SystemBit("SP_DXD_SD"));

    const SlipDataset lines = src.CheckoutLines(scratch);
    ASSERT_EQ(lines.rows.size(), 2);
    EXPECT_EQ(lines.rows[0].text("sph"), "101");
    // Quantities drop trailing zeros, so 2.000 reads 2 and 1.500 reads 1.5, while amounts keep two
    // decimals.
    EXPECT_EQ(lines.rows[0].text("sl"), "2");
    EXPECT_EQ(lines.rows[0].text("ys"), "96.00");
    EXPECT_EQ(lines.rows[0].text("sf"), "86.40");
    EXPECT_EQ(lines.rows[1].text("sl"), "1.5");
    EXPECT_EQ(lines.rows[1].text("ys"), "149.85");

    const SlipDataset pay = src.BillPayments("B1");
    ASSERT_EQ(pay.rows.size(), 1);
    EXPECT_EQ(pay.rows[0].text("je"), "186.25");

    QList<ShoeTag> shoe = src.ShoeTags(scratch);
    ASSERT_EQ(shoe.size(), 2);
    EXPECT_EQ(shoe[0].tag, "101");
    EXPECT_EQ(shoe[1].status, 4);

    const QList<InHouseTag> inHouse = src.InHouseTags("01");
    ASSERT_EQ(inHouse.size(), 3);
    EXPECT_EQ(inHouse[2].code, "201");
    EXPECT_EQ(inHouse[2].status, 2);

    // A table name cannot be bound like a value, so text that is no plain name has to end in
    // DbError.
    EXPECT_THROW(src.CheckoutLines("Ls; DROP TABLE Syd"), DbError);
}

TEST_P(SlipSqlTest, ReadsMemberTopUpRoomStayOpenAndTransferredLines)
{
    fdm->Run("INSERT INTO hy (Id, hybh, CardNum, hyxm, czje, dqjf, xfcs) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {"M1", "H1", "C0001", "王五", "320.50", "12.500", 3});
    fdm->Run("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzCreated, CzUser) VALUES (?, ?, ?, ?, ?, ?)",
             {"CZ1", "M1", "200.00", "240.00", QDateTime(QDate(2024, 3, 5), QTime(9, 30)), "A01"});
    fdm->Run("INSERT INTO BFLB (BFLb_id, BFLB_mc) VALUES (?, ?)", {"L1", "豪华包房"});
    fdm->Run("INSERT INTO TBFXf (BFid, BFbm, KFsj, BFCzy, Bflx, Bfsph, BFFwGh) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {"K0001", "8001", QDateTime(QDate(2024, 3, 5), QTime(18, 5, 40)), "A01", "L1", "101", "G07"});
    fdm->Run("INSERT INTO Sph (Deskcode, Deskkind, Deskstatus, DeskDepart) VALUES (?, ?, ?, ?)", {"101", "男宾", 1, "01"});
    // Apart from its code, 102 differs from 101 only in status 0, and that must keep its line out
    // of OpenLinesOfArea("01").
    fdm->Run("INSERT INTO Sph (Deskcode, Deskkind, Deskstatus, DeskDepart) VALUES (?, ?, ?, ?)", {"102", "男宾", 0, "01"});
    int n = 0;
    // Each row gets the counter n as Pkid, and its first value is used twice, as fth and as zdsp.
    // Only the 201 line carries Z1 and 101, the pair TransferLines is asked for below.
    for (const QVariantList& line : {QVariantList{"101", "洗浴", "X1", "1.000", "48.00", "48.00", "", ""},
                                     QVariantList{"101", "洗浴", "X1", "1.000", "48.00", "48.00", "", ""},
                                     QVariantList{"102", "洗浴", "X1", "1.000", "48.00", "48.00", "", ""},
                                     QVariantList{"201", "足疗", "X2", "1.500", "99.90", "149.85", "Z1", "101"}})
        fdm->Run("INSERT INTO TLbxf (Pkid, fth, xmmc, xmbm, xssl, xsdj, xfje, zzlsh, xfhb, zdsp, xsdw) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '位')",
                 QVariantList{QString::number(++n)} + line + QVariantList{line[0]});

    SqlSlipSource src(*fdm);
    const SlipDataset member = src.Member("M1");
    ASSERT_EQ(member.rows.size(), 1);
    EXPECT_EQ(member.rows[0].text("czje"), "320.50");
    EXPECT_EQ(member.rows[0].text("dqjf"), "12.5");
    EXPECT_EQ(member.rows[0].text("xfcs"), "3");
    EXPECT_EQ(member.rows[0].text("CardNum"), "C0001");
    EXPECT_TRUE(src.Member("").rows.isEmpty());

    const SlipDataset topUp = src.TopUp("CZ1", "M1");
    ASSERT_EQ(topUp.rows.size(), 1);
    EXPECT_EQ(topUp.rows[0].text("Czssje"), "200.00");
    EXPECT_EQ(topUp.rows[0].text("Czczje"), "240.00");
    // CZ1 exists but was inserted for M1; both keys have to match.
    EXPECT_TRUE(src.TopUp("CZ1", "M2").rows.isEmpty());

    const std::optional<SlipRow> stay = src.RoomStay("8001");
    ASSERT_TRUE(stay.has_value());
    // The TBFXf row holds only the key L1, so the name has to come from BFLB.
    EXPECT_EQ(stay->text("BFLB_mc"), "豪华包房");
    // The time arrives as text, so it is parsed and compared as a value, down to the 40 seconds.
    EXPECT_EQ(dateTimeFromSql(stay->text("KFsj")), QDateTime(QDate(2024, 3, 5), QTime(18, 5, 40)));
    EXPECT_FALSE(src.RoomStay("8002").has_value());

    const SlipDataset open = src.OpenLinesOfArea("01");
    ASSERT_EQ(open.rows.size(), 1);
    EXPECT_EQ(open.rows[0].text("sph"), "101");
    EXPECT_EQ(open.rows[0].text("sl"), "2");
    EXPECT_EQ(open.rows[0].text("ys"), "96.00");

    const SlipDataset moved = src.TransferLines("Z1", "101");
    ASSERT_EQ(moved.rows.size(), 1);
    EXPECT_EQ(moved.rows[0].text("sl"), "1.5");
    EXPECT_EQ(moved.rows[0].text("je"), "149.85");
    EXPECT_TRUE(src.TransferLines("Z1", "102").rows.isEmpty());
}
