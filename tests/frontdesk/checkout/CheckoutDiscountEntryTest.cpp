// The back office's per-item discount entries as the checkout prices them.
#include "../CheckoutFixture.h"
#include "login/OperatorRights.h"
#include "discounts/DiscountEntryService.h"

namespace {

class CheckoutDiscountEntryTest : public CheckoutTest {
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        fdm->Run(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, visible) VALUES ('0000', ?, 1.2, 'VIP', 1)"),
                 {QStringLiteral("金卡")});
        who.OperatorCode = QStringLiteral("Admin");
        who.OperatorRights.zksz = true;
    }
    Money lineAmount(const CheckoutBill& bill, const char* item) const
    {
        for (const auto& line : bill.lines)
            if (line.xmbm == QString::fromLatin1(item)) return line.xfje.value_or(Money());
        ADD_FAILURE() << "no line of " << item;
        return Money();
    }
    LoginState who;
};
DB_TEST_SUITE(CheckoutDiscountEntryTest);

TEST_P(CheckoutDiscountEntryTest, TheMembersBillFollowsTheSavedEntries)
{
    addLine("G1", "G1", "MP01", "38.00", "2");
    addLine("G1", "G1", "YL01", "6.00", "3");
    DiscountEntryService entries(*fdm, who);
    // A ratio for the drinks' category, a member price for one ticket item.
    ASSERT_TRUE(entries.SaveRatio(QStringLiteral("0000"), {QStringLiteral("YL"), true}, QStringLiteral("0.85")));
    ASSERT_TRUE(entries.SavePrice(QStringLiteral("0000"), {QStringLiteral("MP01"), false}, QStringLiteral("30")));

    const CheckoutBill bill = BuildBill(*fdm, request(QStringLiteral("G1"), QStringLiteral("0000")));
    EXPECT_EQ(lineAmount(bill, "MP01"), Money::fromString(QStringLiteral("60.00")));  // 2 x 30
    EXPECT_EQ(lineAmount(bill, "YL01"), Money::fromString(QStringLiteral("15.30")));  // 3 x 6 x 0.85
    EXPECT_EQ(bill.receivable, Money::fromString(QStringLiteral("75.30")));

    // A new ratio on the ticket item replaces its member price.
    ASSERT_TRUE(entries.SaveRatio(QStringLiteral("0000"), {QStringLiteral("MP01"), false}, QStringLiteral("0.5")));
    const CheckoutBill again = BuildBill(*fdm, request(QStringLiteral("G1"), QStringLiteral("0000")));
    EXPECT_EQ(lineAmount(again, "MP01"), Money::fromString(QStringLiteral("38.00")));  // 2 x 38 x 0.5
    // Without the level the booked prices stand.
    EXPECT_EQ(BuildBill(*fdm, request(QStringLiteral("G1"))).receivable, Money::fromString(QStringLiteral("94.00")));
}

}  // namespace
