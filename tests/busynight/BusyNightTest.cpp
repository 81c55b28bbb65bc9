#include "BusyNight.h"
#include "RoomFixture.h"
#include "data/Fdm.h"
#include "support/SiteInvariants.h"
#include "data/DbError.h"
#include "data/SqlDialect.h"
#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

// The suite's nights, each SuiteSteps steps: seeds 1 to SqliteSeeds on SQLite and 1 to PostgresSeeds
// on PostgreSQL of the whole mix, and of each focused mix seeds 1 to SqliteFocusedSeeds on SQLite and
// 1 to PostgresFocusedSeeds on PostgreSQL. They are dealt out to several tests (WholeMixParts,
// FocusedParts), so that none takes long on a loaded machine.
// QOL_BUSY_NIGHT_SEEDS ("1-500" or "3,17,42") and QOL_BUSY_NIGHT_STEPS run others (scripts/busy-night.sh);
// QOL_BUSY_NIGHT_SKIP or QOL_BUSY_NIGHT_ONLY (step kinds, comma separated) switch kinds of step off;
// QOL_BUSY_NIGHT_MIX runs one focused mix only. A seed is one night: the server's clock is the
// night's own, from the seed, on any day, hour and machine.
static constexpr quint32 SqliteSeeds = 40;
static constexpr quint32 PostgresSeeds = 10;
static constexpr quint32 SqliteFocusedSeeds = 10;
static constexpr quint32 PostgresFocusedSeeds = 3;
static constexpr int SuiteSteps = 200;
static constexpr int WholeMixParts = 2;
static constexpr int FocusedParts = 13;

namespace {

QList<quint32> seedsToRun(quint32 suiteSeeds)
{
    QList<quint32> seeds;
    const QString text = qEnvironmentVariable("QOL_BUSY_NIGHT_SEEDS").trimmed();
    if (text.isEmpty()) {
        for (quint32 seed = 1; seed <= suiteSeeds; ++seed) seeds << seed;
        return seeds;
    }
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList range = part.split(u'-');
        const quint32 from = range.first().trimmed().toUInt();
        const quint32 to = range.size() > 1 ? range.at(1).trimmed().toUInt() : from;
        for (quint32 seed = from; seed <= to; ++seed) seeds << seed;
    }
    return seeds;
}

// The part-th of parts runs of the seeds, one after the other: together they run each seed once.
QList<quint32> partOf(const QList<quint32>& seeds, int part, int parts)
{
    const qsizetype from = seeds.size() * part / parts, to = seeds.size() * (part + 1) / parts;
    return seeds.mid(from, to - from);
}

int stepsToRun()
{
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("QOL_BUSY_NIGHT_STEPS", &ok);
    return ok && steps > 0 ? steps : SuiteSteps;
}

QSet<QString> kindsToRun(const QStringList& mix = {})
{
    const auto list = [](const char* name) {
        QSet<QString> out;
        for (const QString& k : qEnvironmentVariable(name).split(u',', Qt::SkipEmptyParts)) out.insert(k.trimmed());
        return out;
    };
    QSet<QString> only = list("QOL_BUSY_NIGHT_ONLY");
    if (only.isEmpty()) only = QSet<QString>(mix.begin(), mix.end());
    const QSet<QString> skip = list("QOL_BUSY_NIGHT_SKIP");
    QSet<QString> kinds;
    for (const QString& k : BusyNight::StepKinds())
        if ((only.isEmpty() || only.contains(k)) && !skip.contains(k)) kinds.insert(k);
    return kinds;
}

}  // namespace

// The guest-room site of the room tests, made whole for a night: every room free or dirty
// but held by nobody, more tags (T01-T08 in area "01", C02 in area "02"), rooms 102 and 103 of type
// T1 and 601 and 602 of type T2 豪华间,
// item YL03 矿泉水 0.33, the drinks, slippers, bath fee and a room's basic time giftable, the checkout scheme S8 (80% on drinks and bath fee), the member level
// V1 (its own prices of the bath fee, water and juice), the member M001 of level V1 with 1000.00 on his stored-value card,
// the count card M002 of level V1, the agreement customer C001, and what AddEveryKindOfMoney adds: the
// schemes K1 and K2 on day rent, staff who earn commissions, six ordinary payment methods.
class BusyNightTest : public RoomTest {
protected:
    void SetUp() override
    {
        SqlDialect::SetFixedNow(BusyNight::SiteBuilt());
        RoomTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const auto run = [this](const char* sql, const SqlParams& params = {}) { fdm->Run(QString::fromUtf8(sql), params); };
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        addBusySiteBasics();
        run("UPDATE Xfxm SET xmzs = 1 WHERE Xmbm IN ('YL01', 'YL02', 'YL03', 'MP01', 'MP02', 'JB01')");
        // A tag issued comes with slippers and a towel in part quantities (5.50 x 1.667 = 9.1685,
        // 2.00 x 1.333 = 2.666): each rounds up to the cent, so that every guest's bill holds its
        // total only when each line is rounded to the cent on its own.
        run("UPDATE Jbxmsz SET xmsl = ? WHERE jbxmbm = 'MP02'", {Quantity::fromThousandths(1667).toVariant()});
        run("UPDATE Jbxmsz SET xmsl = ? WHERE jbxmbm = 'MP03'", {Quantity::fromThousandths(1333).toVariant()});
        run("INSERT INTO BFLB (BFLb_id, BFLB_mc, BFLB_Jf) VALUES ('T2', ?, 'K1')", {s("豪华间")});
        for (const auto& [room, type] : {std::pair{"102", "T1"}, std::pair{"103", "T1"}, std::pair{"601", "T2"},
                                         std::pair{"602", "T2"}})
            run("INSERT INTO BFH (BF_bm, Bf_lx, BF_syd, BF_Status, BF_Fee, BF_Czy) VALUES (?, ?, '01', 0, 'K0', 'boss')",
                {s(room), s(type)});
        for (const auto& [tag, area] : {std::pair{"T01", "01"}, std::pair{"T02", "01"}, std::pair{"T03", "01"},
                                        std::pair{"T04", "01"}, std::pair{"T05", "01"}, std::pair{"T06", "01"},
                                        std::pair{"T07", "01"}, std::pair{"T08", "01"}, std::pair{"C02", "02"}})
            run("INSERT INTO Sph (Deskcode, Deskkind, DeskDepart, Deskzsp, Deskstatus, Deskusing) VALUES (?, ?, ?, ?, 0, ?)",
                {s(tag), s("男宾手牌"), s(area), s(tag), s("空闲")});
        const QDateTime today = fdm->ServerNow(QStringLiteral("yyyy-MM-dd"));
        run("INSERT INTO zkfs (zkfsbm, zkfsmc, djLb, jzxz, jzmr, zkBeg, zkend) VALUES ('S8', ?, 'NORMAL', 1, 0, ?, ?)",
            {s("八折"), today.addDays(-1), today.addDays(2)});
        for (const char* item : {"YL01", "YL02", "YL03", "MP01"})
            run("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl, xmhyj) VALUES ('S8', ?, ?, '0.8', 0)", {s(item), s("折")});
        run("INSERT INTO Cus_Gz (CusCode, Cusxm, Cuszt, cusje) VALUES ('C001', ?, ?, 0)", {s("协议单位"), s("有效")});
        // The count card: M002 with 10 uses, the bath fee MP01 paid by uses, up to 2 uses a day.
        run("INSERT INTO hy (Id, hybh, hyxm, Status, hyfl, czje, Kcsje, Ktz, kjf, xfcs, cscs, DayUse, dqjf, xfze) "
            "VALUES ('M002', 'M002', ?, 'KY', 'YZ', 0, 0, 0, 0, 10, 10, 0, 0, 0)",
            {s("李四")});
        run("UPDATE Xfxm SET xmjc = 1 WHERE Xmbm = 'MP01'");
        run("DELETE FROM xtcs WHERE code = 'USEYZK'");
        run("INSERT INTO xtcs (code, Intvalue) VALUES ('USEYZK', 2)");
        // The member level cards are issued at, and the bath fee the monitor books on hand tags.
        run("INSERT INTO zkfs (zkfsbm, zkfsmc, djLb, jzxz, jzmr, zkBeg, zkend) VALUES ('V1', ?, 'VIP', 1, 0, ?, ?)",
            {s("普通会员"), today.addDays(-1), today.addDays(2)});
        run("INSERT INTO spjfxm (spjfbm, spjfmc, spjflx) VALUES ('MP01', ?, ?)", {s("浴资"), s("男宾手牌")});
        // The level's prices: 90% of the bath fee, 75% of the water (half cents), juice at 3.00.
        run("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl, xmhyj) VALUES ('V1', 'MP01', ?, '0.9', 0)", {s("折")});
        run("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl, xmhyj) VALUES ('V1', 'YL03', ?, '0.75', 0)", {s("折")});
        run("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl, xmhyj) VALUES ('V1', 'YL02', ?, '1', 3)", {s("价")});
        run("UPDATE hy SET hydj = 'V1' WHERE Id IN ('M001', 'M002')");
        // Past its basic time a room on K0 is charged overtime by the hour, which its buy-out replaces.
        run("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmlb, xmxsj, xmxs, xmUse) VALUES ('CS01', ?, '', ?, 'MP', ?, 1, 0)",
            {s("包房超时费"), s("次"), Money::fromYuan(50).toVariant()});
        run("UPDATE Time_Fee SET Jbjsfs = ?, Pjmin = 60, Pjfee = 50, CSbm = 'CS01' WHERE Time_code = 'K0'", {s("平均计费法")});
        BusyNight::AddEveryKindOfMoney(*fdm);
    }

    void TearDown() override
    {
        RoomTest::TearDown();
        SqlDialect::SetFixedNow(QDateTime());
    }

    // A fresh site for the next seed.
    void Reset()
    {
        TearDown();
        fdm.reset();
        QFile::remove(exeDir() + QStringLiteral("test.db"));
        SetUp();
    }

    void setRounding(const char* digits, const char* mode) const
    {
        fdm->Run(QStringLiteral("DELETE FROM xtcs WHERE code = 'JZYSJE'"));
        fdm->Run(QStringLiteral("INSERT INTO xtcs (code, Zmvalue, Zmvalue1) VALUES ('JZYSJE', ?, ?)"),
                 {QString::fromLatin1(mode), QString::fromLatin1(digits)});
    }

    // Every row of the tables a night changes, as text, in an order of its own.
    QString siteDump() const
    {
        static const char* const tables[] = {"Sph",  "TLbxf", "lbxf",  "BFYfk", "Jz_BFyfk", "TBFXf",    "BFXf",
                                             "BFH",  "Jzzd",  "Fkmx",  "JzSph", "hy",       "hycz",     "jfmx",
                                             "hbgl", "BFYD",  "Cus_Gz", "Cus_FKls", "Table_id"};
        QStringList out;
        for (const char* table : tables) {
            QStringList rows;
            QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
            while (q.next()) {
                QStringList fields;
                const QSqlRecord r = q.record();
                for (int c = 0; c < r.count(); ++c) {
                    const QVariant v = q.value(c);
                    fields << r.fieldName(c).toLower() + u'=' +
                                  (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString().trimmed());
                }
                rows << fields.join(u'|');
            }
            rows.sort();
            out << QLatin1String(table) + u'\n' + rows.join(u'\n');
        }
        return out.join(u'\n');
    }

    // Steps by kind over the nights run: accepted, refused, nothing to do.
    void printTallies() const
    {
        for (const auto& [kind, t] : m_tallies)
            std::printf("busy night: %-18s accepted %6d  refused %6d  nothing to do %6d\n", qPrintable(kind), t.accepted,
                        t.refused, t.idle);
    }

    std::map<QString, BusyNight::Tally> m_tallies;
    // Done to the site and the billing monitor's connection before each night, to break it on purpose.
    std::function<void(TFdm& monitor)> m_breakNight;

    // The nights one after the other, each on a fresh site: each night's failure (empty when every
    // rule held) and, when asked, the digest of its steps and its site at the end.
    QStringList nights(const QList<quint32>& seeds, const QSet<QString>& kinds, bool focused, int steps,
                       QList<QByteArray>* digests = nullptr)
    {
        QStringList failures;
        m_tallies.clear();
        for (int i = 0; i < seeds.size(); ++i) {
            if (i > 0) {
                Reset();
                if (IsSkipped() || HasFatalFailure()) return failures;
            }
            QByteArray digest;
            failures << night(seeds.at(i), steps, kinds, focused, digests ? &digest : nullptr);
            if (digests) *digests << digest;
        }
        return failures;
    }

    // The nights one after the other; every failure named by seed. A kind of step of the mix that
    // no night accepted fails them too: it was refused or failed throughout.
    void runNights(const QList<quint32>& seeds, const QSet<QString>& kinds, bool focused = false)
    {
        const QStringList failures = nights(seeds, kinds, focused, stepsToRun());
        if (IsSkipped() || HasFatalFailure()) return;
        QStringList failed;
        for (int i = 0; i < failures.size(); ++i) {
            const QString& failure = failures.at(i);
            if (!failure.isEmpty()) {
                failed << QString::number(seeds.at(i));
                // The first lines name the seed, the step and the broken rule; the steps follow.
                const QString head = failure.section(QStringLiteral("\nsteps:"), 0, 0).section(u'\n', 0, 2);
                std::printf("busy night: %s\n", qPrintable(head.simplified()));
                if (qEnvironmentVariableIsSet("QOL_BUSY_NIGHT_BRIEF")) ADD_FAILURE() << head.toStdString();
                else ADD_FAILURE() << failure.toStdString();
            }
        }
        if (!failed.isEmpty()) std::printf("busy night: seeds that broke a rule: %s\n", qPrintable(failed.join(u' ')));
        printTallies();
        // (Over a few short nights a kind may well find nothing it can do.)
        if (seeds.size() * stepsToRun() < 3 * SuiteSteps) return;
        for (const QString& kind : kinds)
            EXPECT_GT(m_tallies[kind].accepted, 0) << "busy night: no night accepted a step of kind " << kind.toStdString();
    }

    // One night on this database; empty when every rule held.
    QString night(quint32 seed, int steps, const QSet<QString>& kinds, bool focused, QByteArray* digest = nullptr)
    {
        // Of four nights one rounds the amount due to tenths up, one to tenths down, one to whole yuan; a
        // focused night always rounds, odd seeds to tenths up, even ones to whole yuan.
        if (focused ? seed % 2 == 1 : seed % 4 == 1) setRounding("0.0", "+");
        if (focused ? seed % 2 == 0 : seed % 4 == 3) setRounding("0", "");
        if (!focused && seed % 4 == 2) setRounding("0.0", "-");
        // Every second night, and every focused night, a room may change to a room of another type.
        if (focused || seed % 2 == 0) fdm->Run(QStringLiteral("UPDATE xtcs SET Bitvalue = 0 WHERE code = 'KFHZ'"));
        std::unique_ptr<TFdm> second = openSecond();
        std::unique_ptr<TFdm> monitor = openSecond();
        if (m_breakNight) m_breakNight(*monitor);
        BusyNight night(*fdm, *second, *monitor, seed, kinds);
        QString failure = night.Run(steps);
        if (failure.isEmpty()) failure = night.CheckConservation();
        if (digest) {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            hash.addData(night.Log().join(u'\n').toUtf8());
            hash.addData(siteDump().toUtf8());
            *digest = hash.result().toHex();
        }
        for (const auto& [kind, t] : night.Tallies()) {
            BusyNight::Tally& sum = m_tallies[kind];
            sum.accepted += t.accepted;
            sum.refused += t.refused;
            sum.idle += t.idle;
        }
        return failure;
    }
};

// The whole mix's nights, their seeds dealt out to WholeMixParts tests on SQLite. PostgreSQL's
// fewer nights run in the first: over fewer, a kind of step may find nothing it can do in all of
// them, and no night accepting a kind is a failure.
class WholeMixNightsTest : public BusyNightTest {
protected:
    void runPart(int part)
    {
        const bool sqlite = kind() == DbKind::Sqlite;
        const int parts = sqlite ? WholeMixParts : 1;
        if (part >= parts) GTEST_SKIP() << "PostgreSQL's nights of the whole mix run in the first part";
        runNights(partOf(seedsToRun(sqlite ? SqliteSeeds : PostgresSeeds), part, parts), kindsToRun());
    }
};
DB_TEST_SUITE(WholeMixNightsTest);

TEST_P(WholeMixNightsTest, TheSiteKeepsItsRulesThroughABusyNight1) { runPart(0); }
TEST_P(WholeMixNightsTest, TheSiteKeepsItsRulesThroughABusyNight2) { runPart(1); }

// The chains the whole mix reaches too seldom, each night made of a few kinds of step. The mixes
// are dealt out to FocusedParts tests.
class FocusedNightsTest : public BusyNightTest {
protected:
    void runPart(int part)
    {
        const QString only = qEnvironmentVariable("QOL_BUSY_NIGHT_MIX");
        bool first = true;
        int index = -1;
        for (const auto& [name, mix] : BusyNight::FocusedMixes()) {
            if (++index % FocusedParts != part || (!only.isEmpty() && name != only)) continue;
            if (!first) {
                Reset();
                if (IsSkipped() || HasFatalFailure()) return;
            }
            first = false;
            std::printf("busy night: focused mix %s\n", qPrintable(name));
            runNights(seedsToRun(kind() == DbKind::Sqlite ? SqliteFocusedSeeds : PostgresFocusedSeeds), kindsToRun(mix), true);
        }
    }
};
DB_TEST_SUITE(FocusedNightsTest);

TEST_P(FocusedNightsTest, TheSiteKeepsItsRulesThroughFocusedNights1) { runPart(0); }
TEST_P(FocusedNightsTest, TheSiteKeepsItsRulesThroughFocusedNights2) { runPart(1); }
TEST_P(FocusedNightsTest, TheSiteKeepsItsRulesThroughFocusedNights3) { runPart(2); }
TEST_P(FocusedNightsTest, TheSiteKeepsItsRulesThroughFocusedNights4) { runPart(3); }
TEST_P(FocusedNightsTest, TheSiteKeepsItsRulesThroughFocusedNights5) { runPart(4); }
TEST_P(FocusedNightsTest, TheSiteKeepsItsRulesThroughFocusedNights6) { runPart(5); }
TEST_P(FocusedNightsTest, TheSiteKeepsItsRulesThroughFocusedNights7) { runPart(6); }
TEST_P(FocusedNightsTest, TheSiteKeepsItsRulesThroughFocusedNights8) { runPart(7); }
TEST_P(FocusedNightsTest, TheSiteKeepsItsRulesThroughFocusedNights9) { runPart(8); }
TEST_P(FocusedNightsTest, TheSiteKeepsItsRulesThroughFocusedNights10) { runPart(9); }
TEST_P(FocusedNightsTest, TheSiteKeepsItsRulesThroughFocusedNights11) { runPart(10); }
TEST_P(FocusedNightsTest, TheSiteKeepsItsRulesThroughFocusedNights12) { runPart(11); }
TEST_P(FocusedNightsTest, TheSiteKeepsItsRulesThroughFocusedNights13) { runPart(12); }

// A seed is one night: run twice, it takes the same steps to the same end.
TEST_P(BusyNightTest, ASeedIsTheSameNightEachTimeItRuns)
{
    const QList<quint32> seeds{3, 17, 42};
    QList<QByteArray> first, second;
    const QStringList failures = nights(seeds, kindsToRun(), false, 80, &first);
    if (IsSkipped() || HasFatalFailure()) return;
    Reset();
    nights(seeds, kindsToRun(), false, 80, &second);
    for (const QString& failure : failures) EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(first, second);
}

// The night fails on a database error, however the service words it: here every room change,
// and then every sweep, fails on a statement the database refuses.
TEST_P(BusyNightTest, ADatabaseErrorInARoomChangeOrASweepFailsTheNight)
{
    const QSet<QString> mix = kindsToRun(BusyNight::FocusedMixes().at(QStringLiteral("room-change-refund")));
    const QList<quint32> seeds{1, 2};
    const auto failsOnADatabaseError = [&](const char* what) {
        SCOPED_TRACE(what);
        const QStringList failures = nights(seeds, mix, true, 200);
        ASSERT_EQ(failures.size(), seeds.size());
        for (const QString& failure : failures)
            EXPECT_TRUE(failure.contains(QStringLiteral("a step ends without a database error"))) << failure.toStdString();
    };
    // The room change's one column no other change writes.
    m_breakNight = [this](TFdm&) {
        if (kind() == DbKind::Sqlite) {
            fdm->Run(QStringLiteral("CREATE TRIGGER night_fault BEFORE UPDATE OF zrbfh ON TBFXf "
                                    "BEGIN SELECT RAISE(ABORT, 'no'); END"));
            return;
        }
        fdm->Run(QStringLiteral("CREATE FUNCTION night_fault() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'no'; END $$ "
                                "LANGUAGE plpgsql"));
        fdm->Run(QStringLiteral("CREATE TRIGGER night_fault BEFORE UPDATE OF zrbfh ON TBFXf FOR EACH ROW "
                                "EXECUTE FUNCTION night_fault()"));
    };
    failsOnADatabaseError("every room change fails");
    Reset();
    // A monitor whose connection may not write.
    m_breakNight = [this](TFdm& monitor) {
        monitor.Run(kind() == DbKind::Sqlite ? QStringLiteral("PRAGMA query_only = 1")
                                             : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    };
    failsOnADatabaseError("every sweep fails");
}

DB_TEST_SUITE(BusyNightTest);

// The rules themselves, on a site that keeps them and on hand-made breaches.
class SiteInvariantsTest : public BusyNightTest {};

TEST_P(SiteInvariantsTest, AQuietSiteKeepsEveryRule) { EXPECT_TRUE(SiteHolds(*fdm)); }

TEST_P(SiteInvariantsTest, EachBreachIsReportedWithItsRows)
{
    struct Case {
        const char* rule;
        std::vector<const char*> sql;
    };
    const Case cases[] = {
        {"a group's main tag is in use", {"UPDATE Sph SET Deskzsp = 'A01' WHERE Deskcode = 'G2'"}},
        {"tag groups are one level", {"UPDATE Sph SET Deskstatus = 1, Deskzsp = 'G2' WHERE Deskcode = 'A01'"}},
        {"a free or stopped tag names only itself", {"UPDATE Sph SET Deskzsp = 'G1' WHERE Deskcode = 'A02'"}},
        {"no open line sits on a free tag", {"INSERT INTO TLbxf (Pkid, fth, xfhb, xssl, xfje) VALUES ('K1', 'A01', 'A01', 1, 6)"}},
        {"an open line carries its tag's group", {"INSERT INTO TLbxf (Pkid, fth, xfhb, xssl, xfje) VALUES ('K1', 'G2', 'G2', 1, 6)"}},
        {"no open deposit sits on a free tag", {"INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_je, Yfk_Zdh) VALUES ('D1', 'A01', 100, '*')"}},
        {"a payment, deposit or top-up by a method that moves a balance has that movement",
         {"INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_je, Yfk_Zdh, Yfk_Fkfs) VALUES ('D1', 'G1', 100, '*', '挂账')"}},
        {"every occupied room is held by a tag in use", {"UPDATE BFH SET BF_Status = 1, bf_mc = 'A01' WHERE BF_bm = '101'"}},
        {"a room has at most one open stay",
         {"UPDATE BFH SET BF_Status = 1, bf_mc = 'G1' WHERE BF_bm = '101'",
          "INSERT INTO TBFXf (BFid, BFbm, Bfsph) VALUES ('S1', '101', 'G1')",
          "INSERT INTO TBFXf (BFid, BFbm, Bfsph) VALUES ('S2', '101', 'G1')"}},
        {"a line key is used once",
         {"INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xssl, xfje) VALUES ('K1', 'G1', 'G1', 'B1', 1, 6)",
          "INSERT INTO TLbxf (Pkid, fth, xfhb, xssl, xfje) VALUES ('K1', 'G1', 'G1', 1, 6)"}},
        {"a refund line never sells", {"INSERT INTO TLbxf (Pkid, fth, xfhb, xssl, xfje) VALUES ('K1T', 'G1', 'G1', 1, 6)"}},
        {"a refund is taken at its line's list price",
         {"INSERT INTO TLbxf (Pkid, fth, xfhb, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'G1', 'G1', 6, 6, 1, 6)",
          "INSERT INTO TLbxf (Pkid, fth, xfhb, xsdj, dqdj, xssl, xfje) VALUES ('K1T', 'G1', 'G1', 5, 5, -1, -5)"}},
        {"an open refund gives back its open line's price",
         {"INSERT INTO TLbxf (Pkid, fth, xfhb, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'G1', 'G1', 6, 6, 1, 6)",
          "INSERT INTO TLbxf (Pkid, fth, xfhb, xsdj, dqdj, xssl, xfje) VALUES ('K1T', 'G1', 'G1', 6, 7, -1, -7)"}},
        {"an open line's amount is its price times its quantity",
         {"INSERT INTO TLbxf (Pkid, fth, xfhb, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'G1', 'G1', 6, 6, 2, 6)"}},
        {"a given open line charges nothing",
         {"INSERT INTO TLbxf (Pkid, fth, xfhb, xsdj, dqdj, xssl, xfje, xmzs) VALUES ('K1', 'G1', 'G1', 6, 6, 1, 6, 1)"}},
        {"a bill's total and gifts are its archived lines' list values",
         {"INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) VALUES ('B9', 10, 0, 0, 0, 10, 10, 0)"}},
        // The rounding rest folded into the discount: the figures add up, the lines tell.
        {"a bill's amount due is its lines' charged amounts rounded by the site's rule",
         {"INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'G1', 'G1', 'B9', 10, 10, 1, 10)",
          "INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) VALUES ('B9', 10, 1, 0, 0, 9, 9, 0)"}},
        {"the rounding never pays out more than the unrounded amount",
         {"INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'G1', 'G1', 'B9', 12.30, 12.30, -1, -12.30)",
          "INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) VALUES ('B9', -12.30, 0.70, 0, 0, -13, -13, 0)",
          "INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje) VALUES ('B9', '', '现金', -13)"}},
        {"a member card's balance equals its ledger", {"UPDATE hy SET czje = 999 WHERE Id = 'M001'"}},
        {"a count card's uses equal its ledger", {"UPDATE hy SET xfcs = 9 WHERE Id = 'M002'"}},
        {"a booked room is held by a valid booking", {"UPDATE BFH SET BF_Status = 6 WHERE BF_bm = '102'"}},
        {"an agreement customer owes the sum of his ledger", {"UPDATE Cus_Gz SET cusje = 5 WHERE CusCode = 'C001'"}},
        {"a tag in use names its group's main tag", {"UPDATE Sph SET Deskzsp = '' WHERE Deskcode = 'G2'"}},
        {"an open line has no bill",
         {"INSERT INTO TLbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'G1', 'G1', 'B1', 6, 6, 1, 6)"}},
        {"an archived line belongs to a bill",
         {"INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'G1', 'G1', 'B9', 6, 6, 1, 6)"}},
        {"a refund outlives the line it refunds",
         {"INSERT INTO TLbxf (Pkid, fth, xfhb, xsdj, dqdj, xssl, xfje) VALUES ('K1T', 'G1', 'G1', 6, 6, -1, -6)"}},
        {"a line is never refunded beyond its quantity",
         {"INSERT INTO TLbxf (Pkid, fth, xfhb, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'G1', 'G1', 6, 6, 1, 6)",
          "INSERT INTO TLbxf (Pkid, fth, xfhb, xsdj, dqdj, xssl, xfje) VALUES ('K1T', 'G1', 'G1', 6, 6, -2, -12)"}},
        {"an open deposit has no bill",
         {"INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_je, Yfk_Zdh) VALUES ('D1', 'G1', 100, 'B1')"}},
        {"no open room stay sits on a free tag", {"INSERT INTO TBFXf (BFid, BFbm, Bfsph) VALUES ('S1', '101', 'A01')"}},
        {"an open stay's room is occupied by the stay's tag",
         {"INSERT INTO TBFXf (BFid, BFbm, Bfsph) VALUES ('S1', '101', 'G1')"}},
        {"a bill's deposit is the deposits it archived",
         {"INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'G1', 'G1', 'B9', 10, 10, 1, 10)",
          "INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) VALUES ('B9', 10, 0, 0, 0, 10, 0, 10)"}},
        {"an archived deposit belongs to a bill",
         {"INSERT INTO Jz_BFyfk (Yfk_id, Yfk_Sph, Yfk_je, Yfk_Zdh) VALUES ('D1', 'G1', 100, 'B9')"}},
        {"a payment row belongs to a bill", {"INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje) VALUES ('B9', '', '现金', 10)"}},
        {"a bill's payment rows cover its balance",
         {"INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'G1', 'G1', 'B9', 10, 10, 1, 10)",
          "INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) VALUES ('B9', 10, 0, 0, 0, 10, 10, 0)",
          "INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje) VALUES ('B9', '', '现金', 9.99)"}},
        {"only non-cash payments exceed a bill's balance",
         {"INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'G1', 'G1', 'B9', 10, 10, 1, 10)",
          "INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) VALUES ('B9', 10, 0, 0, 0, 10, 10, 0)",
          "INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje) VALUES ('B9', '', '银联卡', 5)",
          "INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje) VALUES ('B9', '', '现金', 5.01)"}},
        {"no payment row is negative unless the balance is",
         {"INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'G1', 'G1', 'B9', 10, 10, 1, 10)",
          "INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) VALUES ('B9', 10, 0, 0, 0, 10, 10, 0)",
          "INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje) VALUES ('B9', '', '现金', 11)",
          "INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje) VALUES ('B9', '', '银联卡', -1)"}},
        {"no bill is negative through a gift",
         {"INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje, xmzs) VALUES ('K1', 'G1', 'G1', 'B9', 10, 10, 1, 0, 1)",
          "INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) VALUES ('K1T', 'G1', 'G1', 'B9', 10, 10, -1, -10)",
          "INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) VALUES ('B9', 0, 0, 10, 0, -10, -10, 0)",
          "INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje) VALUES ('B9', '', '现金', -10)"}},
        {"a member card's points equal its points ledger", {"UPDATE hy SET dqjf = 5 WHERE Id = 'M001'"}},
        {"a settled bill's total less its gifts is the sum of its settled lines",
         {"INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) VALUES ('K1', 'G1', 'G1', 'B9', 10, 10, 1, 10)",
          "INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje, xmzs) VALUES ('K2', 'G1', 'G1', 'B9', 200, 200, 1, 200, 1)",
          "INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) VALUES ('B9', 210, 0, 200, 0, 10, 10, 0)",
          "INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje) VALUES ('B9', '', '现金', 10)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        ASSERT_TRUE(fdm->Transaction([&] {
            for (const char* sql : c.sql) fdm->Run(QString::fromUtf8(sql));
            const QString text = SiteInvariants::Describe(SiteInvariants(*fdm).Check());
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.rule))) << text.toStdString();
            throw DbError(QStringLiteral("undo"));
        }).ok == false);
        EXPECT_TRUE(SiteHolds(*fdm));
    }
}

// The amount due against the lines under each rounding rule: a multiple of the unit, within one
// unit in the rule's direction, and a negative amount cut toward zero.
TEST_P(SiteInvariantsTest, TheAmountDueFollowsTheRoundingRule)
{
    struct Case {
        const char* digits;
        const char* mode;
        const char* charged;
        const char* due;
        bool holds;
    };
    const Case cases[] = {
        {"0.0", "+", "12.31", "12.40", true},  {"0.0", "+", "12.31", "12.30", false},
        {"0.0", "+", "12.30", "12.30", true},  {"0.0", "+", "12.31", "12.50", false},
        {"0.0", "-", "12.39", "12.30", true},  {"0.0", "-", "12.31", "12.40", false},
        {"0", "", "12.49", "12.00", true},     {"0", "", "12.50", "13.00", true},
        {"0", "", "12.60", "12.00", false},    {"0", "", "12.40", "12.40", false},
        {"0", "+", "-12.30", "-12.00", true},  {"0", "", "-12.60", "-12.00", true},
        {"0", "", "-12.60", "-13.00", false},  {"0.00", "", "12.31", "12.31", true},
        {"0.00", "", "12.31", "12.30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2: %3 -> %4").arg(c.digits, c.mode, c.charged, c.due).toStdString());
        ASSERT_TRUE(fdm->Transaction([&] {
            setRounding(c.digits, c.mode);
            const Money charged = Money::fromString(QString::fromLatin1(c.charged));
            const Money due = Money::fromString(QString::fromLatin1(c.due));
            const Money list = charged < Money() ? -charged : charged;
            const int sign = charged < Money() ? -1 : 1;
            fdm->Run(QStringLiteral("INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) "
                                    "VALUES ('K1', 'G1', 'G1', 'B9', ?, ?, ?, ?)"),
                     {list.toVariant(), list.toVariant(), sign, charged.toVariant()});
            fdm->Run(QStringLiteral("INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) "
                                    "VALUES ('B9', ?, ?, 0, 0, ?, ?, 0)"),
                     {charged.toVariant(), (charged - due).toVariant(), due.toVariant(), due.toVariant()});
            fdm->Run(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje) VALUES ('B9', '', ?, ?)"),
                     {QString::fromUtf8("现金"), due.toVariant()});
            const QList<SiteBreach> breaches = SiteInvariants(*fdm).Check();
            EXPECT_EQ(breaches.isEmpty(), c.holds) << SiteInvariants::Describe(breaches).toStdString();
            throw DbError(QStringLiteral("undo"));
        }).ok == false);
    }
}

// A bill's total rounds each line to the cent once: two lines of 0.33 x 1.5 make 0.50 each, 1.00
// together, where one rounding over both would make 0.99.
TEST_P(SiteInvariantsTest, EachLineIsRoundedToTheCentOnce)
{
    for (const auto& [total, holds] : {std::pair{"1.00", true}, std::pair{"0.99", false}}) {
        SCOPED_TRACE(total);
        ASSERT_TRUE(fdm->Transaction([&] {
            for (const char* key : {"K1", "K2"})
                fdm->Run(QStringLiteral("INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) "
                                        "VALUES (?, 'G1', 'G1', 'B9', 0.33, 0.33, 1.5, 0.50)"),
                         {QString::fromLatin1(key)});
            fdm->Run(QStringLiteral("INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) "
                                    "VALUES ('B9', ?, 0, 0, 0, 1, 1, 0)"),
                     {Money::fromString(QString::fromLatin1(total)).toVariant()});
            fdm->Run(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje) VALUES ('B9', '', ?, 1)"),
                     {QString::fromUtf8("现金")});
            const QList<SiteBreach> breaches = SiteInvariants(*fdm).Check();
            EXPECT_EQ(breaches.isEmpty(), holds) << SiteInvariants::Describe(breaches).toStdString();
            throw DbError(QStringLiteral("undo"));
        }).ok == false);
    }
}

// Checked again and again, the settled rows are read anew at once when a sum of theirs moves; a
// change that keeps every sum (a line moved to a bill that does not exist) is found by the whole
// read every few checks.
TEST_P(SiteInvariantsTest, KeptSettledRowsAreReadAgainWhenTheirSumsMoveAndWholeByTurn)
{
    using Read = SiteInvariants::SettledRead;
    ASSERT_TRUE(fdm->Transaction([&] {
        fdm->Run(QStringLiteral("INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xsdj, dqdj, xssl, xfje) "
                                "VALUES ('K1', 'G1', 'G1', 'B9', 10, 10, 1, 10)"));
        fdm->Run(QStringLiteral("INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) VALUES ('B9', 10, 0, 0, 0, 10, 10, 0)"));
        fdm->Run(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje) VALUES ('B9', '', ?, 10)"), {QString::fromUtf8("现金")});
        SiteInvariants rules(*fdm, 3);
        const auto broken = [&] { return SiteInvariants::Describe(rules.Check()); };
        EXPECT_EQ(broken(), QString());
        EXPECT_EQ(rules.LastSettledRead(), Read::Changed);
        EXPECT_EQ(broken(), QString());
        EXPECT_EQ(rules.LastSettledRead(), Read::Kept);

        fdm->Run(QStringLiteral("UPDATE Jzzd SET xfje = 11 WHERE Zdh = 'B9'"));
        EXPECT_TRUE(broken().contains(QStringLiteral("a bill's total and gifts are its archived lines' list values")));
        EXPECT_EQ(rules.LastSettledRead(), Read::Changed);
        fdm->Run(QStringLiteral("UPDATE Jzzd SET xfje = 10 WHERE Zdh = 'B9'"));
        EXPECT_EQ(broken(), QString());

        fdm->Run(QStringLiteral("UPDATE lbxf SET JZdh = 'B8' WHERE Pkid = 'K1'"));
        QString text;
        int checks = 0;
        while (text.isEmpty() && checks < 3) {
            text = broken();
            ++checks;
        }
        EXPECT_TRUE(text.contains(QStringLiteral("an archived line belongs to a bill"))) << text.toStdString();
        EXPECT_EQ(rules.LastSettledRead(), Read::ByTurn);
        throw DbError(QStringLiteral("undo"));
    }).ok == false);
}

DB_TEST_SUITE(SiteInvariantsTest);
