#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

// Exact decimal amounts. Every amount the system computes goes through these types:
// money is held in cents ("0.00"), quantities in thousandths ("0.000"), and every
// rounding is half away from zero.
//
// Arithmetic never wraps round: a result beyond what a column gives back exactly is held as
// "out of range" (inRange() false), stays so through every later step, and the data module
// refuses to write it, so the change it belongs to is undone whole.
namespace decimal {
// The most units of any scale both databases give back exactly: 15 digits. SQLite keeps a
// decimal as a double, and PostgreSQL's numeric(18,scale) is read through one; a double keeps
// 15 significant digits of the decimal it was made from, no more.
inline constexpr qint64 MaxUnits = 999'999'999'999'999;
// Every amount a person types (prices, payments, top-ups, deposits, rates, quantities,
// points) is below this many whole units, either side of zero: no centre comes near it,
// and a bar code scanned into an amount box passes it.
inline constexpr qint64 EntryLimitWhole = 100'000'000;
// Parses plain decimal text ("-12.345", "7", " 3.5 ") into units of 10^-scale,
// rounding half away from zero; false on anything else and on a value the columns cannot hold.
bool parseScaled(const QString& text, int scale, qint64& out);
// The same for a typed amount, never rounded: false also on a non-zero digit beyond the scale and
// at or beyond the entry limit.
bool parseEntry(const QString& text, int scale, qint64& out);
// numerator / denominator rounded half away from zero; a result beyond MaxUnits comes out as
// MaxUnits + 1 with its sign (out of range), never wrapped round.
qint64 roundDiv(__int128 numerator, __int128 denominator);
// value, or MaxUnits + 1 with value's sign when it or a step before it (outOfRange) left the range.
qint64 bounded(__int128 value, bool outOfRange = false);
QString formatScaled(qint64 value, int scale);
qint64 scaledFromVariant(const QVariant& v, int scale, bool* ok = nullptr);
}  // namespace decimal

// What the cashier reads when an amount is beyond what may be typed or stored: a price x quantity
// over the entry cap, a balance raised past what its column holds.
inline constexpr QStringView AmountOutOfRangeText = u"金额超出范围！";

class Quantity;

class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { Money m; m.m_cents = cents; return m; }
    static Money fromYuan(qint64 yuan) { return fromCents(yuan * 100); }
    // The largest amount a money column holds and gives back exactly, in cents.
    static constexpr qint64 MaxCents = decimal::MaxUnits;
    // The largest amount a person may type, in cents: 99,999,999.99.
    static constexpr qint64 EntryCapCents = decimal::EntryLimitWhole * 100 - 1;

    // Text such as "12.345" (rounded to cents); ok tells whether it was a number the money
    // columns can hold (at most 13 digits before the point).
    static Money fromString(const QString& text, bool* ok = nullptr);
    // An amount typed into a box: ok is false when it is no number, has a non-zero digit beyond
    // the cents or is beyond the entry cap either side of zero, and the box says its own "not a
    // number" words.
    static Money fromEntry(const QString& text, bool* ok = nullptr);
    // A value read from the database (number, text or NULL = 0); a number past the range is
    // out of range.
    static Money fromVariant(const QVariant& v);

    qint64 cents() const { return m_cents; }
    QString toString() const;  // "0.00"
    QVariant toVariant() const { return QVariant::fromValue(*this); }
    bool isZero() const { return m_cents == 0; }
    // Whether a money column can hold it and give it back exactly.
    bool inRange() const { return m_cents >= -MaxCents && m_cents <= MaxCents; }
    // Whether a person could have typed it (a line's price x quantity is held to the same cap).
    bool withinEntryCap() const { return m_cents >= -EntryCapCents && m_cents <= EntryCapCents; }
    // this + o, or nothing when the sum does not fit a money column (sums of typed amounts).
    std::optional<Money> plusChecked(Money o) const;

    Money operator+(Money o) const { return fromCents(decimal::bounded(__int128(m_cents) + o.m_cents, !inRange() || !o.inRange())); }
    Money operator-(Money o) const { return fromCents(decimal::bounded(__int128(m_cents) - o.m_cents, !inRange() || !o.inRange())); }
    Money operator-() const { return fromCents(-m_cents); }
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    Money operator*(const Quantity& q) const;
    Money operator*(qint64 n) const { return fromCents(decimal::bounded(__int128(m_cents) * n, !inRange())); }
    // this x numerator / denominator, rounded half away from zero (ratios, shares).
    Money scaled(qint64 numerator, qint64 denominator) const;
    // this x a decimal ratio given as text or number ("0.85").
    Money timesRatio(const QVariant& ratio) const;
    // Rounds to a unit of 0.01 (cents = 1), 0.1 (10) or 1 (100): up, down (cut) or to nearest.
    enum class RoundMode { Nearest, Up, Down };
    Money roundedTo(qint64 unitCents, RoundMode mode) const;

    auto operator<=>(const Money&) const = default;

private:
    qint64 m_cents = 0;
};

class Quantity {
public:
    constexpr Quantity() = default;
    static constexpr Quantity fromThousandths(qint64 t) { Quantity q; q.m_milli = t; return q; }
    static Quantity fromInt(qint64 n) { return fromThousandths(n * 1000); }
    static Quantity fromString(const QString& text, bool* ok = nullptr);
    // A quantity or points typed into a box: ok is false when it is no number, has a non-zero
    // digit beyond the thousandths or is beyond the entry limit either side of zero.
    static Quantity fromEntry(const QString& text, bool* ok = nullptr);
    static Quantity fromVariant(const QVariant& v);

    qint64 thousandths() const { return m_milli; }
    QString toString() const;  // "0.000"
    QVariant toVariant() const { return QVariant::fromValue(*this); }
    bool isZero() const { return m_milli == 0; }
    bool inRange() const { return m_milli >= -decimal::MaxUnits && m_milli <= decimal::MaxUnits; }
    // Whether a person could have typed it: 99,999,999.999 either side of zero.
    bool withinEntryCap() const { return m_milli > -EntryLimit && m_milli < EntryLimit; }

    Quantity operator+(Quantity o) const { return fromThousandths(decimal::bounded(__int128(m_milli) + o.m_milli, !inRange() || !o.inRange())); }
    Quantity operator-(Quantity o) const { return fromThousandths(decimal::bounded(__int128(m_milli) - o.m_milli, !inRange() || !o.inRange())); }
    Quantity operator-() const { return fromThousandths(-m_milli); }
    auto operator<=>(const Quantity&) const = default;

private:
    static constexpr qint64 EntryLimit = decimal::EntryLimitWhole * 1000;
    qint64 m_milli = 0;
};

Q_DECLARE_METATYPE(Money)
Q_DECLARE_METATYPE(Quantity)
