#pragma once
#include "data/Money.h"
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariantList>

class TFdm;
using SqlParams = QVariantList;

// A clearing deletes the card payments and the charges on account of the bills it clears, while
// the cards' balances and what the customers owe stay as they are. So that each ledger still adds
// up to them, what it deletes is carried forward, one row per card and one per customer, dated at
// the end of the period: a row of the card's top-up ledger taking off what the cleared bills paid
// by the card (and the uses they paid by count card), numbered as a withdrawal but receiving
// nothing and without a shift mark, for no cash moved and no handover counts it; and a charge on
// account of what the cleared bills charged. The rows
// carried name no bill, so nothing that stays names a cleared one.
class ClearingCarryForward {
public:
    // The bills the clearing takes (a SELECT of their numbers) with that statement's values, and
    // the period; the bills are locked. Reads what they paid by card and charged on account, and
    // locks those cards and customers.
    ClearingCarryForward(TFdm& fdm, const QString& clearedBills, const SqlParams& billValues, const QDateTime& from,
                         const QDateTime& to);

    // Deletes the charges on account of the cleared bills, and those carried forward before into
    // the period (they are carried again); before the bills are deleted.
    void DeleteCharges();
    // Writes the rows carried forward, once the cleared rows are gone.
    void Write(const QString& operatorCode, const QString& station);

private:
    struct CardPaid {
        Money amount;
        qint64 uses = 0;
    };
    QString chargesCondition() const;
    SqlParams chargesValues() const;

    TFdm& m_fdm;
    const QString m_clearedBills;
    const SqlParams m_billValues;
    const QDateTime m_from, m_to;
    QMap<QString, CardPaid> m_cards;    // by member id
    QMap<QString, Money> m_charges;     // by customer code
};
