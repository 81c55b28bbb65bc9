#include "support/SiteRows.h"
#include "../SettingsFixture.h"
#include "booking/LineId.h"
#include "data/Schema.h"
#include "login/LoginService.h"
#include "login/OperatorRights.h"
#include "maintenance/RestoredSite.h"
#include "maintenance/SiteBackup.h"
#include "maintenance/SiteRestore.h"
#include "members/MemberTopUp.h"
#include "support/TestPostgres.h"
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <span>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

// Backups of a small test site holding rows the program itself would never write, restored on
// both databases (and on SQLite both by page copy and by loading the rows): each is refused with
// words naming the table and the rule and leaves the site as it was, or comes in with the odd rows
// mended or named, and the site then settles, tops up and logs in.
namespace {
enum class Outcome { Restored, Refused };

struct Case {
    const char* name;
    // The statements that make the backup odd; false when this database cannot hold such a row.
    std::function<bool(TFdm&, DbKind)> shape;
    Outcome outcome;
    QStringList said;  // in the message
    std::function<void(TFdm&)> after = {};
    QStringList unsaid = {};  // not in the message
};

bool run(TFdm& s, const char* sql)
{
    s.Run(QString::fromUtf8(sql));
    return true;
}

const QString Fkmx64 = QStringLiteral("INSERT INTO Fkmx (Id, fkZdh, fkmc, fkje) VALUES (9223372036854775807, 'B0', '现金', 1)");
const QString HugeArgon2 = QStringLiteral("$argon2id$v=19$m=262144,t=40,p=1$c2FsdHNhbHRzYWx0c2FsdA$"
                                          "mrUDUfvZQzBBsDDSSlNt0i/4dlG+PjjSa5/5a3zCQ1I");

QString storedCard(TFdm& site, const QString& id)
{
    return site.Scalar("SELECT hybh FROM hy WHERE Id = ?", {id}).toString();
}

// An operator without a password whose every right is stored as the value.
void operatorWithEveryRight(TFdm& s, const QString& code, const QString& name, int value)
{
    s.Run("INSERT INTO Users (user_bh, user_mc, user_ztmc, user_pass) VALUES (?, ?, '可用', '')", {code, name});
    QStringList columns{"Usercode"}, values{"?"};
    for (const QString& c : OperatorRights::Columns()) columns << c, values << QString::number(value);
    s.Run(QStringLiteral("INSERT INTO UserQx (%1) VALUES (%2)").arg(columns.join(u','), values.join(u',')), {code});
}

// The operator's rights as stored: the lowest and the highest value.
std::pair<int, int> storedRights(TFdm& site, const QString& code)
{
    QStringList least, most;
    for (const QString& c : OperatorRights::Columns()) least << c;
    const QString list = least.join(u',');
    QSqlQuery q = site.Run(QStringLiteral("SELECT %1 FROM UserQx WHERE Usercode = ?").arg(list), {code});
    int low = INT_MAX, high = INT_MIN;
    while (q.next())
        for (int i = 0; i < least.size(); ++i) low = std::min(low, q.value(i).toInt()), high = std::max(high, q.value(i).toInt());
    return {low, high};
}

// A name of 2,000 characters, a line break every other one.
const QString LongName = QString(QStringLiteral("甲\n")).repeated(1000);

const Case cases[] = {
    {"a row id near the end of PostgreSQL's integer", [](TFdm& s, DbKind) {
         return run(s, "INSERT INTO Fkmx (Id, fkZdh, fkmc, fkje) VALUES (2100000000, 'B0', '现金', 1)");
     }, Outcome::Refused, {"超出允许范围的行号或计数", "fkmx.id"}},
    {"a row id at the end of 64 bits", [](TFdm& s, DbKind k) {
         if (k == DbKind::Postgres) s.Run("ALTER TABLE Fkmx ALTER COLUMN Id TYPE bigint");
         s.Run(Fkmx64);
         return true;
     }, Outcome::Refused, {"超出允许范围的行号或计数", "fkmx.id"}},
    {"a counter near its end", [](TFdm& s, DbKind) {
         return run(s, "INSERT INTO NumberSeries (SeriesName, Prefix, Counter, LastNumber, NextNumber) "
                       "VALUES ('jzzd.zdh', 'R', 2100000000, 'R2100000000', 'R2100000001')");
     }, Outcome::Refused, {"超出允许范围的行号或计数", "numberseries.counter"}},
    {"a balance past the entry cap", [](TFdm& s, DbKind) { return run(s, "UPDATE hy SET czje = 100000000.00"); },
     Outcome::Refused, {"超出允许范围的金额或数量", "hy.czje"}},
    {"a card number the same as another's once trimmed", [](TFdm& s, DbKind) {
         return run(s, "INSERT INTO hy (Id, hybh, hyxm, Status) VALUES ('M2', '88000001 ', '李四', 'KY')");
     }, Outcome::Refused, {"同一卡号", "hy.hybh", "88000001"}},
    {"a card number the same as another's stored as bytes", [](TFdm& s, DbKind k) {
         return k == DbKind::Sqlite
             && run(s, "INSERT INTO hy (Id, hybh, hyxm, Status) VALUES ('M2', CAST('88000001' AS BLOB), '李四', 'KY')");
     }, Outcome::Refused, {"同一卡号", "88000001"}},
    {"invalid UTF-8 in a name", [](TFdm& s, DbKind k) {
         return k == DbKind::Sqlite && run(s, "UPDATE hy SET hyxm = CAST(X'E78E8BFF' AS TEXT)");
     }, Outcome::Refused, {"不是有效 UTF-8 编码的文字", "hy.hyxm"}},
    {"invalid UTF-8 stored as bytes", [](TFdm& s, DbKind k) {
         return k == DbKind::Sqlite && run(s, "UPDATE Xfxm SET xmmc = X'C0AF'");
     }, Outcome::Refused, {"不是有效 UTF-8 编码的文字", "xfxm.xmmc"}},
    {"a member card password in the clear", [](TFdm& s, DbKind) { return run(s, "UPDATE hy SET hymm = '123456'"); },
     Outcome::Refused, {"不是本系统加密格式的密码", "hy.hymm"}},
    {"a plain site", [](TFdm&, DbKind) { return true; }, Outcome::Restored, {"有权限的操作员：Admin（超级用户，无密码）"}, {},
     {"不会写入", "已清空", "空格"}},
    {"the operators' passwords in the clear and of a huge cost", [](TFdm& s, DbKind) {
         s.Run("UPDATE Users SET user_pass = '123456' WHERE user_bh = 'Admin'");
         s.Run("INSERT INTO Users (user_bh, user_mc, user_ztmc, user_pass) VALUES ('A2', '张三', '可用', ?)", {HugeArgon2});
         return true;
     }, Outcome::Restored, {"密码不是本系统的加密格式，已清空", "Admin（超级用户）", "A2（张三）"},
     [](TFdm& site) {
         EXPECT_EQ(LoginService(site).CheckOperator("A2", ""), OperatorCheck::Ok);
         EXPECT_EQ(site.Scalar("SELECT count(*) FROM Users WHERE user_bh = 'Admin'").toInt(), 1);
     }},
    {"a new operator with every right and no password", [](TFdm& s, DbKind) {
         s.Run("INSERT INTO Users (user_bh, user_mc, user_ztmc, user_pass) VALUES ('N1', '新人', '可用', '')");
         QStringList columns{"Usercode"}, values{"'N1'"};
         for (const QString& c : OperatorRights::Columns()) columns << c, values << "1";
         s.Run(QStringLiteral("INSERT INTO UserQx (%1) VALUES (%2)").arg(columns.join(u','), values.join(u',')));
         return true;
     }, Outcome::Restored, {"有权限的操作员：", "N1（新人，无密码）"}},
    {"a negative price", [](TFdm& s, DbKind) { return run(s, "UPDATE Xfxm SET xmxsj = -10"); }, Outcome::Restored,
     {"价格为负数的商品：X1"}},
    {"a negative balance without overdraft", [](TFdm& s, DbKind) { return run(s, "UPDATE hy SET czje = -99999"); },
     Outcome::Restored, {"不允许透支而余额为负数的会员卡：88000001"}},
    {"negative points", [](TFdm& s, DbKind) { return run(s, "UPDATE hy SET dqjf = -5"); }, Outcome::Restored,
     {"积分为负数的会员卡：88000001"}},
    {"a 3,000-character name", [](TFdm& s, DbKind) {
         s.Run("UPDATE hy SET hyxm = ?", {QString(3000, u'王')});
         return true;
     }, Outcome::Restored, {"hy.hyxm 超过栏位长度（1 行）"}},
    {"a card number with blanks around it", [](TFdm& s, DbKind) { return run(s, "UPDATE hy SET hybh = ' 88000001 '"); },
     Outcome::Restored, {"空格已去掉：88000001"}, [](TFdm& site) { EXPECT_EQ(storedCard(site, "M1"), "88000001"); }},
    {"a card number stored as bytes", [](TFdm& s, DbKind k) {
         return k == DbKind::Sqlite && run(s, "UPDATE hy SET hybh = CAST('88000001' AS BLOB)");
     }, Outcome::Restored, {}, [](TFdm& site) {
         EXPECT_EQ(site.Scalar("SELECT typeof(hybh) FROM hy WHERE Id = 'M1'").toString(), "text");
         EXPECT_EQ(site.Scalar("SELECT Id FROM hy WHERE hybh = ?", {"88000001"}).toString(), "M1");
     }, {"不会写入"}},
};

// The operators as the login reads them: the rights it takes as held, the codes it finds.
const Case operatorCases[] = {
    {"operator codes that differ only by case", [](TFdm& s, DbKind) {
         operatorWithEveryRight(s, "admin", "小写", 1);
         return true;
     }, Outcome::Refused, {"只差空格或大小写的操作员编号", "Admin", "admin"}},
    {"operator codes that differ only by a blank", [](TFdm& s, DbKind) {
         operatorWithEveryRight(s, "Admin ", "空格", 0);
         return true;
     }, Outcome::Refused, {"只差空格或大小写的操作员编号", "Admin"}},
    {"an operator holding every right stored as 2", [](TFdm& s, DbKind) {
         operatorWithEveryRight(s, "x9", "隐藏", 2);
         return true;
     }, Outcome::Restored, {"有权限的操作员：Admin（超级用户，无密码）、x9（隐藏，无密码）", "已按本程序的读法改为 0 或 1：x9"},
     [](TFdm& site) { EXPECT_EQ(storedRights(site, "x9"), std::make_pair(1, 1)); }},
    {"the only operator's code with a blank after it", [](TFdm& s, DbKind) {
         s.Run("UPDATE Users SET user_bh = 'Admin ' WHERE user_bh = 'Admin'");
         return run(s, "UPDATE UserQx SET Usercode = 'Admin ' WHERE Usercode = 'Admin'");
     }, Outcome::Restored, {"操作员编号前后的空格已去掉：Admin", "有权限的操作员：Admin（超级用户，无密码）"}, {}, {"已重建超级用户"}},
    // The login admits only the state "可用" as stored: operators it refuses hold no right the
    // restore names, and none of them may restore.
    {"operators the login refuses holding every right", [](TFdm& s, DbKind) {
         for (const auto& [code, name, state] : {std::tuple{"S1", "停用者", QVariant(QStringLiteral("停用"))},
                                                 std::tuple{"S2", "后有空格", QVariant(QStringLiteral("可用 "))},
                                                 std::tuple{"S3", "前有空格", QVariant(QStringLiteral(" 可用"))},
                                                 std::tuple{"S4", "无状态", QVariant()}}) {
             operatorWithEveryRight(s, QString::fromUtf8(code), QString::fromUtf8(name), 1);
             s.Run("UPDATE Users SET user_ztmc = ? WHERE user_bh = ?", {state, QString::fromUtf8(code)});
         }
         return true;
     }, Outcome::Restored, {"有权限的操作员：Admin（超级用户，无密码）"}, [](TFdm& site) {
         for (const char* code : {"S1", "S2", "S3", "S4"})
             EXPECT_NE(LoginService(site).CheckOperator(QString::fromUtf8(code), ""), OperatorCheck::Ok) << code;
     }, {"停用者", "后有空格", "前有空格", "无状态"}},
    {"the only operator who may restore stopped by a blank after 可用", [](TFdm& s, DbKind) {
         return run(s, "UPDATE Users SET user_ztmc = '可用 ' WHERE user_bh = 'Admin'");
     }, Outcome::Restored, {"已重建超级用户"}},
    {"an operator whose name is 2,000 characters on many lines", [](TFdm& s, DbKind) {
         operatorWithEveryRight(s, "N2", LongName, 1);
         return true;
     }, Outcome::Restored, {"N2（甲 甲 甲"}, {}, {"甲\n", LongName.left(100).replace(u'\n', u' ')}},
};

// Rows a new site starts with that the program cannot work without.
const Case neededRowCases[] = {
    {"no row in ver", [](TFdm& s, DbKind) { return run(s, "DELETE FROM ver"); }, Outcome::Restored,
     {"已按新建数据库重建：ver"}},
    {"two rows in ver", [](TFdm& s, DbKind) { return run(s, "INSERT INTO ver (ver) VALUES ('2')"); }, Outcome::Restored,
     {"已按新建数据库重建：ver"}, [](TFdm& site) { EXPECT_EQ(site.Scalar("SELECT count(*) FROM ver").toInt(), 1); }},
    {"no line key series nor heartbeat rows", [](TFdm& s, DbKind) {
         s.Run("INSERT INTO TLbxf (Pkid, fth) VALUES ('2605010042', '101')");
         s.Run("DELETE FROM Time_HooK");
         return run(s, "DELETE FROM Table_id");
     }, Outcome::Restored, {"Table_id.ZJXF（消费流水号）", "Time_HooK.JFZYJK", "Time_HooK.DCJJK"}, [](TFdm& site) {
         EXPECT_EQ(site.Scalar("SELECT code FROM Table_id WHERE lb = 'ZJXF'").toString(), "2605010042");
         EXPECT_EQ(site.Scalar("SELECT HOOK_JK FROM Time_HooK WHERE HOOK_code = 'JFZYJK'").toInt(), 1);
     }},
};

// Values the program reads otherwise than they are stored, and rows that point at nothing.
const Case valueCases[] = {
    {"a row id at the end of PostgreSQL's integer", [](TFdm& s, DbKind) {
         return run(s, "INSERT INTO Fkmx (Id, fkZdh, fkmc, fkje) VALUES (2147483647, 'B0', '现金', 1)");
     }, Outcome::Refused, {"超出允许范围的行号或计数", "fkmx.id"}, {}, {"ERROR", "integer"}},
    {"a balance with a fraction of a cent", [](TFdm& s, DbKind k) {
         return k == DbKind::Sqlite && run(s, "UPDATE hy SET czje = 100.004");
     }, Outcome::Refused, {"不足一分的金额", "hy.czje"}},
    {"a price of a fraction of a cent", [](TFdm& s, DbKind k) {
         return k == DbKind::Sqlite && run(s, "UPDATE Xfxm SET xmxsj = 0.004");
     }, Outcome::Refused, {"不足一分的金额", "xfxm.xmxsj"}},

    {"a top-up of a member there is not", [](TFdm& s, DbKind) {
         return run(s, "INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje) VALUES ('CZ9', 'M404', 100, 100)");
     }, Outcome::Restored, {"所属会员不存在的充值记录：CZ9"}},
    {"a member of a level there is not", [](TFdm& s, DbKind) { return run(s, "UPDATE hy SET hydj = 'V404'"); },
     Outcome::Restored, {"会员等级不存在的会员卡：88000001"}},
};

// The rows of every table but the log (a refused restore logs its refusal), as text.
QStringList dumpOf(TFdm& site) { return SiteRows(site, {QStringLiteral("xtrz")}); }
}  // namespace

class RestoredRowsTest : public SettingsTest {
protected:
    // A backup of a small test site, shaped by the case; with an extra table of the site's own,
    // a SQLite backup is loaded row by row instead of copied page by page. Empty when this
    // database cannot hold the case's rows.
    QString backupOf(const Case& c, bool extraTable, bool* made)
    {
        const auto broke = [&](const QString& why) {
            ADD_FAILURE() << qPrintable(why);
            *made = false;
        };
        DbSettings s;
        QString pgDatabase, file, error;
        if (kind() == DbKind::Sqlite) {
            s.kind = DbKind::Sqlite;
            s.database = work.filePath(QStringLiteral("%1.db").arg(++m_sources));
        } else {
            pgDatabase = TestPostgres::createDatabase(QStringLiteral("source"), &error);
            if (pgDatabase.isEmpty()) broke(error);
            s = TestPostgres::settings(pgDatabase);
        }
        bool shaped = false;
        {
            TFdm source(work.path() + u'/');
            if (!source.ConnectWith(s)) broke(source.LastError());
            try {
                if (!PrepareSchema(source, &error)) broke(error);
                source.Run("INSERT INTO hy (Id, hybh, CardNum, hyxm, czje, dqjf, Status) "
                           "VALUES ('M1', '88000001', 'C1', '王五', 1000, 7, 'KY')");
                source.Run("INSERT INTO Xfxm (Xmbm, xmmc, xmxsj) VALUES ('X1', '毛巾', 10)");
                if (extraTable) source.Run("CREATE TABLE site_notes (note TEXT)");
                shaped = c.shape(source, kind());
                SiteBackup backup(source);
                if (shaped && backup.BackupInto(work.filePath(QStringLiteral("backups")), QDateTime::currentDateTime())
                                  == BackupResult::Written)
                    file = backup.LastFile;
                else if (shaped)
                    broke(backup.LastError);
            } catch (const DbError& e) {
                broke(e.detail());
            }
            source.Disconnect();
        }
        if (!pgDatabase.isEmpty()) TestPostgres::dropDatabase(pgDatabase);
        return file;
    }

    // What a settle writes: a line key and a bill number drawn, the bill and its payment row.
    void expectTheSiteWorks(TFdm& site)
    {
        const TxResult settled = site.Transaction([&] {
            const QDateTime now = site.ServerNow();
            DrawLineId(site);
            const QString bill = site.NextDocNumber("Zdh", "Jzzd", "R", "0000");
            site.Run("INSERT INTO Jzzd (Zdh, xfje, ysje, ssje, jzsj) VALUES (?, 10, 10, 10, ?)", {bill, now});
            site.Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Created) VALUES (?, '现金', 10, ?)", {bill, now});
        });
        EXPECT_TRUE(settled.ok) << qPrintable(settled.error);
        const Money before = Money::fromVariant(site.Scalar("SELECT czje FROM hy WHERE Id = 'M1'"));
        const TopUpResult topUp = TopUp(site, {"M1", {Money::fromYuan(100), Money::fromYuan(100), 0}, {}, "现金", "Admin", "01"});
        EXPECT_TRUE(topUp.ok) << qPrintable(topUp.message);
        EXPECT_EQ(Money::fromVariant(site.Scalar("SELECT czje FROM hy WHERE Id = 'M1'")), before + Money::fromYuan(100));
        EXPECT_EQ(LoginService(site).CheckOperator("Admin", ""), OperatorCheck::Ok);
    }

    void restoreEach(std::span<const Case> table, Outcome outcome);

    QTemporaryDir work;
    int m_sources = 0;
};
DB_TEST_SUITE(RestoredRowsTest);

// Each case of the outcome, restored into the site: refused ones leave the site's rows as they
// were; restored ones leave a site of this program's version that settles, tops up and logs in.
void RestoredRowsTest::restoreEach(std::span<const Case> table, Outcome outcome)
{
    for (const bool extraTable : {false, true}) {
        if (extraTable && kind() == DbKind::Postgres) continue;  // one path there
        for (const Case& c : table) {
            if (c.outcome != outcome) continue;
            SCOPED_TRACE(std::string(c.name) + (extraTable ? " (rows loaded)" : ""));
            bool made = true;
            const QString file = backupOf(c, extraTable, &made);
            if (!made) return;
            if (file.isEmpty()) continue;
            const QStringList before = dumpOf(*fdm);

            const RestoreResult result = SiteRestore(*fdm, who).RestoreFrom(file);
            auto site = openSecond();
            ASSERT_TRUE(site);
            for (const QString& words : c.said)
                EXPECT_TRUE(result.message.contains(words, Qt::CaseInsensitive)) << qPrintable(result.message);
            for (const QString& words : c.unsaid) EXPECT_FALSE(result.message.contains(words)) << qPrintable(result.message);
            if (c.outcome == Outcome::Refused) {
                EXPECT_FALSE(result.ok);
                EXPECT_TRUE(result.message.startsWith(RestoreFailedText)) << qPrintable(result.message);
                EXPECT_EQ(dumpOf(*site), before);
            } else {
                ASSERT_TRUE(result.ok) << qPrintable(result.message + u'\n' + result.error);
                EXPECT_EQ(CurrentSchemaVersion(*site), LatestSchemaVersion());
                if (c.after) c.after(*site);
                expectTheSiteWorks(*site);
            }
        }
    }
}

TEST_P(RestoredRowsTest, ABackupHoldingRowsNoProgramWritesIsRefusedAndChangesNothing)
{
    restoreEach(cases, Outcome::Refused);
}

TEST_P(RestoredRowsTest, ABackupWithOddRowsComesInWithThemMendedOrNamedAndTheSiteWorks)
{
    restoreEach(cases, Outcome::Restored);
}

// An operator the login admits with a right is named, whatever the right is stored as; codes the
// login would take for one operator are refused, and a code the login would not find is trimmed.
TEST_P(RestoredRowsTest, TheOperatorsAreTakenAsTheLoginReadsThem)
{
    for (const Outcome outcome : {Outcome::Refused, Outcome::Restored}) restoreEach(operatorCases, outcome);
}

TEST_P(RestoredRowsTest, ARowTheProgramNeedsIsMadeAgainAndNamed)
{
    restoreEach(neededRowCases, Outcome::Restored);
}

TEST_P(RestoredRowsTest, ValuesComeInAsTheProgramReadsThemOrTheBackupIsRefused)
{
    for (const Outcome outcome : {Outcome::Refused, Outcome::Restored}) restoreEach(valueCases, outcome);
}

// PostgreSQL refuses a value its integer column cannot take while the rows are loaded: the
// operator reads which table and rule, not the server's words.
TEST(RefusedRowCause, NamesTheTableAndTheRuleForWhatTheServerRefused)
{
    const struct {
        const char* server;
        const char* said;
    } rows[] = {
        {"ERROR:  value \"9223372036854775807\" is out of range for type integer\nCONTEXT:  COPY fkmx, line 1, column id: "
         "\"9223372036854775807\"",
         "备份中有超出允许范围的行号或计数（fkmx.id）"},
        {"ERROR:  integer out of range", "备份中有超出允许范围的行号或计数"},
        {"ERROR:  new row for relation \"hy\" violates check constraint \"ck_hy_range\"", "备份中有超出允许范围的金额或数量"},
        {"ERROR:  numeric field overflow\nCONTEXT:  COPY hy, line 3, column czje: \"1e20\"",
         "备份中有超出允许范围的金额或数量（hy.czje）"},
    };
    for (const auto& row : rows) EXPECT_EQ(RefusedRowCause(QString::fromUtf8(row.server)), QString::fromUtf8(row.said)) << row.server;
}

// A device or a pipe chosen as the backup, or a link to one, is named as what it is; none is
// opened (a pipe would keep the restore waiting), and the site stays as it was.
TEST_P(RestoredRowsTest, ADeviceOrAPipeIsNoBackupAndChangesNothing)
{
    const QString fifo = work.filePath(QStringLiteral("backup.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = work.filePath(QStringLiteral("zero.bak"));
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(link).constData()), 0);
    const QStringList before = dumpOf(*fdm);
    for (const QString& chosen : {fifo, link, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(qPrintable(chosen));
        const RestoreResult result = SiteRestore(*fdm, who).RestoreFrom(chosen);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.contains(QStringLiteral("不是普通文件"))) << qPrintable(result.message);
        EXPECT_FALSE(result.message.contains(QStringLiteral("找不到"))) << qPrintable(result.message);
    }
    auto site = openSecond();
    ASSERT_TRUE(site);
    EXPECT_EQ(dumpOf(*site), before);
}
