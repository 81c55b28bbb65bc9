#pragma once
#include "booking/ConsumptionLine.h"
#include "data/Money.h"
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class TFdm;

// Charge modes (TLbxf.Time_mode) and origins (TLbxf.Time_fee) of the monitor's lines.
namespace ChargeMode {
inline const QString BathFee = QStringLiteral("SPYZ");
inline const QString Overnight = QStringLiteral("SPGYF");
}
inline constexpr int RoomLineOrigin = 3;
inline constexpr int TagLineOrigin = 6;

// One timed charge line as a pass asks for it.
struct TimedCharge {
    QString item;                  // Xfxm.Xmbm
    std::optional<Money> fee;      // none: the item's list price
    Quantity quantity = Quantity::fromInt(1);
    std::optional<Money> amount;   // none: price x quantity
    QDateTime bookingTime;
    QString mode;                  // Time_mode
    int origin = RoomLineOrigin;   // Time_fee
    bool locked = false;           // xfkFjf = 1
    bool priceGuard = false;       // only when the item's list price is above 0
    bool markNotTransferred = true;  // zdsp "*"
    QString tag;                   // fth
    QString mainTag;               // xfhb
    QString room;                  // Bfbh, empty text on tag lines
    QString schemeText;            // Time_fs
};

// An item of the price list with its category, as a line copies it.
struct ChargeItem {
    QString category, categoryName, code, name, shortName, unit;
    Money listPrice;
};

// The price list, read once per sweep: a sweep's charges all book from the same list rather
// than each reading its item again. Only items whose category exists are listed.
class ChargeItems {
public:
    // Throws DbError.
    static ChargeItems Read(TFdm& fdm);
    const ChargeItem* Find(const QString& code) const;

private:
    QHash<QString, ChargeItem> m_items;
};

// The line keys of one transaction's lines, drawn from the cashiers' LineId series a block at
// a time rather than one lock, read and write of the series per line. The keys drawn and not
// used are given back before the commit, so the series has no gaps.
class LineKeys {
public:
    explicit LineKeys(TFdm& fdm) : m_fdm(fdm) {}
    // How many lines the rest of the transaction is likely to book: the size of the next block.
    void Expect(int lines) { m_expected = lines; }
    // The next key, drawing a block when none is left. Throws DbError.
    QString Next();
    // Before the commit: gives back the keys drawn and not used. Throws DbError.
    void Settle();
    // After a rollback: the keys drawn went with it.
    void Forget();

private:
    TFdm& m_fdm;
    QStringList m_drawn;
    qsizetype m_used = 0;
    int m_expected = 1;
};

// The line the charge books as the system ("系统"), with a key from keys. An item (or its
// category) that is missing, or a price that fails the guard, gives none and takes no key.
// Throws DbError.
std::optional<ConsumptionLine> ChargeLineOf(TFdm& fdm, const ChargeItems& items, const TimedCharge& charge,
                                            LineKeys& keys);
// Books the charge's line (ChargeLineOf) inside the caller's transaction; false when there is
// none. Throws DbError.
bool BookChargeLine(TFdm& fdm, const ChargeItems& items, const TimedCharge& charge, LineKeys& keys);

// Whether any refund of the line was taken, open on any tag or settled. Throws DbError.
bool HasRefunds(TFdm& fdm, const QString& pkid);

// Rewrites a current line in place (same key) with what booking the charge anew would write:
// the item's names, unit and price, quantity, amount and booking time. False, and nothing
// written, when the item is missing or fails the price guard. Throws DbError.
bool RewriteChargeLine(TFdm& fdm, const ChargeItems& items, const QString& pkid, const TimedCharge& charge);
