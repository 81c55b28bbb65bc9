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
namespace decimal {
// The database columns hold 18 digits (numeric(18,scale)): fewer than 10^18 units of any scale.
inline constexpr qint64 MaxUnits = 999'999'999'999'999'999;
// Parses plain decimal text ("-12.345", "7", " 3.5 ") into units of 10^-scale,
// rounding half away from zero; false on anything else and on a value the columns cannot hold.
bool parseScaled(const QString& text, int scale, qint64& out);
qint64 roundDiv(__int128 numerator, __int128 denominator);
QString formatScaled(qint64 value, int scale);
qint64 scaledFromVariant(const QVariant& v, int scale, bool* ok = nullptr);
}  // namespace decimal

class Quantity;

class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { Money m; m.m_cents = cents; return m; }
    static Money fromYuan(qint64 yuan) { return fromCents(yuan * 100); }
    // The largest amount a money column (numeric(18,2)) holds, in cents.
    static constexpr qint64 MaxCents = decimal::MaxUnits;

    // Text such as "12.345" (rounded to cents); ok tells whether it was a number the money
    // columns can hold (at most 16 digits before the point).
    static Money fromString(const QString& text, bool* ok = nullptr);
    // A value read from the database (number, text or NULL = 0).
    static Money fromVariant(const QVariant& v);

    qint64 cents() const { return m_cents; }
    QString toString() const;  // "0.00"
    QVariant toVariant() const { return QVariant::fromValue(*this); }
    bool isZero() const { return m_cents == 0; }
    // Whether a money column can hold it.
    bool inRange() const { return m_cents >= -MaxCents && m_cents <= MaxCents; }
    // this + o, or nothing when the sum does not fit a money column (sums of typed amounts).
    std::optional<Money> plusChecked(Money o) const;

    Money operator+(Money o) const { return fromCents(m_cents + o.m_cents); }
    Money operator-(Money o) const { return fromCents(m_cents - o.m_cents); }
    Money operator-() const { return fromCents(-m_cents); }
    Money& operator+=(Money o) { m_cents += o.m_cents; return *this; }
    Money& operator-=(Money o) { m_cents -= o.m_cents; return *this; }
    Money operator*(const Quantity& q) const;
    Money operator*(qint64 n) const { return fromCents(m_cents * n); }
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
    static Quantity fromVariant(const QVariant& v);

    qint64 thousandths() const { return m_milli; }
    QString toString() const;  // "0.000"
    QVariant toVariant() const { return QVariant::fromValue(*this); }
    bool isZero() const { return m_milli == 0; }

    Quantity operator+(Quantity o) const { return fromThousandths(m_milli + o.m_milli); }
    Quantity operator-(Quantity o) const { return fromThousandths(m_milli - o.m_milli); }
    Quantity operator-() const { return fromThousandths(-m_milli); }
    auto operator<=>(const Quantity&) const = default;

private:
    qint64 m_milli = 0;
};

Q_DECLARE_METATYPE(Money)
Q_DECLARE_METATYPE(Quantity)
