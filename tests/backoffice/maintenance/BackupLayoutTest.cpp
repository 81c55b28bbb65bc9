#include "app/WorkProgress.h"
#include "data/Schema.h"
#include "maintenance/BackupLayout.h"
#include <gtest/gtest.h>

namespace {
// The operator stops at once: every question is counted and answered yes.
class StopsAtOnce final : public WorkProgress {
public:
    void Show(const QString&, qint64, qint64) override {}
    bool StopAsked() override
    {
        ++Asks;
        return true;
    }
    void NoLongerStoppable() override {}
    int Asks = 0;
};

// The layout a backup is held to is built by the migrations: its statements let the window's
// events run, and a stop asked meanwhile never leaves it short (an empty layout would pass any file).
TEST(BackupLayoutTest, TheLayoutOfAVersionIsBuiltWholeWhileTheWindowsEventsRun)
{
    NoProgress unwatched;
    const TableLayout whole = LayoutOfVersion(LatestSchemaVersion(), unwatched);
    ASSERT_TRUE(whole.value(QStringLiteral("tlbxf")).contains(QStringLiteral("xfje")));
    StopsAtOnce stopping;
    EXPECT_EQ(LayoutOfVersion(LatestSchemaVersion(), stopping), whole);
    EXPECT_GT(stopping.Asks, 0);
}
}  // namespace
