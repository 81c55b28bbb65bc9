/*
 * Checks how CheckOrderEntry judges the texts of an order dialog, by spoiling one entry that
 * passes in a different way for each case. An empty message means the entry was accepted. The
 * later checks look at the rest of the result: the field a refusal points to, and the booking
 * built from an accepted entry. Staff numbers are looked up in the database, so SetUp has to seed
 * them first.
 */
#include "../OrderFixture.h"
#include "login/LoginState.h"
#include "orders/OrderEntryCheck.h"
#include "support/SiteBuilder.h"

namespace {

class OrderEntryCheckTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // X01 has a title that merely contains JS, and J01 is a technician and not service staff;
        // both serve below as numbers that exist but are refused for their role.
        SiteBuilder(*fdm).Staff("J01", "JS").Staff("F01", "FW").Staff("X01", "XJS");
    }
};
DB_TEST_SUITE(OrderEntryCheckTest);

TEST_P(OrderEntryCheckTest, EntriesAreCheckedInTheDialogsOrder)
{
    // With these three flags on, a blank voucher, technician or service staff number is refused.
    // The relaxed entry at the end uses default flags and passes with voucher and staff blank.
    StationFlags strict;
    strict.sy_xdh = strict.sy_fwgh = strict.sy_jsgh = true;
    const OrderEntry good{true, QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("V1"), QStringLiteral("6"),
                          QStringLiteral("2"), QStringLiteral("J01"), QStringLiteral("F01"), true, false};
    struct Case { const char* what; std::function<void(OrderEntry&)> change; const char* message; };
    // The base entry is 6 x 2. A price of 99999999.99 therefore needs its quantity set to 1 to
    // pass; left at 2 it makes 199999999.98 and fails on the amount, although the price alone is
    // accepted.
    const Case cases[] = {
        {"ok", [](OrderEntry&) {}, ""},
        {"no tag", [](OrderEntry& e) { e.tag = QStringLiteral(" "); }, "请输入正确的手牌号！"},
        {"no voucher", [](OrderEntry& e) { e.voucher.clear(); }, "单据编号不能为空！"},
        {"bad price", [](OrderEntry& e) { e.priceText = QStringLiteral("6元"); }, "项目单价不是一个合法的实数！"},
        {"bad quantity", [](OrderEntry& e) { e.quantityText = QStringLiteral("two"); }, "数量不是一个合法的实数！"},
        {"zero quantity", [](OrderEntry& e) { e.quantityText = QStringLiteral("0"); }, "数量必须大于0！"},
        {"negative quantity", [](OrderEntry& e) { e.quantityText = QStringLiteral("-1"); }, "数量必须大于0！"},
        {"negative price", [](OrderEntry& e) { e.priceText = QStringLiteral("-1"); }, "项目单价不是一个合法的实数！"},
        {"price at the cap", [](OrderEntry& e) { e.priceText = QStringLiteral("99999999.99"); e.quantityText = QStringLiteral("1"); }, ""},
        {"price past the cap", [](OrderEntry& e) { e.priceText = QStringLiteral("100000000"); }, "项目单价不是一个合法的实数！"},
        {"bar code as price", [](OrderEntry& e) { e.priceText = QStringLiteral("6901234567892"); }, "项目单价不是一个合法的实数！"},
        {"fifteen 9s as quantity", [](OrderEntry& e) { e.quantityText = QStringLiteral("999999999999999"); }, "数量不是一个合法的实数！"},
        {"line amount past the cap", [](OrderEntry& e) { e.priceText = QStringLiteral("99999999.99"); }, "金额超出范围！"},
        {"price x 1000 that once wrapped", [](OrderEntry& e) { e.priceText = QStringLiteral("184467440737095.52"); e.quantityText = QStringLiteral("1000"); }, "项目单价不是一个合法的实数！"},
        {"no technician", [](OrderEntry& e) { e.technician.clear(); }, "技师工号不能为空！"},
        {"title only containing JS", [](OrderEntry& e) { e.technician = QStringLiteral("X01"); }, "技师工号不存在！"},
        {"no staff", [](OrderEntry& e) { e.serviceStaff.clear(); }, "服务工号不能为空！"},
        {"staff not FW", [](OrderEntry& e) { e.serviceStaff = QStringLiteral("J01"); }, "服务工号不存在！"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case, so that one spoiled field does not carry over into the next.
        OrderEntry e = good;
        c.change(e);
        EXPECT_EQ(CheckOrderEntry(*fdm, strict, e).message, QString::fromUtf8(c.message)) << c.what;
    }
    // A negative price gets the same message as a text that is no number, so the field is checked
    // as well.
    OrderEntry negative = good;
    negative.priceText = QStringLiteral("-1");
    EXPECT_EQ(CheckOrderEntry(*fdm, strict, negative).field, OrderEntryCheck::Price);
    // Price and quantity are each acceptable, but 50000000 x 2 is 100000000, just past
    // 99999999.99. The refusal points to the quantity box.
    OrderEntry tooMuch = good;
    tooMuch.priceText = QStringLiteral("50000000");
    tooMuch.quantityText = QStringLiteral("2");
    EXPECT_EQ(CheckOrderEntry(*fdm, strict, tooMuch).field, OrderEntryCheck::Quantity);
    const OrderEntryCheck ok = CheckOrderEntry(*fdm, strict, good);
    EXPECT_EQ(ok.booking.technician, "J01");
    EXPECT_TRUE(ok.booking.requested);
    EXPECT_EQ(ok.booking.quantity.toString(), "2.000");
    EXPECT_EQ(ok.booking.voucher, "V1");

    // The technician number J01 and its flag stay in the entry, yet the booking must leave both
    // out once the page is switched.
    OrderEntry relaxed = good;
    relaxed.technicianPage = false;  // the quantity page books no technician and no flags
    relaxed.voucher.clear();
    relaxed.serviceStaff.clear();
    const OrderEntryCheck plain = CheckOrderEntry(*fdm, StationFlags{}, relaxed);
    EXPECT_TRUE(plain.ok()) << plain.message.toStdString();
    EXPECT_TRUE(plain.booking.technician.isEmpty());
    EXPECT_FALSE(plain.booking.requested);
}

}  // namespace
