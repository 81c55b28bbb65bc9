/*
 * Keeps two sums, by member and by customer, between the removal of the cleared rows and the
 * writing of the rows that replace them. The constructor has to run while the bills, their
 * payments and their charges still exist, for nothing is read of them later. DeleteCharges then
 * removes charges by the condition they were summed with, and Write works from the two maps.
 */
#include "ClearingCarryForward.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "members/MemberNumbers.h"

namespace {
// Both the filter for charges and the kind Write gives a carried row: the two must stay equal, or
// the next clearing misses that row.
const QString ChargeKind = QStringLiteral("挂单");
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
}  // namespace

ClearingCarryForward::ClearingCarryForward(TFdm& fdm, const QString& clearedBills, const SqlParams& billValues,
                                           const QDateTime& from, const QDateTime& to)
    : m_fdm(fdm), m_clearedBills(clearedBills), m_billValues(billValues), m_from(from), m_to(to)
{
    // Found by the payment's code, whatever the method is called now; a card no longer there has
    // no ledger to keep.
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT f.Fkkhbh, f.fkcode, f.fkje FROM Fkmx f WHERE f.fkcode IN ('hyk', 'ck') "
                                           "AND f.fkZdh IN (%1) AND EXISTS (SELECT 1 FROM hy h WHERE h.Id = f.Fkkhbh)")
                                .arg(m_clearedBills),
                            m_billValues);
    while (q.next()) {
        CardPaid& paid = m_cards[q.value(0).toString().trimmed()];
        const Money amount = Money::fromVariant(q.value(2));
        // The query lets only two codes through, so the other branch is 'ck', whose amount counts
        // uses: 3.00 is 300 cents, thus 3 uses.
        if (q.value(1).toString().trimmed() == u"hyk") paid.amount += amount;
        else paid.uses += decimal::roundDiv(amount.cents(), 100);
    }
    q = m_fdm.Run(QStringLiteral("SELECT g.FKlsCode, g.FKlsgdje FROM Cus_FKls g WHERE %1 "
                                 "AND EXISTS (SELECT 1 FROM Cus_Gz c WHERE c.CusCode = g.FKlsCode)")
                      .arg(chargesCondition()),
                  chargesValues());
    while (q.next()) m_charges[q.value(0).toString().trimmed()] += Money::fromVariant(q.value(1));
    // Releases the finished statement before the locks use the same connection.
    q.finish();
    LockMembers(m_fdm, m_cards.keys());
    LockAgreementCustomers(m_fdm, m_charges.keys());
}

// Shared by the sum and the DELETE, so its columns carry no alias. A carried row names no bill and
// is found by its date, both ends included: one dated 31 January is summed again by a clearing of
// January to February and moves to the end of February.
QString ClearingCarryForward::chargesCondition() const
{
    return QStringLiteral("FKlslx = ? AND (FKlszdh IN (%1) OR (FKlssj <= ? AND FKlssj >= ?))").arg(m_clearedBills);
}

// In the order of the placeholders: the upper bound is compared first, so m_to stands before
// m_from.
SqlParams ClearingCarryForward::chargesValues() const { return SqlParams{ChargeKind} + m_billValues + SqlParams{m_to, m_from}; }

// Must come before Write, whose rows have the same kind and are dated m_to: run afterwards, it
// would delete them too.
void ClearingCarryForward::DeleteCharges()
{
    m_fdm.Run(QStringLiteral("DELETE FROM Cus_FKls WHERE ") + chargesCondition(), chargesValues());
}

void ClearingCarryForward::Write(const QString& operatorCode, const QString& station)
{
    const QString remark = QStringLiteral("清除营业数据结转（%1至%2）").arg(m_from.toString(TimeFormat), m_to.toString(TimeFormat));
    // A card that paid 50.00 and 2 uses gets a row receiving 0, with -50.00 and -2; one whose
    // payments and refunds cancel out gets none.
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        if (it->amount.isZero() && it->uses == 0) continue;
        // Numbered as a withdrawal of the period's last day: the card loses what it paid, and no
        // station draws a number of a day before today.
        m_fdm.Run(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, czcs, CzCreated, CzUser, CzRemark, CZsyd, Czjbbc) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)"),
                  {NextWithdrawalNumber(m_fdm, m_to), it.key(), Money().toVariant(), (-it->amount).toVariant(), -it->uses, m_to,
                   operatorCode, remark, station});
    }
    // Unlike the cards' sums, a charge keeps its sign: it stands in for charges of the same
    // ledger.
    for (auto it = m_charges.cbegin(); it != m_charges.cend(); ++it) {
        if (it->isZero()) continue;
        const QString name = m_fdm.Scalar(QStringLiteral("SELECT Cusxm FROM Cus_Gz WHERE CusCode = ?"), {it.key()}).toString();
        m_fdm.Run(QStringLiteral("INSERT INTO Cus_FKls (FKlsCode, FKlsxm, FKlsfzr, FKlsgdje, FKlsfs, FKlslx, FKlssj, FKlsjbbc, "
                                 "FKlsjbsj, FKlsrj, FKlsczy, FKlsbz, FKlszdh) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {it.key(), name.trimmed(), QStringLiteral("*"), it->toVariant(), ChargeKind, ChargeKind, m_to, QStringLiteral("*"),
                   m_to, m_to, operatorCode, remark, QStringLiteral("*")});
    }
}
