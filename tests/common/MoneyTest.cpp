/*
 * Checks the fixed-point types Money, counted in cents, and Quantity, counted in thousandths, from
 * input to output. Text and database variants are turned into whole units, rounded half away from
 * zero, then added, multiplied, scaled and formatted. The later tests probe the largest amount a
 * column holds: reading beyond it gives zero, and a checked sum beyond it gives no result. Each
 * test builds its own values, so their order does not matter.
 */
#include "data/Money.h"
#include <gtest/gtest.h>

TEST(Money, ParsesAndRoundsHalfAwayFromZero)
{
    struct Case { const char* text; qint64 cents; bool ok; };
    // Outer blanks and a leading plus are accepted. "-12.345" is -1234.5 cents and rounds away
    // from zero to -1235. Full-width digits are refused like letters, and refused text yields zero
    // cents as well as a false flag.
    const Case cases[] = {
        {"12.34", 1234, true}, {" 7 ", 700, true}, {"0.005", 1, true}, {"0.004", 0, true},
        {"-0.005", -1, true}, {"-12.345", -1235, true}, {"+3.5", 350, true}, {".5", 50, true},
        {"1.2.3", 0, false}, {"abc", 0, false}, {"", 0, false}, {"-", 0, false}, {"１２", 0, false},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const Money m = Money::fromString(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(m.cents(), c.cents) << c.text;
    }
}

TEST(Money, FormatsWithTwoDecimals)
{
    EXPECT_EQ(Money::fromCents(0).toString(), "0.00");
    EXPECT_EQ(Money::fromCents(5).toString(), "0.05");
    EXPECT_EQ(Money::fromCents(-5).toString(), "-0.05");
    EXPECT_EQ(Money::fromCents(123456).toString(), "1234.56");
    EXPECT_EQ(Quantity::fromThousandths(1500).toString(), "1.500");
    EXPECT_EQ(Quantity::fromThousandths(-1).toString(), "-0.001");
}

TEST(Money, ReadsDatabaseValuesExactly)
{
    // The double sum is slightly above 0.3, yet must read as exactly 30 cents.
    EXPECT_EQ(Money::fromVariant(QVariant(0.1 + 0.2)).cents(), 30);
    EXPECT_EQ(Money::fromVariant(QVariant(19.99)).cents(), 1999);
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("19.99"))).cents(), 1999);
    // An integer variant counts whole yuan, not cents, so 3 becomes 300. A null variant reads as
    // zero.
    EXPECT_EQ(Money::fromVariant(QVariant(qint64(3))).cents(), 300);
    EXPECT_EQ(Money::fromVariant(QVariant()).cents(), 0);
    EXPECT_EQ(Quantity::fromVariant(QVariant(2.5)).thousandths(), 2500);
}

// Doubles whose decimal has more places than the scale round half away from zero as the decimal
// does, not as the double happens to lie.
TEST(Money, ReadsDoublesAsTheDecimalTheyWereMadeFrom)
{
    struct Case { double value; qint64 cents; };
    // The double nearest 2.675 lies just below it, so rounding its binary value would give 267
    // instead of 268.
    const Case cases[] = {
        {9.35, 935}, {-9.35, -935}, {1234567.89, 123456789}, {2.675, 268}, {-2.675, -268},
        {0.005, 1}, {-0.005, -1}, {0.0049, 0}, {99999999999.99, 9999999999999}, {123456789012.34, 12345678901234},
    };
    for (const Case& c : cases) EXPECT_EQ(Money::fromVariant(QVariant(c.value)).cents(), c.cents) << c.value;
    EXPECT_EQ(Quantity::fromVariant(QVariant(1.0005)).thousandths(), 1001);
}

TEST(Money, ArithmeticStaysExact)
{
    const Money price = Money::fromString(QStringLiteral("0.10"));
    Money sum;
    // Ten additions of 0.1 as doubles end just short of 1; ten times 10 cents is exactly 100.
    for (int i = 0; i < 10; ++i) sum += price;
    EXPECT_EQ(sum, Money::fromYuan(1));
    EXPECT_EQ((Money::fromString(QStringLiteral("9.99")) * Quantity::fromString(QStringLiteral("1.5"))).cents(), 1499);  // 14.985
    EXPECT_EQ(Money::fromString(QStringLiteral("88")).timesRatio(QStringLiteral("0.85")).cents(), 7480);
    // A third of 100 cents is 33.33 and goes down to 33; a third of 200 is 66.67 and goes up to
    // 67.
    EXPECT_EQ(Money::fromCents(100).scaled(1, 3).cents(), 33);
    EXPECT_EQ(Money::fromCents(200).scaled(1, 3).cents(), 67);
}

TEST(Money, RoundsToAUnit)
{
    using M = Money::RoundMode;
    struct Case { qint64 cents; qint64 unit; M mode; qint64 expected; };
    // The unit is in cents. Up moves 1201 to 1300 but leaves 1200, already a multiple, alone.
    const Case cases[] = {
        {1234, 10, M::Nearest, 1230}, {1235, 10, M::Nearest, 1240}, {1235, 100, M::Down, 1200},
        {1201, 100, M::Up, 1300}, {1200, 100, M::Up, 1200}, {1250, 100, M::Nearest, 1300}, {1234, 1, M::Up, 1234},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::fromCents(c.cents).roundedTo(c.unit, c.mode).cents(), c.expected) << c.cents << "/" << c.unit;
}

TEST(Money, AmountsTheColumnsCannotHoldAreNoNumbers)
{
    struct Case { const char* text; bool ok; };
    // The limit applies after rounding: .994 falls back to .99 and fits, while .995 carries into a
    // seventeenth digit and is refused.
    const Case cases[] = {
        {"9999999999999999.99", true}, {"-9999999999999999.99", true}, {"9999999999999999.994", true},
        {"9999999999999999.995", false}, {"99999999999999999", false}, {"-99999999999999999", false},
        {"10000000000000000", false},   {"999999999999999999999999999", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that left the flag untouched
        // would fail.
        bool ok = !c.ok;
        const Money m = Money::fromString(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(m.inRange(), true) << c.text;
        if (!c.ok) EXPECT_EQ(m, Money()) << c.text;
    }
    EXPECT_EQ(Money::fromString(QStringLiteral("-9999999999999999.99")).cents(), -Money::MaxCents);
    bool ok = true;
    Quantity::fromString(QStringLiteral("9999999999999999"), &ok);  // numeric(18,3): 15 digits before the point
    EXPECT_FALSE(ok);
    // The flag is still false from the refused call above, so true must come from this one.
    Quantity::fromString(QStringLiteral("999999999999999.999"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Money::fromVariant(QVariant(qint64(99999999999999999))), Money());  // no column holds it
}

TEST(Money, SumsThatLeaveTheColumnsAreRefused)
{
    const Money most = Money::fromCents(Money::MaxCents);
    EXPECT_EQ(most.plusChecked(-most), Money());
    EXPECT_EQ(Money::fromCents(Money::MaxCents - 1).plusChecked(Money::fromCents(1)), most);
    EXPECT_FALSE(most.plusChecked(Money::fromCents(1)));
    EXPECT_FALSE((-most).plusChecked(Money::fromCents(-1)));
    // The sum would be back in range, but an operand already past the limit is refused too.
    EXPECT_FALSE(Money::fromCents(Money::MaxCents + 1).plusChecked(Money::fromCents(-2)));
}
