/*
 * Turns text and database values into whole counts of a small unit (hundredths for Money,
 * thousandths for Quantity) and does the arithmetic on those integers, so no binary fraction
 * reaches a stored sum. The decimal helpers parse, round and format at a given scale; the two
 * classes call them with scale 2 or 3. Products are formed in 128 bits and then narrowed by
 * bounded, which marks a result past MaxUnits with a value one beyond the limit. Arithmetic passes
 * that mark on instead of turning it back into a plausible amount.
 */
#include "Money.h"
#include <cmath>

namespace decimal {

// Gives MaxUnits + 1 or -MaxUnits - 1, by the sign of value, when the result doesn't fit. With
// outOfRange set even a small value, zero included, yields the mark, for callers whose operand was
// already out of range.
qint64 bounded(__int128 value, bool outOfRange)
{
    if (!outOfRange && value >= -MaxUnits && value <= MaxUnits) return static_cast<qint64>(value);
    return value < 0 ? -MaxUnits - 1 : MaxUnits + 1;
}

// Rounds half away from zero: over 1000, 1500 gives 2 and -1500 gives -2. The denominator must not
// be zero.
qint64 roundDiv(__int128 numerator, __int128 denominator)
{
    if (denominator < 0) { numerator = -numerator; denominator = -denominator; }
    const __int128 half = denominator / 2;
    // Division truncates toward zero, so a negative numerator is rounded as its positive twin and
    // negated afterwards.
    const __int128 q = numerator >= 0 ? (numerator + half) / denominator
                                      : -((-numerator + half) / denominator);
    return bounded(q);
}

// Reads an optional sign, ASCII digits and at most one point; "5." and ".5" pass, a lone sign or
// point does not. At scale 2, "12.345" gives whole 12, frac 34 and extraDigit 5, hence 1235. On
// failure out is left untouched.
bool parseScaled(const QString& text, int scale, qint64& out)
{
    const QString s = text.trimmed();
    if (s.isEmpty()) return false;
    int i = 0;
    bool negative = false;
    if (s[0] == u'-' || s[0] == u'+') { negative = s[0] == u'-'; i = 1; }
    __int128 whole = 0;
    __int128 frac = 0;
    int fracDigits = 0;
    bool anyDigit = false;
    bool inFraction = false;
    int extraDigit = -1;  // first digit beyond the scale decides the rounding
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'.' && !inFraction) { inFraction = true; continue; }
        if (!c.isDigit() || c.unicode() > '9') return false;
        anyDigit = true;
        const int d = c.unicode() - '0';
        if (!inFraction) {
            whole = whole * 10 + d;
            // Checked at each digit, so a very long number is refused before the 128-bit value can
            // overflow.
            if (whole > MaxUnits) return false;
        } else if (fracDigits < scale) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (extraDigit < 0) {
            extraDigit = d;  // half away from zero looks only at the first dropped digit
        }
    }
    if (!anyDigit) return false;
    // Pads missing decimals: "1.5" at scale 2 has frac 5, which must become 50.
    for (; fracDigits < scale; ++fracDigits) frac *= 10;
    __int128 pow = 1;
    for (int k = 0; k < scale; ++k) pow *= 10;
    __int128 v = whole * pow + frac;
    if (extraDigit >= 5) v += 1;
    if (v > MaxUnits) return false;
    out = static_cast<qint64>(negative ? -v : v);
    return true;
}

bool parseEntry(const QString& text, int scale, qint64& out)
{
    // What a person types is written as typed or refused, never rounded: a digit beyond the
    // scale may only be a trailing zero ("12.500").
    const QString s = text.trimmed();
    const qsizetype point = s.indexOf(u'.');
    // At scale 2 the check starts at the third decimal: "12.500" passes, "12.505" is refused
    // before parseScaled could round it.
    if (point >= 0)
        for (qsizetype i = point + 1 + scale; i < s.size(); ++i)
            if (s[i] != u'0') return false;
    qint64 units = 0;
    if (!parseScaled(s, scale, units)) return false;
    qint64 limit = EntryLimitWhole;
    for (int k = 0; k < scale; ++k) limit *= 10;
    // The limit itself is refused too, on both sides.
    if (units <= -limit || units >= limit) return false;
    out = units;
    return true;
}

QString formatScaled(qint64 value, int scale)
{
    qint64 pow = 1;
    for (int k = 0; k < scale; ++k) pow *= 10;
    const bool negative = value < 0;
    // Adding one before negating keeps even the lowest qint64 from overflowing.
    const quint64 abs = negative ? quint64(-(value + 1)) + 1 : quint64(value);
    QString s = QString::number(abs / pow);
    if (scale > 0) s += u'.' + QString::number(abs % pow).rightJustified(scale, u'0');
    // The sign is added last because the whole part may be 0: -5 at scale 2 gives "-0.05".
    return negative ? u'-' + s : s;
}

qint64 scaledFromVariant(const QVariant& v, int scale, bool* ok)
{
    if (ok) *ok = true;
    // A database NULL counts as zero and is no failure.
    if (!v.isValid() || v.isNull()) return 0;
    qint64 out = 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // A double read from a decimal column of this scale lies within a hair of a whole number
        // of units: taken as that number, without the costly text round trip below.
        const double d = v.toDouble();
        double units = d;
        for (int k = 0; k < scale; ++k) units *= 10;
        if (std::abs(units) < 1e12) {
            const double whole = std::round(units);
            if (std::abs(units - whole) < 1e-6) return qint64(whole);
        }
        // Fifteen significant digits give back the decimal text the double was made from.
        if (parseScaled(QString::number(d, 'g', 15), scale, out)) return out;
        break;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        qint64 pow = 1;
        for (int k = 0; k < scale; ++k) pow *= 10;
        // Widened before multiplying, so a large integer is caught by the range test instead of
        // wrapping.
        const __int128 units = __int128(v.toLongLong()) * pow;
        if (units >= -MaxUnits && units <= MaxUnits) return static_cast<qint64>(units);
        break;
    }
    default:
        if (parseScaled(v.toString(), scale, out)) return out;
    }
    if (ok) *ok = false;
    // A number past the range (stored before the range was kept) reads as out of range, never
    // as 0: no sum takes it in as nothing, and nothing writes it back.
    bool isNumber = false;
    double units = v.toString().toDouble(&isNumber);
    for (int k = 0; k < scale; ++k) units *= 10;
    if (isNumber && std::abs(units) > double(MaxUnits)) return units < 0 ? -MaxUnits - 1 : MaxUnits + 1;
    return 0;
}

}  // namespace decimal

// Extra decimals are rounded. Unreadable text gives zero, which only ok tells apart from a real
// zero.
Money Money::fromString(const QString& text, bool* ok)
{
    qint64 cents = 0;
    const bool parsed = decimal::parseScaled(text, 2, cents);
    if (ok) *ok = parsed;
    return fromCents(parsed ? cents : 0);
}

// For typed amounts: surplus decimals are refused where fromString would round them.
Money Money::fromEntry(const QString& text, bool* ok)
{
    qint64 cents = 0;
    const bool parsed = decimal::parseEntry(text, 2, cents);
    if (ok) *ok = parsed;
    return fromCents(parsed ? cents : 0);
}

std::optional<Money> Money::plusChecked(Money o) const
{
    const Money sum = *this + o;
    if (!sum.inRange()) return std::nullopt;
    return sum;
}

// A variant already holding Money is returned as is; going through text could lose it. Unreadable
// values become zero without notice to the caller.
Money Money::fromVariant(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
    return fromCents(decimal::scaledFromVariant(v, 2));
}

QString Money::toString() const { return decimal::formatScaled(m_cents, 2); }

// Cents times thousandths is a thousand times too large, hence the division: 1.99 by 1.500 is
// 298500, rounded to 299 cents.
Money Money::operator*(const Quantity& q) const
{
    if (!inRange() || !q.inRange()) return fromCents(decimal::bounded(__int128(m_cents) * q.thousandths(), true));
    return fromCents(decimal::roundDiv(__int128(m_cents) * q.thousandths(), 1000));
}

Money Money::scaled(qint64 numerator, qint64 denominator) const
{
    // An out-of-range amount stays so; a small ratio must not bring it back into range.
    if (!inRange()) return *this;
    return fromCents(decimal::roundDiv(__int128(m_cents) * numerator, denominator));
}

// A ratio of 0.85 becomes 850000, so 9.99 gives 8.49. A null ratio reads as 0 and yields zero.
Money Money::timesRatio(const QVariant& ratio) const
{
    // Ratios are kept to six decimals, far beyond any discount a centre sets.
    const qint64 micro = decimal::scaledFromVariant(ratio, 6);
    return scaled(micro, 1000000);
}

// Down goes toward zero and Up away from it: with a unit of 10, -1234 becomes -1230 or -1240.
// Nearest takes halves away from zero, so 1235 becomes 1240.
Money Money::roundedTo(qint64 unitCents, RoundMode mode) const
{
    if (unitCents <= 1 || !inRange()) return *this;
    const qint64 whole = m_cents / unitCents;
    const qint64 rest = m_cents % unitCents;
    if (rest == 0) return *this;
    switch (mode) {
    case RoundMode::Down: return fromCents(whole * unitCents);
    // Stepping one unit outward can pass the limit, so the product is bounded again.
    case RoundMode::Up: return fromCents(decimal::bounded(__int128(m_cents > 0 ? whole + 1 : whole - 1) * unitCents));
    case RoundMode::Nearest: break;
    }
    return fromCents(decimal::roundDiv(m_cents, unitCents) * unitCents);
}

Quantity Quantity::fromString(const QString& text, bool* ok)
{
    qint64 milli = 0;
    const bool parsed = decimal::parseScaled(text, 3, milli);
    if (ok) *ok = parsed;
    return fromThousandths(parsed ? milli : 0);
}

Quantity Quantity::fromEntry(const QString& text, bool* ok)
{
    qint64 milli = 0;
    const bool parsed = decimal::parseEntry(text, 3, milli);
    if (ok) *ok = parsed;
    return fromThousandths(parsed ? milli : 0);
}

// Same path as Money::fromVariant, at three decimals.
Quantity Quantity::fromVariant(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Quantity>()) return v.value<Quantity>();
    return fromThousandths(decimal::scaledFromVariant(v, 3));
}

QString Quantity::toString() const { return decimal::formatScaled(m_milli, 3); }
