/*
 * Checks that an operator's rights decide which buttons are enabled and which parameter tabs are
 * visible. Each case logs its operator in first, then builds four settings windows from the main
 * window's desk and compares their state with the case's flags.
 */
#include "SettingsWindowsFixture.h"
#include "operators/TFczysz.h"
#include "parameters/TFxtcssz.h"
#include "remarks/TFxtsmsz.h"
#include "stations/TFsydsz.h"

namespace {

DB_TEST_SUITE(SettingsWindowsTest);

TEST_P(SettingsWindowsTest, ButtonsAndTabsFollowTheRights)
{
    struct Case {
        const char* code;
        QStringList rights;
        bool operators, stations, remarks;
        QList<bool> parameterTabs;
    };
    // Admin's empty list is not used, since LogIn adds an operator only for other codes. The last
    // list goes by tab index: 0001, with xtwh and xtcssz, sees tabs 0, 1 and 3; 0002, with xtwh
    // and xtcsh, sees only 2; 0003 has none of these rights and sees no tab.
    const QList<Case> cases{
        {"Admin", {}, true, true, true, {true, true, true, true}},
        {"0001", {QStringLiteral("xtwh"), QStringLiteral("xtcssz")}, false, false, false, {true, true, false, true}},
        {"0002", {QStringLiteral("xtwh"), QStringLiteral("xtcsh"), QStringLiteral("yhsz")}, true, false, false,
         {false, false, true, false}},
        {"0003", {QStringLiteral("sydsz"), QStringLiteral("smsz")}, false, true, true, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        LogIn(QString::fromUtf8(c.code), c.rights);
        TFczysz operators(main->Desk());
        EXPECT_EQ(operators.RzBitBtn3->isEnabled(), c.operators);
        EXPECT_EQ(operators.RzBitBtn9->isEnabled(), c.operators);
        EXPECT_EQ(operators.RzBitBtn7->isEnabled(), c.operators);
        TFsydsz stations(main->Desk());
        EXPECT_EQ(stations.RzBitBtn2->isEnabled(), c.stations);
        EXPECT_EQ(stations.SaveButton(StationTab::Rooms)->isEnabled(), c.stations);
        TFxtsmsz remarks(main->Desk());
        EXPECT_EQ(remarks.RzBitBtn1->isEnabled(), c.remarks);
        TFxtcssz parameters(main->Desk());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(parameters.RzPageControl1->isTabVisible(i), c.parameterTabs[i]) << i;
    }
}
}  // namespace
