/*
 * Feeds TakeDeposit amounts beyond what the column holds and checks that each is refused at the
 * amount box with no BFYfk row.
 */
#include "RoomFixture.h"
#include "rooms/RoomDeposits.h"

namespace {

class RoomDepositAmountTest : public RoomTest {};
DB_TEST_SUITE(RoomDepositAmountTest);

// 17 digits used to wrap round to a large negative deposit.
TEST_P(RoomDepositAmountTest, AnAmountNoColumnHoldsIsRefusedAndNothingIsWritten)
{
    // Counted in cents the first two pass a signed 64-bit integer, the third (10 to the 18th)
    // still fits.
    for (const char* amount : {"99999999999999999", "-99999999999999999", "10000000000000000.00"}) {
        SCOPED_TRACE(amount);
        const DepositResult result =
            TakeDeposit(*fdm, "001", "S01", {"101", "101", QStringLiteral("现金"), QString::fromLatin1(amount), ""});
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, DepositBadAmountText.toString());
        EXPECT_EQ(result.focus, DepositResult::Focus::Amount);
        EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM BFYfk").toInt(), 0);
    }
}

}  // namespace
