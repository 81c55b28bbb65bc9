/*
 * Checks the range of amounts TakeDeposit accepts, from -99999999.99 to 99999999.99. Outside it
 * the result must carry the bad-amount message and put the focus on the amount, with BFYfk left
 * empty. Inside it the amount goes through the database and is compared as text, so a lost cent or
 * sign shows.
 */
#include "../RoomFixture.h"
#include "rooms/RoomDeposits.h"

namespace {

class RoomDepositAmountTest : public RoomTest {};
DB_TEST_SUITE(RoomDepositAmountTest);

// 17 digits used to wrap round to a large negative deposit.
TEST_P(RoomDepositAmountTest, AnAmountNoColumnHoldsIsRefusedAndNothingIsWritten)
{
    // The last amount is below 100000000 but has a third decimal: rounded to the cent it would be
    // 100000000.00, past the cap.
    for (const char* amount : {"99999999999999999", "-99999999999999999", "10000000000000000.00", "100000000",
                               "-100000000", "6901234567892", "123456789012345.67", "99999999.995"}) {
        SCOPED_TRACE(amount);
        const DepositResult result =
            TakeDeposit(*fdm, "001", "S01", {"101", "101", QStringLiteral("现金"), QString::fromLatin1(amount), ""});
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, DepositBadAmountText.toString());
        EXPECT_EQ(result.focus, DepositResult::Focus::Amount);
        EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM BFYfk").toInt(), 0);
    }
}

// Up to the cap a deposit is stored and read back to the cent, either way round.
TEST_P(RoomDepositAmountTest, ADepositAtTheCapReadsBackAsWritten)
{
    fdm->Run("UPDATE Sph SET Deskstatus = 1, Deskstart = ? WHERE Deskcode = '101'", {fdm->ServerNow()});
    fdm->Run("UPDATE BFH SET BF_Status = 1, bf_mc = '101' WHERE BF_bm = '101'");
    for (const char* amount : {"99999999.99", "-99999999.99", "12345678.91"}) {
        SCOPED_TRACE(amount);
        const DepositResult result =
            TakeDeposit(*fdm, "001", "S01", {"101", "101", QStringLiteral("现金"), QString::fromLatin1(amount), ""});
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        // Rows of the earlier amounts stay in the table, so the highest id picks the deposit just
        // taken.
        const QVariant stored = fdm->Scalar("SELECT Yfk_je FROM BFYfk ORDER BY Yfk_id DESC");
        EXPECT_EQ(Money::fromVariant(stored).toString(), QString::fromLatin1(amount));
    }
}

}  // namespace
