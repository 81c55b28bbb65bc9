/*
 * Drives ParameterService through the fixture's connection and checks both directions of the
 * mapping between its parameter structs and the rows of xtcs. A typical test fills a struct, saves
 * it, looks at the stored rows with plain SQL and then reads the struct back through the service.
 * Other tests empty the table to see the defaults, or make one insert fail to see the save undone.
 * Rows persist within a test, so the order of the saves matters to the expectations that follow
 * them.
 */
#include "../SettingsFixture.h"
#include "parameters/ParameterService.h"

namespace {

// The sixteen codes that must each have exactly one row after SaveCommon, however often it runs. A
// code missing here would go unchecked for duplicates.
const QStringList CommonCodes{"SPTD",   "SPCFTS", "SP_DXD_SD", "SP_DXD_TZ", "HYKH", "SYZF",     "USEYZK",   "KFHZ",
                              "JZYSJE", "KFTF",   "KFBED",     "HYJFBZ",    "JZLF", "ZJXFQYDJ", "SFJZTPYH", "QT_KFGL"};

class ParameterServiceTest : public SettingsTest {
protected:
    // Snapshot of the whole table as text, one entry per row, ordered by code so that two
    // snapshots compare equal whenever the contents are equal, whatever order the rows were
    // written in.
    QStringList Parameters()
    {
        return Rows(QStringLiteral("SELECT code, Intvalue, Bitvalue, Bitvalue1, Zmvalue, Zmvalue1 FROM xtcs ORDER BY code"));
    }
};
DB_TEST_SUITE(ParameterServiceTest);

TEST_P(ParameterServiceTest, AbsentCodesShowTheirDefaults)
{
    // Emptying the table makes every value read below a fallback. Defaults are not uniformly false
    // or zero: HYKH and KFHZ read as true, MoneyPerPoint as 10 and ComPort as 1.
    fdm->Run(QStringLiteral("DELETE FROM xtcs"));
    ParameterService service(*fdm, who);
    const CommonParameters p = service.Common();
    EXPECT_TRUE(p.HYKH);
    EXPECT_TRUE(p.KFHZ);
    EXPECT_EQ(p.MoneyPerPoint, 10);
    EXPECT_FALSE(p.PointsOn);
    EXPECT_FALSE(p.JZYSJE.HalfUp || p.JZYSJE.Cut || p.JZYSJE.Up || p.JZYSJE.Yuan || p.JZYSJE.Jiao);
    const HardwareParameters h = service.Hardware();
    EXPECT_FALSE(h.NoDeadlockOpening);  // 可以开反锁
    EXPECT_EQ(h.ComPort, 1);
}

TEST_P(ParameterServiceTest, SavingTwiceKeepsOneRowPerCodeAndRoundTrips)
{
    ParameterService service(*fdm, who);
    CommonParameters p;
    p.SPTD = 15;
    p.SPCFTS = true;
    p.HYKH = false;
    p.SYZF = 30;
    p.USEYZK = 2;
    p.JZYSJE.Cut = true;
    p.JZYSJE.Jiao = true;
    p.KFTF = 10;
    p.MoneyPerPoint = 5;
    p.PointsOn = true;
    p.KeepRoom = true;
    p.KeepRoomItem = QStringLiteral("000001");
    p.SFJZTPYH = true;
    p.QT_KFGL = true;
    // The first save turns QT_KFGL on and the second turns it off, which also proves that a
    // repeated save replaces values instead of adding rows.
    ASSERT_TRUE(service.SaveCommon(p));
    p.QT_KFGL = false;
    const SettingsResult second = service.SaveCommon(p);
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    EXPECT_EQ(second.message, QStringLiteral("保存成功,请重新启动前台软件！"));
    for (const QString& code : CommonCodes)
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM xtcs WHERE code = ?"), {code}), 1) << code.toStdString();

    const CommonParameters read = service.Common();
    EXPECT_EQ(read.SPTD, 15);
    EXPECT_TRUE(read.SPCFTS);
    EXPECT_FALSE(read.HYKH);
    EXPECT_EQ(read.SYZF, 30);
    EXPECT_EQ(read.USEYZK, 2);
    EXPECT_TRUE(read.JZYSJE.Cut && read.JZYSJE.Jiao);
    EXPECT_FALSE(read.JZYSJE.HalfUp || read.JZYSJE.Up || read.JZYSJE.Yuan);
    EXPECT_EQ(read.KFTF, 10);
    EXPECT_EQ(read.MoneyPerPoint, 5);
    EXPECT_TRUE(read.PointsOn);
    EXPECT_TRUE(read.KeepRoom);
    EXPECT_EQ(read.KeepRoomItem, QStringLiteral("000001"));
    EXPECT_TRUE(read.SFJZTPYH);
    EXPECT_FALSE(read.ZJXFQYDJ);
    EXPECT_FALSE(read.QT_KFGL);
    // One log row per direction: the first save accounts for the switch-on text, the second for
    // the switch-off text, both under category GG.
    EXPECT_EQ(LogRows(QStringLiteral("开启库存管理功能"), QStringLiteral("GG")), 1);
    EXPECT_EQ(LogRows(QStringLiteral("关闭库存管理功能"), QStringLiteral("GG")), 1);
}

TEST_P(ParameterServiceTest, RoundingBoxesAndStoredValues)
{
    // The first three flags choose the mode text and the last two the digits text. The first case,
    // for example, ticks flags one and four and must be stored as "45" and "0", which Rows joins
    // to "45|0".
    struct Case {
        RoundingBoxes boxes;
        const char* mode;
        const char* digits;
    };
    const Case cases[] = {
        {{true, false, false, true, false}, "45", "0"},
        {{false, true, false, false, true}, "-", "0.0"},
        {{false, false, true, false, false}, "+", "0.00"},
        {{false, false, false, false, false}, "", "0.00"},
    };
    ParameterService service(*fdm, who);
    // All cases share the same row, so each pass also shows that the previous mode and digits are
    // fully overwritten. The last case must clear the "+" to an empty text while the digits stay
    // "0.00".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CommonParameters p;
        p.JZYSJE = c.boxes;
        ASSERT_TRUE(service.SaveCommon(p));
        EXPECT_EQ(Rows(QStringLiteral("SELECT Zmvalue, Zmvalue1 FROM xtcs WHERE code = ?"), {QStringLiteral("JZYSJE")}),
                  QStringList{QString::fromUtf8(c.mode) + u'|' + QString::fromUtf8(c.digits)});
        const RoundingBoxes back = service.Common().JZYSJE;
        EXPECT_EQ(back.HalfUp, c.boxes.HalfUp);
        EXPECT_EQ(back.Cut, c.boxes.Cut);
        EXPECT_EQ(back.Up, c.boxes.Up);
        EXPECT_EQ(back.Yuan, c.boxes.Yuan);
        EXPECT_EQ(back.Jiao, c.boxes.Jiao);  // "0.00" ticks neither digit box
    }
    // Stored texts that match no box are tolerated: nothing is ticked and no neighbouring choice
    // is picked.
    const RoundingBoxes other = RoundingBoxesFor(QStringLiteral("x"), QStringLiteral("0.000"));
    EXPECT_FALSE(other.HalfUp || other.Cut || other.Up || other.Yuan || other.Jiao);
}

TEST_P(ParameterServiceTest, AFailureAfterTheThirdCodeChangesNothing)
{
    ParameterService service(*fdm, who);
    CommonParameters p;
    p.SPTD = 7;
    ASSERT_TRUE(service.SaveCommon(p));
    // Both snapshots are taken after a successful save, so the comparison below runs against real
    // rows with SPTD at 7 and not against an empty table.
    const QStringList before = Parameters();
    const int logs = Count(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_lb = ?"), {QStringLiteral("GG")});
    // The refusal concerns a single code, so statements for other codes can succeed before it.
    // They have to be rolled back with it; without one transaction around the save, SPTD could
    // stay at 99.
    RefuseOn(QStringLiteral("INSERT"), QStringLiteral("xtcs"), QStringLiteral("NEW.code = 'SP_DXD_TZ'"));
    p.SPTD = 99;
    p.HYKH = false;
    const SettingsResult r = service.SaveCommon(p);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("保存失败！"));
    EXPECT_EQ(Parameters(), before);
    // Log rows belong to the same unit of work: a failed save must not leave an entry about a
    // change that did not happen.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_lb = ?"), {QStringLiteral("GG")}), logs);
}

TEST_P(ParameterServiceTest, HardwareTabWritesPortsLocksAndCreatesAMissingHeartbeat)
{
    // With the DCJJK row gone, an update alone would change nothing, so its reappearance below
    // proves that the save inserts it when needed.
    fdm->Run(QStringLiteral("DELETE FROM Time_HooK WHERE HOOK_code = ?"), {QStringLiteral("DCJJK")});
    ParameterService service(*fdm, who);
    HardwareParameters h;
    h.WristbandReader = true;
    h.ComPort = 10;
    h.DoorLock = true;
    h.NoDeadlockOpening = true;
    h.StoreMark = 15;
    h.WarnMonitor = true;
    h.WarnTerminal = true;
    const SettingsResult r = service.SaveHardware(h);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("保存成功！"));
    // Columns are code, Intvalue, Bitvalue and Bitvalue1. The store mark 15 lands in PROUSB and
    // the port 10 in RF003, whose last flag stays 0.
    EXPECT_EQ(Rows(QStringLiteral("SELECT code, Intvalue, Bitvalue, Bitvalue1 FROM xtcs WHERE code IN (?, ?) ORDER BY code"),
                   {QStringLiteral("RF003"), QStringLiteral("PROUSB")}),
              (QStringList{QStringLiteral("PROUSB|15|1|1"), QStringLiteral("RF003|10|1|0")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT HOOK_code, HOOK_JK FROM Time_HooK ORDER BY HOOK_code")),
              (QStringList{QStringLiteral("DCJJK|1"), QStringLiteral("JFZYJK|1")}));
    const HardwareParameters back = service.Hardware();
    EXPECT_EQ(back.ComPort, 10);
    // ComPort counts from 1 but the name list from 0, so port 10 is found at index 9.
    EXPECT_EQ(ComPortNames().at(back.ComPort - 1), QStringLiteral("COM10"));
    EXPECT_TRUE(back.WarnTerminal && back.WarnMonitor && back.NoDeadlockOpening && back.WristbandReader);
    EXPECT_FALSE(back.ReaderLocks);

    // Saving again with one warning off checks that a set flag can be cleared and that RF003 still
    // has a single row.
    h.WarnTerminal = false;
    ASSERT_TRUE(service.SaveHardware(h));
    EXPECT_FALSE(service.Hardware().WarnTerminal);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM xtcs WHERE code = ?"), {QStringLiteral("RF003")}), 1);

    // A default LoginState carries no rights, so the save is answered with the refusal text.
    LoginState nobody;
    EXPECT_EQ(ParameterService(*fdm, nobody).SaveHardware(h).message, NoRightText);
}

}  // namespace
