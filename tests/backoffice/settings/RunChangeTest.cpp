#include "../SettingsFixture.h"
#include "settings/RunChange.h"

namespace {

class RunChangeTest : public SettingsTest {
protected:
    void Write(const QString& id) { fdm->Run(QStringLiteral("INSERT INTO bzsm (id, mc, lb) VALUES (?, ?, '0')"), {id, id}); }
    int Written() { return Count(QStringLiteral("SELECT count(*) FROM bzsm WHERE id IN ('R1', 'R2')")); }
};
DB_TEST_SUITE(RunChangeTest);

// A refusal found after a write undoes the write and comes back as the work gave it; a database
// error undoes it too and becomes the failure text with the database's words kept.
TEST_P(RunChangeTest, OnlyAChangeThatEndsDoneIsKept)
{
    const SettingsResult refused = RunChange(*fdm, [&] {
        Write(QStringLiteral("R1"));
        return SettingsResult::Refused(QStringLiteral("已经存在！"), QStringLiteral("RzEdit1"));
    });
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, QStringLiteral("已经存在！"));
    EXPECT_EQ(refused.field, QStringLiteral("RzEdit1"));
    EXPECT_TRUE(refused.error.isEmpty());
    EXPECT_EQ(Written(), 0);

    const SettingsResult failed = RunChange(
        *fdm,
        [&] {
            Write(QStringLiteral("R1"));
            Write(QStringLiteral("R1"));  // the key refuses the second row
            return SettingsResult::Done();
        },
        QStringLiteral("保存失败！"));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, QStringLiteral("保存失败！"));
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(Written(), 0);
    EXPECT_EQ(RunChange(*fdm, [] { return SettingsResult::Done(); }, QString()).message, QString());
    EXPECT_EQ(RunChange(*fdm, [&]() -> SettingsResult { throw DbError(QStringLiteral("x")); }).message, ChangeFailedText);

    const SettingsResult done = RunChange(*fdm, [&] {
        Write(QStringLiteral("R1"));
        Write(QStringLiteral("R2"));
        return SettingsResult::Done(QStringLiteral("保存成功！"));
    });
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.message, QStringLiteral("保存成功！"));
    EXPECT_EQ(Written(), 2);
}

}  // namespace
