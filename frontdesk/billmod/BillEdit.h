#pragma once
#include "checkout/CheckoutBill.h"
#include "checkout/DueRounding.h"
#include "data/Money.h"
#include <QDateTime>
#include <QString>
#include <optional>

class TFdm;

// A settled bill opened for modification: what the window shows of it, and the state the
// re-settle checks it against (a bill changed meanwhile must be reloaded).
struct BillUnderEdit {
    QString billNumber;
    QString tag;               // zdfth: the tag the bill was settled on
    QString groupMainTag;      // zsp
    QString relatedTags;       // the bill's settled tags of the group, each between bars
    QDateTime checkoutTime;    // jzsj: every time the re-settle writes but xgsj
    QDateTime modifiedAt;      // xgsj as loaded; invalid when never modified
    QString modificationText;  // xgms as loaded, trimmed
    Money deposit;             // yjje: the deposit the bill already took
    QString schemeName;        // ZKms
    QDateTime openTime;        // the settled tag's opening (JzSph)
    QString opener;
    QString openRemark;
};

// Reads the settled bill and copies its settled lines into the operator's scratch table, which
// the modification then edits; nothing else is written. Empty when the bill does not exist.
// Throws DbError.
std::optional<BillUnderEdit> LoadBillForEdit(TFdm& fdm, const QString& billNumber, const QString& scratchTableName);

// Makes the scratch table anew with the lines of the bill as last figured (RecalcEditedBill),
// for a modification whose connection was lost and came back without its temporary tables.
// Throws DbError.
void RestoreEditedLines(TFdm& fdm, const QString& scratchTableName, const QList<ConsumptionLine>& lines);

struct EditFigureRequest {
    QString scratchTableName;
    QString schemeCode;  // empty: the lines keep their prices
    QString memberId;    // empty: no count card
    int cardUsesLeft = 0;
    Money deposit;       // the bill's own deposit
    DueRounding rounding;
};

// Prices the edited lines by the scheme's ratio entries (on the list price, so applying a scheme
// again changes nothing; member prices are not applied) and figures the bill as the checkout
// does: the count card pays the count-billed lines when the card has uses enough (no daily
// limit), the amount due is rounded, the bill's own deposit comes off. The lines come back
// ordered by tag and time. Throws DbError.
CheckoutBill RecalcEditedBill(TFdm& fdm, const EditFigureRequest& request);

// The count-card uses the settled bill took from the member's card (they come back at the
// re-settle). Throws DbError.
int OwnCountCardUses(TFdm& fdm, const QString& billNumber, const QString& memberId);

// A change of a line of the edited bill: made, nothing to do, or refused (nothing changed).
struct EditedLineChange {
    bool changed = false;
    QString refusal;  // the reason for the operator; empty unless refused
    explicit operator bool() const { return changed; }
};

// What was refunded of a line counts wherever its refunds went (on this bill as edited, open
// on any tag, or settled with another bill): no change takes a line below it, so a line and
// its refunds never come to less than nothing.

// "+" / "-" on an edited line: one more or one less (never below 1), the amount at the price
// charged. Refused below what was refunded of the line, and on a refund line. Throws DbError.
EditedLineChange StepEditedLine(TFdm& fdm, const BillUnderEdit& bill, const QString& scratchTableName,
                                const QString& pkid, int step);
// Takes the line off the edited bill; a refund line may go (the refund is undone), a line with
// refunds is refused. Throws DbError.
EditedLineChange DeleteEditedLine(TFdm& fdm, const BillUnderEdit& bill, const QString& scratchTableName,
                                  const QString& pkid);

// An item the modification may add, as its item list shows it.
struct EditItemChoice {
    QString code;
    QString name;
    Money price;
    QString unit;
    bool technicianItem = false;  // xmxyfw: added on the technician page
    bool marketPrice = false;     // xmsjsp: the price may be typed
    bool head = false;            // xmhead 头钟
    bool add = false;             // XmAdd 加钟
    bool rotation = false;        // Xmlz 轮钟
};

// The sellable items whose code, name or pinyin initials contain the text (every sellable item
// for an empty text), most used first. Throws DbError.
QList<EditItemChoice> SearchEditItems(TFdm& fdm, const QString& text);

// An item added to the bill under modification.
struct EditAddedItem {
    QString itemCode;
    QString priceText;
    QString quantityText;
    QString technician;
    QString serviceStaff;
    bool requested = false;
    bool overtime = false;
    bool technicianPage = false;
};

struct EditAddResult {
    QString message;  // empty: added
    QString lineId;
    bool ok() const { return message.isEmpty(); }
};

// Adds the item as a line of the edited bill (its tag, its group, its number): checks the entry
// as the add dialog does, draws a line number (the series moves on even when the bill is never
// re-settled) and writes the line into the scratch table. Stock moves at the re-settle.
EditAddResult AddEditedLine(TFdm& fdm, const BillUnderEdit& bill, const QString& scratchTableName,
                            const QString& operatorCode, const EditAddedItem& item);
