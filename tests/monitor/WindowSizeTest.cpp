/*
 * Builds the main monitor window on the seeded SQLite database and hands it to CheckWindowSizes to
 * be held against the till's screen.
 */
#include "MonitorFixture.h"
#include "main/BillingMonitor.h"
#include "main/TFmain.h"
#include "support/WindowSizes.h"
#include "sweep/TimedChargeSweep.h"

namespace {

class MonitorWindowSizeTest : public MonitorTest {};
INSTANTIATE_TEST_SUITE_P(Db, MonitorWindowSizeTest, ::testing::Values(DbKind::Sqlite), BackendName);

TEST_P(MonitorWindowSizeTest, EveryMonitorWindowFitsTheTillsScreen)
{
    // Declared before makers, because the lambda there captures it by reference.
    FixedClock clock;
    const QList<WindowMaker> makers{
        {"TFmain",
         [&]() -> std::unique_ptr<QWidget> {
             return std::make_unique<TFmain>(*fdm, std::make_unique<BillingMonitor>(*fdm, std::make_unique<TimedChargeSweep>(*fdm, clock)));
         }},
    };
    CheckWindowSizes({"monitor"}, makers, {});
}

}  // namespace
