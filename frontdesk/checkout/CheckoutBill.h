#pragma once
#include "DueRounding.h"
#include "booking/ConsumptionLine.h"
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TFdm;

// What a bill is built from: the group, the scheme in force, the member chosen and what the
// member dialog read of his count card.
struct BillRequest {
    QString groupMainTag;
    QString schemeCode;        // VIP level or checkout scheme; empty: booked prices
    QString memberId;          // empty: no member chosen
    QString areaCode;          // only this area's tags are listed
    int cardUsesLeft = 0;      // count-card uses left on the member's card
    int cardUsesToday = 0;     // count-card uses of the card today
    // The count card of the previous build of this checkout: kept when the daily rule
    // does not let the card pay.
    int previousCountCardUses = 0;
    Money previousCountCardAmount;
    DueRounding rounding;
};

// A tag of the group as the checkout lists it.
struct BillTag {
    QString code;
    QDateTime start;  // wall time (wallTimeFromSql), only shown
    QString remark;
    QString note;  // sptip
};

struct CategorySum {
    QString name;
    Quantity quantity;
    Money discount;  // (list - charged price) x quantity
    Money amount;    // charged price x quantity
};

// An open line as it stood when the bill was built, before pricing: the settle refuses when
// the group's open lines no longer match these.
struct BilledLine {
    QString pkid;
    std::optional<Quantity> quantity;
    std::optional<Money> amount;
    bool operator==(const BilledLine&) const = default;
};

// A line the scheme priced other than it was booked: its new values, which the scratch table takes.
struct RepricedLine {
    QString pkid;
    QString dzzt;
    QString dzbl;
    std::optional<Money> dqdj;
    std::optional<Money> xfje;
    bool operator==(const RepricedLine&) const = default;
};

// An open deposit of the group as it stood when the bill was built.
struct BilledDeposit {
    QString id;  // Yfk_id
    Money amount;
    bool operator==(const BilledDeposit&) const = default;
};

// A tag of the group (any area) with its issue time as the bill was built: a group released
// and issued again meanwhile has the same codes but not the same issue times.
struct BilledTag {
    QString code;
    QDateTime start;  // Deskstart, as stored
    bool operator==(const BilledTag&) const = default;
};

// The bill being settled: the group's open lines priced, and its figures. The settle takes
// exactly this.
struct CheckoutBill {
    // Priced, by tag and time; only the columns the window shows and the figures use are read,
    // booking times as wall time (wallTimeFromSql: shown, never converted).
    QList<ConsumptionLine> lines;
    QList<BilledLine> billed;      // the same lines as booked, by line number
    QList<RepricedLine> repriced;  // the lines whose scheme prices differ from their booking
    QList<BilledDeposit> billedDeposits;  // the open deposits counted, by number
    QList<BilledTag> billedTags;          // every tag of the group, by code
    // The figures balance to the cent: total - discount - gifts - count card = receivable.
    Money total;            // list value of all lines, gifts included
    Money discount;         // the rest of the list value of the lines that are not gifts, after
                            // their charged amounts and the rounding of the amount due
    Money countCardAmount;  // paid by the member's count card
    Money gifts;            // list value of the gift lines
    Money waived;           // never set
    Money receivable;       // charged amounts not gifts, less the count card, rounded by JZYSJE
    Money deposit;          // open room deposits of the group's tags
    Money balance;          // receivable - deposit; may be negative
    int countCardUses = 0;
    bool countCardShort = false;  // the card has fewer uses left than the bill needs
    QList<BillTag> tags;          // the group's tags of this area, in board order
    QString tagCodes;             // those codes, each between bars: "|A01||A02|"
    QStringList notes;            // "A01提示:note", one per tag with a note
    QList<CategorySum> categories;
};

// What the figures need of an item.
struct BillItemInfo {
    bool countBilled = false;  // xmjc
    QString category;          // kindname; empty when the category is missing
};

// What the member's count card pays of the bill's priced lines: the count-billed lines that are
// not gifts, at their charged prices, a use a unit (half a use counts as one); nothing when they
// come to less than one use. A card with fewer uses left pays nothing and marks the bill short.
void ChargeCountCard(const QHash<QString, BillItemInfo>& items, int usesLeft, CheckoutBill& bill);

// The figures of priced lines: total, discount, gifts, the receivable before the count card and
// the rounding, and the category sums. The list values (total, gifts) are the exact sums over
// the lines rounded once; the receivable is the sum of the charged amounts; the discount is
// what lies between, so that the figures add up to the cent.
void ComputeBillFigures(const QHash<QString, BillItemInfo>& items, CheckoutBill& bill);
// The amount due less the count card, rounded by JZYSJE; what the rounding takes off or adds
// goes to the discount, so that the figures still add up. Call once, after the count card.
void RoundReceivable(const DueRounding& rounding, CheckoutBill& bill);

// Builds the bill of the group: prices its open lines by the scheme, computes the figures
// (each the exact sum over the lines, rounded once to the cent), applies the count card and
// rounds the amount due. Nothing is written: the checkout rebuilds its bill at every change the
// cashier makes, and only the settle and the printed bill need it in the scratch table.
// Throws DbError.
CheckoutBill BuildBill(TFdm& fdm, const BillRequest& request);
// Rewrites the operator's scratch table with the bill's lines: the group's open lines as booked,
// with the prices the bill gave them. The caller has made sure, in its transaction, that the
// group's open lines are still the billed ones. Throws DbError.
void WriteBillScratch(TFdm& fdm, const QString& scratchTableName, const QString& groupMainTag, const CheckoutBill& bill);
// The same for a bill printed before it is settled: false, and nothing written, when the group's
// open lines are no longer the billed ones. Throws DbError.
bool WriteBillScratchIfCurrent(TFdm& fdm, const QString& scratchTableName, const QString& groupMainTag,
                               const CheckoutBill& bill);
// The group's open lines as booked, by line number. Throws DbError.
QList<BilledLine> ReadBilledLines(TFdm& fdm, const QString& groupMainTag);
// The group's open deposits, by number. Throws DbError.
QList<BilledDeposit> ReadBilledDeposits(TFdm& fdm, const QString& groupMainTag);
// The group's tags with their issue times, by code. Throws DbError.
QList<BilledTag> ReadBilledTags(TFdm& fdm, const QString& groupMainTag);
