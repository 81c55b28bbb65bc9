#include "BusyNight.h"
#include "RoomFixture.h"
#include "data/Fdm.h"
#include "support/SiteInvariants.h"
#include "data/DbError.h"
#include <QFile>

// The seeds the suite runs on both databases, each a night of SuiteSteps steps.
// QOL_BUSY_NIGHT_SEEDS ("1-500" or "3,17,42") and QOL_BUSY_NIGHT_STEPS run others (scripts/busy-night.sh);
// QOL_BUSY_NIGHT_SKIP or QOL_BUSY_NIGHT_ONLY (step kinds, comma separated) switch kinds of step off.
static const QList<quint32> SuiteSeeds{1, 2, 3, 4};
static constexpr int SuiteSteps = 150;

namespace {

QList<quint32> seedsToRun()
{
    const QString text = qEnvironmentVariable("QOL_BUSY_NIGHT_SEEDS").trimmed();
    if (text.isEmpty()) return SuiteSeeds;
    QList<quint32> seeds;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList range = part.split(u'-');
        const quint32 from = range.first().trimmed().toUInt();
        const quint32 to = range.size() > 1 ? range.at(1).trimmed().toUInt() : from;
        for (quint32 seed = from; seed <= to; ++seed) seeds << seed;
    }
    return seeds;
}

int stepsToRun()
{
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("QOL_BUSY_NIGHT_STEPS", &ok);
    return ok && steps > 0 ? steps : SuiteSteps;
}

QSet<QString> kindsToRun()
{
    const auto list = [](const char* name) {
        QSet<QString> out;
        for (const QString& k : qEnvironmentVariable(name).split(u',', Qt::SkipEmptyParts)) out.insert(k.trimmed());
        return out;
    };
    const QSet<QString> only = list("QOL_BUSY_NIGHT_ONLY");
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
// item YL03 矿泉水 0.33, the drinks and slippers giftable, the checkout scheme S8 (80% on drinks and bath fee), the member M001 with 1000.00 on his
// stored-value card, and the agreement customer C001.
class BusyNightTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const auto run = [this](const char* sql, const SqlParams& params = {}) { fdm->Run(QString::fromUtf8(sql), params); };
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        run("UPDATE BFH SET BF_Status = 0 WHERE BF_bm = '301'");
        run("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmlb, xmxsj, xmxs, xmUse) VALUES ('YL03', ?, 'KS', ?, 'YL', ?, 1, 5)",
            {s("矿泉水"), s("瓶"), Money::fromString(QStringLiteral("0.33")).toVariant()});
        run("UPDATE Xfxm SET xmzs = 1 WHERE Xmbm IN ('YL01', 'YL02', 'YL03', 'MP02')");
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
        run("INSERT INTO hy (Id, hybh, hyxm, Status, hyfl, czje, Kcsje, Ktz, kjf, xfcs, DayUse, dqjf, xfze) "
            "VALUES ('M001', 'M001', ?, 'KY', 'CZ', ?, ?, 0, 1, 0, 0, 0, 0)",
            {s("张三"), Money::fromYuan(1000).toVariant(), Money::fromYuan(1000).toVariant()});
        run("INSERT INTO Cus_Gz (CusCode, Cusxm, Cuszt, cusje) VALUES ('C001', ?, ?, 0)", {s("协议单位"), s("有效")});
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

    // One night on this database; empty when every rule held.
    QString night(quint32 seed, int steps)
    {
        // Every fourth night rounds the amount due to tenths up, every fourth to whole yuan.
        if (seed % 4 == 1) setRounding("0.0", "+");
        if (seed % 4 == 3) setRounding("0", "");
        std::unique_ptr<TFdm> second = openSecond();
        std::unique_ptr<TFdm> monitor = openSecond();
        BusyNight night(*fdm, *second, *monitor, seed, kindsToRun());
        QString failure = night.Run(steps);
        if (failure.isEmpty()) failure = night.CheckConservation();
        return failure;
    }
};

TEST_P(BusyNightTest, TheSiteKeepsItsRulesThroughABusyNight)
{
    const QList<quint32> seeds = seedsToRun();
    const int steps = stepsToRun();
    QStringList failed;
    for (int i = 0; i < seeds.size(); ++i) {
        if (i > 0) {
            Reset();
            if (IsSkipped() || HasFatalFailure()) return;
        }
        const QString failure = night(seeds.at(i), steps);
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
}

DB_TEST_SUITE(BusyNightTest);

// The rules themselves, on a site that keeps them and on hand-made breaches.
class SiteInvariantsTest : public BusyNightTest {};

TEST_P(SiteInvariantsTest, AQuietSiteKeepsEveryRule) { EXPECT_TRUE(SiteHolds(*fdm)); }

TEST_P(SiteInvariantsTest, EachBreachIsReportedWithItsRows)
{
    struct Case {
        const char* rule;
        const char* sql;
    };
    const Case cases[] = {
        {"a tag in use names a main tag in use", "UPDATE Sph SET Deskzsp = 'A01' WHERE Deskcode = 'G2'"},
        {"tag groups are one level", "UPDATE Sph SET Deskstatus = 1, Deskzsp = 'G2' WHERE Deskcode = 'A01'"},
        {"a free tag names only itself", "UPDATE Sph SET Deskzsp = 'G1' WHERE Deskcode = 'A02'"},
        {"no open line sits on a free tag", "INSERT INTO TLbxf (Pkid, fth, xfhb, xssl, xfje) VALUES ('K1', 'A01', 'A01', 1, 6)"},
        {"an open line carries its tag's group", "INSERT INTO TLbxf (Pkid, fth, xfhb, xssl, xfje) VALUES ('K1', 'G2', 'G2', 1, 6)"},
        {"no open deposit sits on a free tag", "INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_je, Yfk_Zdh) VALUES ('D1', 'A01', 100, '*')"},
        {"every occupied room is held by a tag in use", "UPDATE BFH SET BF_Status = 1, bf_mc = 'A01' WHERE BF_bm = '101'"},
        {"a line key is used once", "INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xssl, xfje) VALUES ('K1', 'G1', 'G1', 'B1', 1, 6)"},
        {"a refund line never sells", "INSERT INTO TLbxf (Pkid, fth, xfhb, xssl, xfje) VALUES ('K1T', 'G1', 'G1', 1, 6)"},
        {"a bill's figures add up to its amount due",
         "INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje) VALUES ('B9', 103.51, -0.01, 0, 0, 103.50, 103.50, 0)"},
        {"a member card's balance equals its ledger", "UPDATE hy SET czje = 999 WHERE Id = 'M001'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        ASSERT_TRUE(fdm->Transaction([&] {
            fdm->Run(QString::fromUtf8(c.sql));
            if (QString::fromUtf8(c.rule).startsWith(QStringLiteral("a line key")))
                fdm->Run(QStringLiteral("INSERT INTO TLbxf (Pkid, fth, xfhb, xssl, xfje) VALUES ('K1', 'G1', 'G1', 1, 6)"));
            const QString text = SiteInvariants::Describe(SiteInvariants(*fdm).Check());
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.rule))) << text.toStdString();
            throw DbError(QStringLiteral("undo"));
        }).ok == false);
        EXPECT_TRUE(SiteHolds(*fdm));
    }
}

DB_TEST_SUITE(SiteInvariantsTest);
