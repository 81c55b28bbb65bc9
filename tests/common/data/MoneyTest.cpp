/*
 * Tests the Money and Quantity value types without a database: parsing, formatting, rounding,
 * arithmetic and range. Money counts whole cents and Quantity whole thousandths, so the expected
 * values are mostly plain integers. Three ways in differ in strictness: fromString rounds surplus
 * decimals and refuses what exceeds the column range, fromVariant also rounds but keeps an
 * oversized value marked as out of range, and fromEntry refuses surplus digits and anything over a
 * lower cap. Once a value is out of range, later arithmetic must not bring it back.
 */
#include "data/Money.h"
#include <gtest/gtest.h>

TEST(Money, ParsesAndRoundsHalfAwayFromZero)
{
    struct Case { const char* text; qint64 cents; bool ok; };
    // A half cent moves away from zero on both sides: -12.345 is -1234.5 cents and becomes -1235.
    // Surrounding spaces, a plus sign and a missing whole part are accepted, while full-width
    // digits are not. Refused text yields 0 cents, so only the flag tells it from a real zero.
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

// Amounts between -1 and 0 are the delicate ones: -5 / 100 is 0 in integer division, so the minus
// sign has to be kept apart from the whole part.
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
    // The double sum is slightly more than 0.3, and 19.99 * 100 comes out just under 1999 in
    // doubles, so cutting off the fraction would lose a cent. An integer counts whole units, 3
    // being 300 cents, and a null reads as zero.
    EXPECT_EQ(Money::fromVariant(QVariant(0.1 + 0.2)).cents(), 30);
    EXPECT_EQ(Money::fromVariant(QVariant(19.99)).cents(), 1999);
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("19.99"))).cents(), 1999);
    EXPECT_EQ(Money::fromVariant(QVariant(qint64(3))).cents(), 300);
    EXPECT_EQ(Money::fromVariant(QVariant()).cents(), 0);
    EXPECT_EQ(Quantity::fromVariant(QVariant(2.5)).thousandths(), 2500);
}

// Doubles whose decimal has more places than the scale round half away from zero as the decimal
// does, not as the double happens to lie.
TEST(Money, ReadsDoublesAsTheDecimalTheyWereMadeFrom)
{
    struct Case { double value; qint64 cents; };
    // 2.675 is stored as a double slightly below that decimal, so rounding the binary value would
    // give 267; reading it as the decimal 2.675 gives 268. 0.0049 is 0.49 cents and must go to 0
    // in one step, not by way of 0.005.
    const Case cases[] = {
        {9.35, 935}, {-9.35, -935}, {1234567.89, 123456789}, {2.675, 268}, {-2.675, -268},
        {0.005, 1}, {-0.005, -1}, {0.0049, 0}, {99999999999.99, 9999999999999}, {123456789012.34, 12345678901234},
    };
    for (const Case& c : cases) EXPECT_EQ(Money::fromVariant(QVariant(c.value)).cents(), c.cents) << c.value;
    EXPECT_EQ(Quantity::fromVariant(QVariant(1.0005)).thousandths(), 1001);
}

TEST(Money, ArithmeticStaysExact)
{
    // Ten additions of 0.10 make exactly 1.00 in cents, where ten additions of the double 0.1 do
    // not.
    const Money price = Money::fromString(QStringLiteral("0.10"));
    Money sum;
    for (int i = 0; i < 10; ++i) sum += price;
    EXPECT_EQ(sum, Money::fromYuan(1));
    EXPECT_EQ((Money::fromString(QStringLiteral("9.99")) * Quantity::fromString(QStringLiteral("1.5"))).cents(), 1499);  // 14.985
    // The ratio is passed as text, so 0.85 does not pass through a double: 88.00 x 0.85 is 74.80.
    EXPECT_EQ(Money::fromString(QStringLiteral("88")).timesRatio(QStringLiteral("0.85")).cents(), 7480);
    // scaled multiplies by the first number and divides by the second, rounding to the nearest
    // cent: 100 / 3 is 33.33 and gives 33, 200 / 3 is 66.67 and gives 67.
    EXPECT_EQ(Money::fromCents(100).scaled(1, 3).cents(), 33);
    EXPECT_EQ(Money::fromCents(200).scaled(1, 3).cents(), 67);
}

TEST(Money, RoundsToAUnit)
{
    using M = Money::RoundMode;
    struct Case { qint64 cents; qint64 unit; M mode; qint64 expected; };
    // The unit is in cents. Nearest sends a half upwards here, 1235 to 1240 for a unit of 10, and
    // Up moves 1201 to 1300 but leaves 1200 alone because it is already a multiple. A unit of 1
    // changes nothing.
    const Case cases[] = {
        {1234, 10, M::Nearest, 1230}, {1235, 10, M::Nearest, 1240}, {1235, 100, M::Down, 1200},
        {1201, 100, M::Up, 1300}, {1200, 100, M::Up, 1200}, {1250, 100, M::Nearest, 1300}, {1234, 1, M::Up, 1234},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::fromCents(c.cents).roundedTo(c.unit, c.mode).cents(), c.expected) << c.cents << "/" << c.unit;
}

// Both databases give back 15 digits exactly (SQLite's doubles, PostgreSQL's numeric read
// through a double): 16 digits are no amount.
TEST(Money, AmountsTheColumnsCannotGiveBackExactlyAreNoNumbers)
{
    struct Case { const char* text; bool ok; };
    // The range is judged after rounding: 9999999999999.994 rounds down to the maximum and passes,
    // while 9999999999999.995 would round up to 10000000000000.00 and is refused.
    const Case cases[] = {
        {"9999999999999.99", true}, {"-9999999999999.99", true}, {"9999999999999.994", true},
        {"9999999999999.995", false}, {"99999999999999", false}, {"-99999999999999", false},
        {"10000000000000", false},   {"999999999999999999999999999", false}, {"12345678901234.56", false},
    };
    for (const Case& c : cases) {
        // Starting the flag at the opposite of the expected result makes the test fail if
        // fromString leaves it untouched.
        bool ok = !c.ok;
        const Money m = Money::fromString(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(m.inRange(), true) << c.text;
        if (!c.ok) { EXPECT_EQ(m, Money()) << c.text; }
    }
    EXPECT_EQ(Money::fromString(QStringLiteral("-9999999999999.99")).cents(), -Money::MaxCents);
    bool ok = true;
    Quantity::fromString(QStringLiteral("1000000000000"), &ok);  // 16 digits with the thousandths
    EXPECT_FALSE(ok);
    Quantity::fromString(QStringLiteral("999999999999.999"), &ok);
    EXPECT_TRUE(ok);
    // A value past the range read from a column stays out of range rather than reading as 0.
    for (const QVariant& v : {QVariant(qint64(99999999999999999)), QVariant(9999999999999999.99),
                              QVariant(QStringLiteral("-12345678901234.56"))}) {
        // Both checks are needed: an oversized stored value must be recognisable as bad, and must
        // not pass for an empty amount.
        EXPECT_FALSE(Money::fromVariant(v).inRange()) << v.toString().toStdString();
        EXPECT_NE(Money::fromVariant(v), Money()) << v.toString().toStdString();
    }
    // Too small to reach half a cent, so it rounds to zero. Text that is no number also reads as
    // zero here, with no flag to report it.
    EXPECT_EQ(Money::fromVariant(QVariant(1e-9)), Money());
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("abc"))), Money());
}

TEST(Money, SumsThatLeaveTheColumnsAreRefused)
{
    const Money most = Money::fromCents(Money::MaxCents);
    // A sum of zero is a valid result and must not be confused with a refusal, which tests as
    // false.
    EXPECT_EQ(most.plusChecked(-most), Money());
    EXPECT_EQ(Money::fromCents(Money::MaxCents - 1).plusChecked(Money::fromCents(1)), most);
    EXPECT_FALSE(most.plusChecked(Money::fromCents(1)));
    EXPECT_FALSE((-most).plusChecked(Money::fromCents(-1)));
    // The plain sum would be MaxCents - 1 and fit, but an operand that is already out of range
    // makes the whole sum refused.
    EXPECT_FALSE(Money::fromCents(Money::MaxCents + 1).plusChecked(Money::fromCents(-2)));
}

// Nothing wraps round in 64 bits: a product or sum beyond the columns is out of range, stays so
// through every later step, and the data module refuses to write it.
TEST(Money, ProductsAndSumsBeyondTheColumnsStayOutOfRange)
{
    const Money most = Money::fromCents(Money::MaxCents);
    const Money cap = Money::fromCents(Money::EntryCapCents);
    // In cents, times 1000, this is 18,446,744,073,709,552,000, which is 384 more than 2 to the
    // 64th. Wrapped arithmetic would therefore show a harmless 3.84.
    const Money wrapsTo384 = Money::fromCents(18'446'744'073'709'552);  // 184,467,440,737,095.52
    struct Case { const char* what; Money value; bool inRange; };
    // The cap of 9,999,999,999 cents times 100,000 is 999,999,999,900,000, just within the maximum
    // of 999,999,999,999,999; one more multiple passes it. Multiplying by 0 or subtracting the
    // excess again must not clear the out-of-range state, or a broken intermediate result could be
    // written as a normal amount.
    const Case cases[] = {
        {"price x 1000 that once wrapped to 3.84", wrapsTo384 * Quantity::fromInt(1000), false},
        {"cap x 100000", cap * Quantity::fromInt(100000), true},
        {"cap x 100001", cap * Quantity::fromInt(100001), false},
        {"100.00 x fifteen 9s", Money::fromYuan(100) * Quantity::fromInt(999'999'999'999'999), false},
        {"most + 0.01", most + Money::fromCents(1), false},
        {"-most - 0.01", -most - Money::fromCents(1), false},
        {"out of range, then back", (most + most) - most, false},
        {"out of range, then its negative added", (most + most) + -(most + most), false},
        {"out of range x 0", (most + most) * 0, false},
        {"out of range x quantity 0", (most + most) * Quantity(), false},
        {"most x 2", most * 2, false},
        {"most x 3 / 2", most.scaled(3, 2), false},
        {"most rounded up to a yuan", most.roundedTo(100, Money::RoundMode::Up), false},
        {"most - most", most - most, true},
        {"most x 1", most * Quantity::fromInt(1), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.inRange(), c.inRange) << c.what << " " << c.value.cents();
    // The same rule for the compound operators: one cent over and back again would equal the
    // maximum by plain arithmetic, yet the sum stays out of range.
    Money sum = most;
    sum += Money::fromCents(1);
    sum -= Money::fromCents(1);
    EXPECT_FALSE(sum.inRange());
    EXPECT_FALSE((Quantity::fromThousandths(decimal::MaxUnits) + Quantity::fromThousandths(1)).inRange());
}

// One cap for every typed amount: 99,999,999.99 either side of zero, whatever the box.
TEST(Money, TypedAmountsStopAtTheEntryCap)
{
    struct Case { const char* text; bool ok; qint64 cents; };
    const Case cases[] = {
        {"99999999.99", true, 9'999'999'999},    {"-99999999.99", true, -9'999'999'999},
        {"99999999.990", true, 9'999'999'999},   {"99999999.995", false, 0},
        {"100000000", false, 0},                 {"-100000000.00", false, 0},
        {"6901234567892", false, 0},             {"12345678.91", true, 1'234'567'891},
        {"0.01", true, 1},                       {"abc", false, 0},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        const Money m = Money::fromEntry(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(m.cents(), c.cents) << c.text;
        // Holds for refused text too, because that comes back as zero.
        EXPECT_EQ(m.withinEntryCap(), true) << c.text;
    }
    EXPECT_EQ(Money::EntryCapCents, 9'999'999'999);
    // The cap itself is allowed, so the first amount beyond it lies one cent further out on either
    // side.
    EXPECT_FALSE(Money::fromCents(Money::EntryCapCents + 1).withinEntryCap());
    EXPECT_FALSE(Money::fromCents(-Money::EntryCapCents - 1).withinEntryCap());

    struct QuantityCase { const char* text; bool ok; };
    // 99999999.9995 fails where 99999999.999 passes: its fourth decimal is not zero, and rounding
    // it would also reach 100000000.
    const QuantityCase quantities[] = {
        {"99999999.999", true}, {"-99999999.999", true}, {"100000000", false},
        {"999999999999999", false}, {"99999999.9995", false}, {"1.5", true},
    };
    for (const QuantityCase& c : quantities) {
        bool ok = !c.ok;
        const Quantity q = Quantity::fromEntry(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_TRUE(q.withinEntryCap()) << c.text;
    }
    // fromInt builds the value without applying the cap, so withinEntryCap has to be asked
    // separately.
    EXPECT_FALSE(Quantity::fromInt(100'000'000).withinEntryCap());
}

// A typed amount is written as typed or refused, never rounded: trailing zeros beyond the cents
// (thousandths for a quantity) are fine, any other digit there is no amount. What the database
// gives back keeps its reading.
TEST(Money, TypedAmountsWithMoreDecimalsThanTheyHoldAreRefused)
{
    struct Case { const char* text; int scale; bool ok; qint64 units; };
    // The scale selects the type, 2 for Money and 3 for Quantity, and units are its cents or
    // thousandths. 0.00500 is refused despite its trailing zeros because the 5 stands in the third
    // place, while 1.2340 as a quantity drops only a zero and gives 1234.
    const Case cases[] = {
        {"12.345", 2, false, 0},   {"0.00500", 2, false, 0}, {"12.500", 2, true, 1250},  {"-3.100000", 2, true, -310},
        {"0.001", 2, false, 0},    {" 7.10 ", 2, true, 710}, {"12.", 2, true, 1200},     {"1.0005", 3, false, 0},
        {"1.2345", 3, false, 0},   {"1.2340", 3, true, 1234}, {"-0.0010", 3, true, -1},  {"5", 3, true, 5000},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        const qint64 units = c.scale == 2 ? Money::fromEntry(QString::fromUtf8(c.text), &ok).cents()
                                          : Quantity::fromEntry(QString::fromUtf8(c.text), &ok).thousandths();
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(units, c.units) << c.text;
    }
    // The text that fromEntry refuses above is rounded here: 12.345 is 1234.5 cents and becomes
    // 1235.
    EXPECT_EQ(Money::fromString(QStringLiteral("12.345")).cents(), 1235);
    EXPECT_EQ(Money::fromVariant(QStringLiteral("0.005")).cents(), 1);
    EXPECT_EQ(Quantity::fromVariant(QStringLiteral("1.0005")).thousandths(), 1001);
}
