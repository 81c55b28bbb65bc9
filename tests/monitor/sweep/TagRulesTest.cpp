/*
 * Checks how the rows SPYZ (bath fee) and SPGYF (overnight) of xtcs become TagRules, including
 * what applies when they are absent or the hours are too few.
 */
#include "support/DbFixture.h"
#include "sweep/TagRules.h"

namespace {

class TagRulesTest : public DbTest {};

// Without rows both rules are off. 3 hours and 30 minutes give a delay of 3 * 60 + 30 = 210, while
// the step counts the hours alone, 180. Of the two date values just the time of day is kept, and
// the item loses its surrounding blanks.
TEST_P(TagRulesTest, RulesAreReadFromTheParameterRows)
{
    const TagRules none = ReadTagRules(*fdm);
    EXPECT_FALSE(none.BathFeeOn);
    EXPECT_FALSE(none.OvernightOn);
    EXPECT_EQ(none.OvernightItem, "");

    fdm->Run(QStringLiteral("INSERT INTO xtcs (code, Bitvalue, Intvalue, Intvalue1, Zmvalue) VALUES ('SPYZ', 1, 3, 30, 'X')"));
    fdm->Run(QStringLiteral("INSERT INTO xtcs (code, Bitvalue, Bitvalue1, Datevalue1, Datevalue2, Zmvalue) "
                            "VALUES ('SPGYF', 1, 1, ?, ?, ' GY01 ')"),
             {QDateTime(QDate(2001, 5, 6), QTime(22, 30, 15)), QDateTime(QDate(1899, 12, 30), QTime(6, 0))});
    const TagRules rules = ReadTagRules(*fdm);
    EXPECT_TRUE(rules.BathFeeOn);
    EXPECT_EQ(rules.BathFeeDelay, 210);
    EXPECT_EQ(rules.BathFeeGrace, 30);
    EXPECT_EQ(rules.BathFeeStep(), 180);
    EXPECT_TRUE(rules.OvernightOn);
    EXPECT_EQ(rules.OvernightFrom, QTime(22, 30, 15));
    EXPECT_EQ(rules.OvernightTo, QTime(6, 0));
    EXPECT_EQ(rules.OvernightItem, "GY01");
}

// Minutes cannot make up for a missing hour: 0 h 45 is off like 0 h 0, and the caller gets one
// note. Exactly 1 h is on without a note.
TEST_P(TagRulesTest, ABathFeeRuleUnderOneWholeHourIsOffWithANote)
{
    struct Case { int hours, minutes; bool on; };
    for (const Case c : {Case{0, 45, false}, Case{0, 0, false}, Case{1, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.hours) + "h" + std::to_string(c.minutes));
        fdm->Run(QStringLiteral("DELETE FROM xtcs WHERE code = 'SPYZ'"));
        fdm->Run(QStringLiteral("INSERT INTO xtcs (code, Bitvalue, Intvalue, Intvalue1) VALUES ('SPYZ', 1, ?, ?)"),
                 {c.hours, c.minutes});
        QStringList notes;
        EXPECT_EQ(ReadTagRules(*fdm, &notes).BathFeeOn, c.on);
        EXPECT_EQ(notes.size(), c.on ? 0 : 1);
    }
}

DB_TEST_SUITE(TagRulesTest);

}  // namespace
