/*
 * Checks how an issued tag's opening data is read, with and without an area. The test fills one
 * tag of area 02 and reads it back each way.
 */
#include "../CheckoutFixture.h"
#include "checkout/CheckoutTag.h"

namespace {

class CheckoutTagTest : public CheckoutTest {};
DB_TEST_SUITE(CheckoutTagTest);

// The checkout's header reads the tag of its own area; the slips read it wherever it stands.
TEST_P(CheckoutTagTest, ReadsTheIssuedTagOfTheAreaAsked)
{
    issue(QStringLiteral("C01"), QStringLiteral("G1"), QStringLiteral("02"));
    const QDateTime opened(QDate(2024, 5, 1), QTime(20, 15));
    // The blanks around the opener and the remark are deliberate: both must come back trimmed.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstart = ?, ktr = ?, Remark = ? WHERE Deskcode = 'C01'"),
             {opened, QStringLiteral(" 001 "), QStringLiteral(" 靠窗 ")});

    const std::optional<CheckoutTagOpening> found = LoadCheckoutTag(*fdm, QStringLiteral("C01"), QStringLiteral("02"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->openTime, opened);
    EXPECT_EQ(found->opener, "001");
    EXPECT_EQ(found->groupMainTag, "G1");
    EXPECT_EQ(found->remark, "靠窗");

    // The wrong area gives no result, not a tag of another area. An unknown tag gives none even
    // without an area.
    EXPECT_FALSE(LoadCheckoutTag(*fdm, QStringLiteral("C01"), QStringLiteral("01")));
    ASSERT_TRUE(LoadCheckoutTag(*fdm, QStringLiteral("C01")));
    EXPECT_EQ(LoadCheckoutTag(*fdm, QStringLiteral("C01"))->remark, "靠窗");
    EXPECT_FALSE(LoadCheckoutTag(*fdm, QStringLiteral("ZZ9")));
}

}  // namespace
