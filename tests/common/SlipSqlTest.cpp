/*
 * Fills a handful of tables by hand and checks what SqlSlipSource reads back: a station's
 * settings, a system switch, checkout lines, payments and two tag lists. The one test creates the
 * tables with the dialect's column types, inserts through bound parameters, then reads over the
 * same data module. Every expected figure follows from these few rows, so changing a row shifts
 * the sums, counts and positions checked below.
 */
#include "slips/SlipSource.h"
#include "support/DbFixture.h"

// The slips' statements run on both backends against the columns they read.
class SlipSqlTest : public DbTest {
protected:
    void Create(const QString& table, const QString& columns)
    {
        // A table that is already there is left as it is and the columns given are ignored, so it
        // must have the names the later INSERTs use.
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
    fdm->Run("CREATE TABLE LsA01 (Fth " + d.text(20) + ", xmmc " + d.text(20) + ", xsdw " + d.text(10) + ", xssl " +
             d.quantity() + ", xsdj " + d.money() + ", dqdj " + d.money() + ", dqzt " + d.text(10) + ", zdsp " + d.text(20) + ")");
    fdm->Run("INSERT INTO Syd (Sydbm, sy_dyj, sy_Paper) VALUES (?, ?, ?)", {"S1", 1, "80"});
    fdm->Run("INSERT INTO xtcs (code, Bitvalue) VALUES (?, ?)", {"SP_DXD_TZ", 1});
    for (const QVariantList& tag : {QVariantList{"101", "男宾手牌", 1, "01", "SHOE1"}, QVariantList{"102", "男宾手牌", 4, "01", "SHOE1"},
                                    QVariantList{"201", "女宾手牌", 2, "01", "SHOE2"}, QVariantList{"301", "男宾手牌", 1, "02", "SHOE3"}})
        fdm->Run("INSERT INTO Sph (Deskcode, Deskkind, Deskstatus, DeskDepart, DeskPrint) VALUES (?, ?, ?, ?, ?)", tag);
    // 101 has the same line twice and must come back as one: sl 1 + 1 = 2, ys 2 x 48.00 = 96.00,
    // sf 2 x 43.20 = 86.40. 102 gives 1.5 x 99.90 = 149.85.
    for (const QVariantList& line : {QVariantList{"101", "洗浴", "位", "1.000", "48.00", "43.20", "", "101"},
                                     QVariantList{"101", "洗浴", "位", "1.000", "48.00", "43.20", "", "101"},
                                     QVariantList{"102", "足疗", "钟", "1.500", "99.90", "99.90", "", "101"}})
        fdm->Run("INSERT INTO LsA01 (Fth, xmmc, xsdw, xssl, xsdj, dqdj, dqzt, zdsp) VALUES (?, ?, ?, ?, ?, ?, ?, ?)", line);
    fdm->Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES (?, ?, ?)", {"B1", "现金", "100.00"});
    fdm->Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES (?, ?, ?)", {"B1", "现金", "86.25"});
    fdm->Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES (?, ?, ?)", {"B2", "现金", "1.00"});

    SqlSlipSource src(*fdm);
    const auto station = src.Station("S1");
    ASSERT_TRUE(station.has_value());
    // The column was created as sy_Paper: the lookup by name must not depend on case.
    EXPECT_EQ(station->text("SY_PAPER"), "80");
    EXPECT_FALSE(src.Station("S9").has_value());
    EXPECT_TRUE(src.SystemBit("SP_DXD_TZ"));
    // No row has this code, and a missing switch reads as off.
    EXPECT_FALSE(src.SystemBit("SP_DXD_SD"));

    // The name built for A01 must be LsA01, the table filled above.
    const SlipDataset lines = src.CheckoutLines(TFdm::ScratchTableName("A01"));
    ASSERT_EQ(lines.rows.size(), 2);
    EXPECT_EQ(lines.rows[0].text("sph"), "101");
    EXPECT_EQ(lines.rows[0].text("sl"), "2");
    EXPECT_EQ(lines.rows[0].text("ys"), "96.00");
    EXPECT_EQ(lines.rows[0].text("sf"), "86.40");
    EXPECT_EQ(lines.rows[1].text("sl"), "1.5");
    EXPECT_EQ(lines.rows[1].text("ys"), "149.85");

    const SlipDataset pay = src.BillPayments("B1");
    ASSERT_EQ(pay.rows.size(), 1);
    // 100.00 + 86.25; the 1.00 of B2 stays out.
    EXPECT_EQ(pay.rows[0].text("je"), "186.25");

    QList<ShoeTag> shoe = src.ShoeTags("LsA01");
    ASSERT_EQ(shoe.size(), 2);
    EXPECT_EQ(shoe[0].tag, "101");
    // 102 is listed although its status is 4.
    EXPECT_EQ(shoe[1].status, 4);

    const QList<InHouseTag> inHouse = src.InHouseTags("01");
    ASSERT_EQ(inHouse.size(), 3);
    // 301 belongs to depart 02 and is left out; 201 comes after 101 and 102.
    EXPECT_EQ(inHouse[2].code, "201");
    EXPECT_EQ(inHouse[2].status, 2);

    // A table name cannot be bound as a value, so one that is no plain identifier must end in
    // DbError.
    EXPECT_THROW(src.CheckoutLines("Ls; DROP TABLE Syd"), DbError);
}
