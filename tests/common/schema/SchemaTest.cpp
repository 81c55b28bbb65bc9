/*
 * Checks the database schema on a real connection, in two groups of parameterised tests.
 * SchemaTest starts with the schema already built and inspects tables, column order, built-in rows
 * and the stored password. SchemaMigrationTest starts without it, and each test brings the
 * database to a chosen version before calling PrepareSchema or PrepareSchemaWith. Most of the
 * checks go through small helpers that read column names in lower case and turn a scalar query
 * into an int. In the migration tests the order matters: old state first, then site data, then the
 * upgrade, then the checks.
 */
#include "support/DbFixture.h"
#include "support/MigrationsBefore.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "schema/DiscountEntryMigration.h"
#include "schema/FoundationTables.h"
#include "schema/Tables.h"
#include <QSqlField>
#include <QSqlRecord>

namespace {
// Returns the column names in table order, so comparing two results also compares order. A table
// the driver cannot find gives an empty record and therefore an empty list, not an error.
QStringList tableColumns(TFdm& fdm, const QString& table)
{
    // PostgreSQL folds unquoted identifiers to lower case, so the driver has to be asked for the
    // folded name there.
    const QString name = fdm.Dialect().isPostgres() ? table.toLower() : table;
    const QSqlRecord record = fdm.ADOCon().record(name);
    QStringList columns;
    for (int i = 0; i < record.count(); ++i) columns << record.fieldName(i).toLower();
    return columns;
}

// Puts a definition's column names into the same case as tableColumns returns, so that the two
// lists can be compared directly.
QStringList lower(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names) out << n.toLower();
    return out;
}

// Reads the first value of the query as an int, whatever the query selects. A null or non-numeric
// value becomes 0, so a check that expects 0 cannot tell the two apart.
int count(TFdm& fdm, const QString& sql, const SqlParams& params = {})
{
    return fdm.Scalar(sql, params).toInt();
}
}  // namespace

class SchemaTest : public DbTest {};
DB_TEST_SUITE(SchemaTest);

TEST_P(SchemaTest, ANewDatabaseGetsEveryTableAndASecondStartChangesNothing)
{
    EXPECT_EQ(CurrentSchemaVersion(*fdm), LatestSchemaVersion());
    const QStringList tables{"TLbxf", "Table_id", "xtrz", "hbgl", "ver", "lbxf", "Jzzd", "Fkmx", "JzSph", "Ygtcmx",
                             "BFXf", "Jz_BFyfk", "kcmx", "TBFXf", "BFYD", "BFYDRoom", "BFYfk", "KF_Cance",
                             "Time_HooK", "hy", "hycz", "jfmx", "hydj", "Cus_Gz", "Cus_FKls", "Sph", "Syd", "xtcs",
                             "Area", "Users", "UserQx", "ZKQx", "Fkfs", "Xfxm", "xmlb", "xmtp", "jldw", "Jbxmsz",
                             "spjfxm", "ygzl", "Zwjb", "SJZD", "Info_ZD", "PP_Addres", "bzsm", "Bzlb", "bmgl", "BFH",
                             "BFLB", "Time_Fee", "zkfs", "zkmx"};
    for (const QString& t : tables) EXPECT_TRUE(fdm->TableExists(t)) << t.toStdString();

    // Writes only to SJZD and reads the row back through Info_ZD under other column names: Kind
    // appears as ZD_Kind and mc as ZD_name.
    fdm->Run("INSERT INTO SJZD (code, Kind, mc, jp) VALUES (?, ?, ?, ?)", {"2601010000", "YGZLXL", "本科", "BK"});
    EXPECT_EQ(fdm->Scalar("SELECT ZD_name FROM Info_ZD WHERE ZD_Kind = ?", {"YGZLXL"}).toString(), "本科");

    // Taken before the repeated starts, so that built-in users inserted a second time would show
    // as a higher count.
    const int users = count(*fdm, "SELECT COUNT(*) FROM Users");
    QString error;
    ASSERT_TRUE(PrepareSchema(*fdm, &error)) << error.toStdString();
    // Repeats the start over a separate connection too, since a second program start does not
    // share the first one's connection state.
    auto second = openSecond();
    ASSERT_TRUE(PrepareSchema(*second, &error)) << error.toStdString();
    // There is one row per applied version and versions count up from 1, so the row count equals
    // the latest version. A migration recorded twice would push it above.
    EXPECT_EQ(count(*fdm, "SELECT COUNT(*) FROM SchemaVersion"), LatestSchemaVersion());
    EXPECT_EQ(count(*fdm, "SELECT COUNT(*) FROM Users"), users);
    EXPECT_EQ(count(*fdm, "SELECT COUNT(*) FROM ver"), 1);
}

TEST_P(SchemaTest, TablesThatCopyRowsShareOneColumnOrder)
{
    const QString scratch = TFdm::ScratchTableName("Admin");
    CreateScratchLineTable(*fdm, scratch);
    CreateScratchLineTable(*fdm, scratch);  // a second action drops the old copy first
    struct Pair { QString a, b; const TableDef& layout; };
    const Pair pairs[]{{"TLbxf", "lbxf", ConsumptionLineTable()}, {"TLbxf", scratch, ConsumptionLineTable()},
                            {"TBFXf", "BFXf", RoomStayTable()}, {"BFYfk", "Jz_BFyfk", RoomDepositTable()}};
    for (const Pair& p : pairs) {
        const QStringList a = tableColumns(*fdm, p.a);
        // Guards the comparison below: two missing tables would both give empty lists and compare
        // equal.
        EXPECT_EQ(a.size(), p.layout.columns.size()) << p.a.toStdString();
        EXPECT_EQ(a, tableColumns(*fdm, p.b)) << p.a.toStdString() << " / " << p.b.toStdString();
    }
    // Ties the physical order to the definition. Together with the pairwise checks this covers the
    // copies as well.
    EXPECT_EQ(tableColumns(*fdm, "TLbxf"), lower(ConsumptionLineTable().columnNames()));
    EXPECT_EQ(tableColumns(*fdm, "TBFXf"), lower(RoomStayTable().columnNames()));
    EXPECT_EQ(tableColumns(*fdm, "BFYfk"), lower(RoomDepositTable().columnNames()));

    // A line travels open -> scratch -> settled with every value, flags bound as booleans.
    fdm->Run("INSERT INTO TLbxf (Pkid, fth, xfhb, xmmc, xsdj, dzbl, xssl, xfje, xfsj, jbbc, zdsp, xfld, xmzs) "
             "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, '*', '*', ?, ?)",
             {"2601010000", "A001", "A001", "搓澡", Money::fromCents(2850).toVariant(),
              Quantity::fromThousandths(1500).toVariant(), Money::fromCents(4275).toVariant(),
              QDateTime(QDate(2026, 1, 1), QTime(10, 0)), true, false});
    // Only the first copy is filtered. The second moves whatever the scratch table holds, so rows
    // left there by an earlier action would be settled along with this bill.
    fdm->Run(copyRowsSql(ConsumptionLineTable(), scratch, "TLbxf", "xfhb = ?"), {"A001"});
    fdm->Run(copyRowsSql(ConsumptionLineTable(), "lbxf", scratch));
    // The flags are tested inside the WHERE clause: if true and false did not arrive as 1 and 0,
    // no row would match and q.next() would fail.
    QSqlQuery q = fdm->Run("SELECT xfje, xssl, xfkFjf, hcdy FROM lbxf WHERE Pkid = ? AND xfld = 1 AND xmzs = 0",
                           {"2601010000"});
    ASSERT_TRUE(q.next());
    // 28.50 times 1.500 is 42.75, or 4275 cents. Comparing Money and Quantity values keeps the
    // check exact, with no rounding of doubles.
    EXPECT_EQ(Money::fromVariant(q.value(0)), Money::fromCents(4275));
    EXPECT_EQ(Quantity::fromVariant(q.value(1)), Quantity::fromThousandths(1500));
    EXPECT_EQ(q.value(2).toInt(), 0);  // flags a writer leaves out read 0
    EXPECT_EQ(q.value(3).toInt(), 0);
}

TEST_P(SchemaTest, BuiltinRowsComeWithTheSchema)
{
    EXPECT_EQ(count(*fdm, "SELECT COUNT(*) FROM ver"), 1);
    EXPECT_EQ(count(*fdm, "SELECT COUNT(*) FROM Table_id WHERE lb = ?", {"ZJXF"}), 1);
    EXPECT_EQ(count(*fdm, "SELECT COUNT(*) FROM Time_HooK WHERE HOOK_code IN ('JFZYJK', 'DCJJK')"), 2);
    EXPECT_EQ(fdm->Scalar("SELECT user_ztmc FROM Users WHERE user_bh = ?", {"Admin"}).toString(), "可用");
    QSqlQuery rights = fdm->Run("SELECT * FROM UserQx WHERE Usercode = ?", {"Admin"});
    ASSERT_TRUE(rights.next());
    const QSqlRecord r = rights.record();
    EXPECT_EQ(r.count(), RightsTable().columns.size());
    // The check above would still pass if definition and table lost the same columns, so this sets
    // a floor for the number of columns.
    EXPECT_GE(r.count(), 62);
    // Starts at 1, so the first column is not held to the value 1. A right added to the definition
    // but not granted to Admin fails here under its field name.
    for (int i = 1; i < r.count(); ++i) EXPECT_EQ(rights.value(i).toInt(), 1) << r.fieldName(i).toStdString();
    EXPECT_EQ(count(*fdm, "SELECT COUNT(*) FROM Syd WHERE Sydbm = ? AND sydmr = 1", {"0000"}), 1);
    EXPECT_GE(count(*fdm, "SELECT COUNT(*) FROM Area WHERE xtmr = 1"), 1);
    for (const char* name : {"现金", "挂账"})
        EXPECT_EQ(count(*fdm, "SELECT COUNT(*) FROM Fkfs WHERE Fkfsmc = ? AND Status = 1 AND xg = 1", {name}), 1);
    EXPECT_EQ(count(*fdm, "SELECT COUNT(*) FROM Fkfs WHERE Fkfsqy = ? AND hyk = 1", {"启用"}), 1);
    EXPECT_EQ(count(*fdm, "SELECT COUNT(*) FROM Fkfs WHERE Fkfsqy = ? AND ck = 1", {"启用"}), 1);
    EXPECT_EQ(count(*fdm, "SELECT COUNT(*) FROM xmlb WHERE Parent = 'XMFL' AND sign = 0 AND leve = 0 "
                          "AND SRemark IN ('XYL', 'XYLKCXM', 'XYLFWXM')"), 3);
    EXPECT_EQ(count(*fdm, "SELECT COUNT(*) FROM Zwjb WHERE kinid IN ('JS', 'FW') AND Parent = 'ZWJB' AND sign = 0"), 2);
    for (const char* category : {"0", "2", "3", "5", "6"})
        EXPECT_EQ(count(*fdm, "SELECT COUNT(*) FROM Bzlb WHERE bzbm = ?", {category}), 1) << category;
    // Here the helper reads a setting's value, not a number of rows: Intvalue itself has to be 10.
    EXPECT_EQ(count(*fdm, "SELECT Intvalue FROM xtcs WHERE code = ?", {"HYJFBZ"}), 10);
}

TEST_P(SchemaTest, AdminLogsInWithTheEmptyPasswordKeptAsAHash)
{
    const QString stored = fdm->Scalar("SELECT user_pass FROM Users WHERE user_bh = ?", {"Admin"}).toString();
    // An encoded Argon2 string carries its own parameters and salt, which is why VerifyPassword
    // needs nothing but the password and this one column.
    EXPECT_TRUE(stored.startsWith("$argon2")) << stored.toStdString();
    EXPECT_TRUE(VerifyPassword("", stored));
    EXPECT_FALSE(VerifyPassword("admin", stored));
    EXPECT_FALSE(VerifyPassword("", ""));  // a plain empty value is not a hash

    const QString hash = HashPassword("口令123");
    EXPECT_NE(hash, HashPassword("口令123"));  // salted
    EXPECT_TRUE(VerifyPassword("口令123", hash));
    EXPECT_FALSE(VerifyPassword("口令124", hash));
}

// Turns off the ready-made schema, so that each test decides which migrations have run before its
// checks start.
class SchemaMigrationTest : public DbTest {
protected:
    bool withSchema() const override { return false; }
};
DB_TEST_SUITE(SchemaMigrationTest);

TEST_P(SchemaMigrationTest, AFailedMigrationLeavesThePreviousVersion)
{
    // A copy of the list, so the extra migration added below stays within this test.
    std::vector<Migration> migrations = Migrations();
    QString error;
    ASSERT_TRUE(PrepareSchemaWith(*fdm, migrations, &error)) << error.toStdString();
    // The first two statements succeed and the third fails on a missing table. That leaves both a
    // new table and a changed row to be undone, which needs the whole migration in one
    // transaction.
    migrations.push_back({LatestSchemaVersion() + 1, "half done", [](TFdm& f) {
                              f.Run("CREATE TABLE HalfDone (a INTEGER)");
                              f.Run("UPDATE Table_id SET code = 'x'");
                              f.Run("INSERT INTO NoSuchTable (a) VALUES (1)");
                          }});
    EXPECT_FALSE(PrepareSchemaWith(*fdm, migrations, &error));
    EXPECT_TRUE(error.contains("失败")) << error.toStdString();
    EXPECT_EQ(CurrentSchemaVersion(*fdm), LatestSchemaVersion());
    EXPECT_FALSE(fdm->TableExists("HalfDone"));
    EXPECT_EQ(fdm->Scalar("SELECT code FROM Table_id WHERE lb = 'ZJXF'").toString(), "0000000000");
}

TEST_P(SchemaMigrationTest, AnOlderDatabaseIsMigratedNotRecreated)
{
    QString error;
    ASSERT_TRUE(PrepareSchemaWith(*fdm, {Migrations().front()}, &error)) << error.toStdString();
    ASSERT_EQ(CurrentSchemaVersion(*fdm), 1);
    // Stands for data a site has built up since version 1. Creating the table anew would bring
    // back the built-in code and lose this one.
    fdm->Run("UPDATE Table_id SET code = ? WHERE lb = 'ZJXF'", {"2601010007"});

    ASSERT_TRUE(PrepareSchema(*fdm, &error)) << error.toStdString();
    EXPECT_EQ(CurrentSchemaVersion(*fdm), LatestSchemaVersion());
    EXPECT_EQ(fdm->Scalar("SELECT code FROM Table_id WHERE lb = 'ZJXF'").toString(), "2601010007");
    EXPECT_EQ(count(*fdm, "SELECT COUNT(*) FROM ver"), 1);
    EXPECT_TRUE(fdm->TableExists("TLbxf"));
}

TEST_P(SchemaMigrationTest, ADatabaseNewerThanTheProgramIsRefusedAndLeftAlone)
{
    QString error;
    ASSERT_TRUE(PrepareSchemaWith(*fdm, {Migrations().front()}, &error)) << error.toStdString();
    // The table now holds versions 1 and latest + 5. The final check expects the latter, so the
    // current version is not a count of rows.
    fdm->Run("INSERT INTO SchemaVersion (version, description) VALUES (?, ?)", {LatestSchemaVersion() + 5, "future"});

    EXPECT_FALSE(PrepareSchema(*fdm, &error));
    EXPECT_TRUE(error.contains("请升级程序")) << error.toStdString();
    // TLbxf is created by a migration after the first, so its absence shows that the refusal came
    // before any pending migration ran.
    EXPECT_FALSE(fdm->TableExists("TLbxf"));
    EXPECT_EQ(CurrentSchemaVersion(*fdm), LatestSchemaVersion() + 5);
}

TEST_P(SchemaMigrationTest, DuplicateDiscountEntriesKeepTheFirstAndGetAUniqueIndex)
{
    QString error;
    // Stops just short of the migration under test, while zkmx still accepts the same pair of
    // codes twice.
    ASSERT_TRUE(PrepareSchemaWith(*fdm, MigrationsBefore(UniqueDiscountEntriesVersion), &error)) << error.toStdString();
    // The first two rows share the key 0000 and 000001, and 0.8 has to win because it was inserted
    // first. The last row has the same xmcode under another zklbbm, so it is no duplicate and must
    // stay.
    for (const char* row : {"0000|000001|0.8", "0000|000001|0.5", "0000|000002|0.7", "0001|000001|0.6"}) {
        const QStringList v = QString::fromUtf8(row).split(u'|');
        fdm->Run("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl) VALUES (?, ?, 'Z', ?)", {v[0], v[1], v[2]});
    }
    ASSERT_TRUE(PrepareSchema(*fdm, &error)) << error.toStdString();
    QSqlQuery q = fdm->Run("SELECT zklbbm, xmcode, xmbl FROM zkmx ORDER BY zklbbm, xmcode");
    QStringList rows;
    while (q.next()) rows << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + QString::number(q.value(2).toDouble());
    EXPECT_EQ(rows, (QStringList{"0000|000001|0.8", "0000|000002|0.7", "0001|000001|0.6"}));
    // The pair 0001 and 000001 survived the clean-up, so inserting it again has to hit the new
    // unique index.
    EXPECT_THROW(fdm->Run("INSERT INTO zkmx (zklbbm, xmcode) VALUES ('0001', '000001')"), DbError);
}
