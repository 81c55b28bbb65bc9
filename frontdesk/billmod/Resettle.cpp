/*
 * Replaces a settled bill by its edited version inside one transaction. Amounts that need no
 * database are checked first; the work object then locks the bill and its members, checks that the
 * header is unchanged, gives back what the old bill took, and writes header, payments,
 * commissions, points and stock from the request and the scratch table. The settled lines are
 * swapped last, because the stock comparison reads the old ones before that. A refusal at any step
 * is thrown, so it ends the work and reaches the caller as a message.
 */
#include "Resettle.h"
#include "data/StoredText.h"
#include "checkout/Settle.h"
#include "checkout/SettleTransaction.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "schema/Tables.h"
#include "text/ChineseToPinyin.h"
#include <QHash>

namespace {
using Refused = SettleRefusal;

// Marks rows that no shift handover has taken yet. The re-settle deletes payments with this mark
// and leaves the others in place.
const QString OpenShift = QStringLiteral("*");
const QString OnAccountKind = QStringLiteral("挂单");

QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

// One payment of the bill: the method's, or a card's own (its code and member).
struct BillPayment {
    QString code, method, member;
    Money amount;
    QString memberName;
    // Only these two kinds belong to a particular member's card; for any other payment the member
    // plays no part in matching.
    bool card() const { return code == MemberCardPaymentCode || code == CountCardPaymentCode; }
    // The member's name is left out on purpose: a name changed since the first checkout must not
    // make a card payment look like a different one.
    bool sameAs(const BillPayment& o) const { return code == o.code && method == o.method && member == o.member; }
};

// Returns the first refusal found, or an empty text. The on-account slot does not count as paid:
// with a balance of 100, cash 60 and 40 on account are refused as too little, while cash 60 and 40
// by another slot pass.
QString refusalOfAmounts(const ResettleRequest& r)
{
    const QString negative = QStringLiteral("付款金额不能为负数！");
    for (const Money& m : r.amounts)
        if (m < Money()) return negative;
    if (r.countCardUses < 0) return negative;
    for (const Money& m : r.amounts)
        if (!m.withinEntryCap()) return BadAmountText.toString();
    if (!r.cash.withinEntryCap()) return BadAmountText.toString();
    Money paid = r.cash;
    for (int slot = 0; slot < Tender::SlotCount; ++slot)
        if (slot != Tender::OnAccount) paid += r.amounts[slot];
    if (paid < r.bill.balance) return QStringLiteral("付款金额不足！");
    if (!r.amounts[Tender::MemberCard].isZero() && r.memberId.isEmpty()) return QStringLiteral("请先刷会员卡！");
    return {};
}

// Quantity of each item on the lines of a table, exact.
QHash<QString, Quantity> quantitiesByItem(TFdm& fdm, const QString& sql, const SqlParams& params)
{
    // An item on several lines is added up under its trimmed code: lines of 1 and 2 give 3. An
    // item without lines has no entry, which the stock comparison reads as zero.
    QHash<QString, Quantity> sums;
    QSqlQuery q = fdm.Run(sql, params);
    while (q.next()) sums[trimmed(q.value(0))] = sums.value(trimmed(q.value(0))) + Quantity::fromVariant(q.value(1));
    return sums;
}

// Carries out one re-settle; run() is its single entry and its steps depend on their order. It
// keeps references to the request and the result, so both must outlive it, and it has to run
// inside the transaction that Resettle opens.
class ResettleWork {
public:
    ResettleWork(TFdm& fdm, const ResettleRequest& r, ResettleResult& out)
        : m_fdm(fdm), r(r), out(out), m_bill(r.loaded.billNumber)
    {
    }

    void run()
    {
        // The modification carries out no on-account payment: the customer is not asked for.
        if (const QString refusal = BillPaymentsRefusal(PaymentMethodBook::Read(m_fdm), r, ResettlePlace, false);
            !refusal.isEmpty())
            refuse(refusal);
        // The bill is locked before its members are looked up, and members are locked before any
        // balance is touched. The header is compared only under the lock, so a station that waited
        // here sees what the first one wrote.
        LockBills(m_fdm, {m_bill});
        QStringList members = membersOfOldBill();
        if (!r.memberId.isEmpty()) members << r.memberId;
        members.removeDuplicates();
        LockMembers(m_fdm, members);
        readHeaderAsLoaded();

        out.modificationTime = m_fdm.ServerNow();
        m_pinyin = ChineseToPinyin(r.memberName.trimmed(), 2, 255);
        // Taken while lbxf still holds the old lines; moveStock needs these sums to tell what the
        // edit changed.
        const QHash<QString, Quantity> oldQuantities = quantitiesByItem(
            m_fdm, QStringLiteral("SELECT xmbm, xssl FROM lbxf WHERE JZdh = ?"), {m_bill});

        // Must come before the deletes below, since it reads from Fkmx and jfmx what has to be
        // given back.
        undoMembersAndCustomers();
        // The payments already handed over stay on the sheet they were handed over on.
        m_fdm.Run(QStringLiteral("DELETE FROM Fkmx WHERE fkZdh = ? AND jbbc = ?"), {m_bill, OpenShift});
        for (const char* sql : {"DELETE FROM jfmx WHERE jfzdh = ?", "DELETE FROM Ygtcmx WHERE tczdh = ?"})
            m_fdm.Run(QString::fromLatin1(sql), {m_bill});

        if (!r.memberId.isEmpty()) checkMember();
        writeHeader();
        writePayments();
        WriteCommissions(m_fdm, r.scratchTableName, m_bill, m_time, r.stationCode);
        if (!r.memberId.isEmpty()) chargeMember();
        if (r.stockKeeping) moveStock(oldQuantities);
        // Last, as the settle's copy: on SQLite what undoes a statement over a grown table's pages
        // outgrows memory, and every statement after it in the transaction would write to a file.
        m_fdm.Run(QStringLiteral("DELETE FROM lbxf WHERE JZdh = ?"), {m_bill});
        archiveLines();
    }

private:
    // Throws, so nothing after a call to it runs and the callers need no return.
    [[noreturn]] static void refuse(const QString& message) { throw Refused(message); }

    // Members whose card paid, and members who only earned points, since undoing the bill changes
    // the balance of both. Rows without a member are skipped.
    QStringList membersOfOldBill()
    {
        QStringList ids;
        QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT Fkkhbh FROM Fkmx WHERE fkZdh = ? AND fkcode IN (?, ?) UNION "
                                               "SELECT Hyid FROM jfmx WHERE jfzdh = ?"),
                                {m_bill, MemberCardPaymentCode.toString(), CountCardPaymentCode.toString(), m_bill});
        while (q.next())
            if (!trimmed(q.value(0)).isEmpty()) ids << trimmed(q.value(0));
        return ids;
    }

    // The bill must be as the window loaded it: not re-settled meanwhile by another station.
    void readHeaderAsLoaded()
    {
        QSqlQuery q = m_fdm.Run(
            QStringLiteral("SELECT xgsj, xgms, jzsj, zdfth, zsp, lhsp, yjje, ZKms FROM Jzzd WHERE Zdh = ?"), {m_bill});
        if (!q.next()) refuse(BillChangedText.toString());
        // Both the modification time and the text must match. A re-settle rewrites both, so a
        // window opened before it is refused here instead of overwriting the newer bill.
        if (dateTimeFromSql(q.value(0)) != r.loaded.modifiedAt || trimmed(q.value(1)) != r.loaded.modificationText)
            refuse(BillChangedText.toString());
        // From here on the tag, group, deposit and checkout time come from the locked row, not
        // from the window's copy.
        m_previousText = trimmed(q.value(1));
        m_time = dateTimeFromSql(q.value(2));
        m_tag = trimmed(q.value(3));
        m_group = trimmed(q.value(4));
        m_relatedTags = trimmed(q.value(5));
        m_deposit = Money::fromVariant(q.value(6));
        // The scheme picked in the window wins, then the one the bill had, then the word for none.
        m_schemeName = r.schemeName.trimmed().isEmpty() ? trimmed(q.value(7)) : r.schemeName.trimmed();
        if (m_schemeName.isEmpty()) m_schemeName = QStringLiteral("无");
    }

    // What the old bill did to members and on-account customers, given back; the rows are found
    // by the payment's code, whatever the method is called now.
    void undoMembersAndCustomers()
    {
        // Handed-over rows are included, and earlier corrections count with their sign: rows of
        // 100 and -20 give back 80, which is what the card was charged in the end.
        QSqlQuery cards = m_fdm.Run(QStringLiteral("SELECT fkcode, fkje, Fkkhbh FROM Fkmx WHERE fkZdh = ? AND fkcode IN (?, ?)"),
                                    {m_bill, MemberCardPaymentCode.toString(), CountCardPaymentCode.toString()});
        QList<SqlParams> amounts, uses;
        while (cards.next()) {
            const QString member = trimmed(cards.value(2));
            if (member.isEmpty()) continue;
            const Money amount = Money::fromVariant(cards.value(1));
            if (trimmed(cards.value(0)) == MemberCardPaymentCode)
                amounts << SqlParams{amount.toVariant(), amount.toVariant(), member};
            else
                uses << SqlParams{int(decimal::roundDiv(amount.cents(), 100)), member};
        }
        for (const SqlParams& p : amounts)
            m_fdm.Run(QStringLiteral("UPDATE hy SET xfze = xfze - ?, czje = czje + ? WHERE Id = ?"), p);
        for (const SqlParams& p : uses) m_fdm.Run(QStringLiteral("UPDATE hy SET xfcs = xfcs + ? WHERE Id = ?"), p);

        QSqlQuery points = m_fdm.Run(QStringLiteral("SELECT Hyid, zdjf FROM jfmx WHERE jfzdh = ?"), {m_bill});
        QList<SqlParams> pointRows;
        while (points.next()) pointRows << SqlParams{Quantity::fromVariant(points.value(1)).toVariant(), trimmed(points.value(0))};
        // The points the old bill earned are taken off again; chargeMember grants the new ones
        // from the edited balance.
        for (const SqlParams& p : pointRows) m_fdm.Run(QStringLiteral("UPDATE hy SET dqjf = dqjf - ? WHERE Id = ?"), p);

        QSqlQuery charges = m_fdm.Run(QStringLiteral("SELECT FKlsCode, FKlsgdje FROM Cus_FKls WHERE FKlszdh = ? AND FKlslx = ?"),
                                      {m_bill, OnAccountKind});
        QList<SqlParams> chargeRows;
        while (charges.next())
            chargeRows << SqlParams{Money::fromVariant(charges.value(1)).toVariant(), trimmed(charges.value(0))};
        for (const SqlParams& p : chargeRows)
            m_fdm.Run(QStringLiteral("UPDATE Cus_Gz SET cusje = cusje - ? WHERE CusCode = ?"), p);
        // The charge rows go along with the customer's debt. No new ones are written, and a
        // further re-settle finds nothing to take off a second time.
        m_fdm.Run(QStringLiteral("DELETE FROM Cus_FKls WHERE FKlszdh = ? AND FKlslx = ?"), {m_bill, OnAccountKind});
    }

    // Checked after the old bill's own card payment went back to the card.
    void checkMember()
    {
        QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT czje, Ktz FROM hy WHERE Id = ?"), {r.memberId});
        if (!q.next()) refuse(QStringLiteral("会员不存在！"));
        const Money card = r.amounts[Tender::MemberCard];
        // A card with Ktz equal to 1 may be charged beyond its balance. For others, a balance of
        // 50 with 30 given back from the old bill covers a new payment of up to 80.
        if (q.value(1).toInt() != 1 && card > Money() && card > Money::fromVariant(q.value(0)))
            refuse(QStringLiteral("会员卡金额不足！"));
    }

    void archiveLines()
    {
        // Stamps the scratch lines with the bill's number and first checkout time, then copies
        // them to lbxf. The old lines must be gone by then, or the bill would hold both sets.
        m_fdm.Run(QStringLiteral("UPDATE %1 SET JZdh = ?, rjxf = ?, jzsj = ?, jbsj = ?, jbbc = '', xmjp = ?, khbh = ?, "
                                 "khxm = ?")
                      .arg(r.scratchTableName),
                  {m_bill, m_time, m_time, m_time, m_pinyin, StoredText(r.memberId), r.memberName.trimmed()});
        m_fdm.Run(copyRowsSql(ConsumptionLineTable(), QStringLiteral("lbxf"), r.scratchTableName));
    }

    void writeHeader()
    {
        const CheckoutBill& b = r.bill;
        // The note is appended to the earlier text, so xgms gathers one entry for each re-settle.
        const QString text = m_previousText + r.operatorCode + QStringLiteral("于") +
                             out.modificationTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                             QStringLiteral("反结账;");
        // The header row is rewritten in place, so that its lock holds for a second station waiting on it.
        m_fdm.Run(QStringLiteral("UPDATE Jzzd SET zdkhbh = ?, zdkhxm = ?, zdxmjp = ?, zdfth = ?, xfje = ?, yhje = ?, "
                                 "zsje = ?, mlje = ?, ysje = ?, ssje = ?, syje = ?, mdje = ?, lqje = ?, yjje = ?, djq = ?, "
                                 "jzbz = ?, jzsj = ?, jzd = ?, Users = ?, ZKms = ?, Sybm = ?, jbsj = ?, jbbc = ?, zsp = ?, "
                                 "lhsp = ?, rjsj = ?, xgsj = ?, xgms = ? WHERE Zdh = ?"),
                  {StoredText(r.memberId), r.memberName.trimmed(), m_pinyin, m_tag, b.total.toVariant(), b.discount.toVariant(),
                   b.gifts.toVariant(), b.countCardAmount.toVariant(), b.receivable.toVariant(), Money().toVariant(),
                   b.balance.toVariant(), Money().toVariant(), Money().toVariant(), m_deposit.toVariant(),
                   Money().toVariant(), QStringLiteral(""), m_time, r.stationCode, r.operatorCode, m_schemeName,
                   QStringLiteral(""), m_time, OpenShift, m_group, m_relatedTags, m_time, out.modificationTime, text,
                   m_bill});
    }

    // The bill's payments as they now stand, each against what of it was handed over already: only
    // the difference is written, open for the next handover, so each sheet keeps what its drawer
    // took and the current one shows what this re-settle moved (nothing, when nothing changed).
    // A card's payment is the card's own; any other is the method's, whoever the member.
    void writePayments()
    {
        // With 100 in cash handed over and 120 paid now, one row of 20 is written; with 80 paid
        // now, a row of -20; with 100, none.
        QList<BillPayment> now;
        const QString none = QStringLiteral("");
        if (!r.cash.isZero()) now << BillPayment{none, QStringLiteral("现金"), none, r.cash};
        for (int slot = 0; slot < Tender::SlotCount; ++slot) {
            const Money amount = r.amounts[slot];
            if (amount.isZero() || slot == Tender::OnAccount) continue;
            const bool card = slot == Tender::MemberCard;
            now << BillPayment{card ? MemberCardPaymentCode.toString() : none, r.slotNames[slot].trimmed(),
                               card ? r.memberId : none, amount};
        }
        if (!r.memberId.isEmpty() && r.countCardUses != 0)
            now << BillPayment{CountCardPaymentCode.toString(), r.countCardMethod.trimmed(), r.memberId,
                               Money::fromYuan(r.countCardUses)};
        QList<BillPayment> handedOver = handedOverPayments();
        for (const BillPayment& p : now) {
            Money kept;
            // Walks backwards because takeAt shifts the later entries. Matched rows leave the
            // list, so what remains afterwards is paid no more.
            for (qsizetype i = handedOver.size() - 1; i >= 0; --i)
                if (handedOver[i].sameAs(p)) kept += handedOver.takeAt(i).amount;
            if (p.amount != kept) payment(p, p.amount - kept);
        }
        // What was handed over and is paid no more, by its method: taken back in this shift.
        while (!handedOver.isEmpty()) {
            BillPayment gone = handedOver.takeFirst();
            // Rows of the same payment are netted first, so 100 and an earlier -100 write nothing,
            // while a lone 100 writes -100.
            for (qsizetype i = handedOver.size() - 1; i >= 0; --i)
                if (handedOver[i].sameAs(gone)) gone.amount += handedOver.takeAt(i).amount;
            if (!gone.amount.isZero()) payment(gone, -gone.amount);
        }
    }

    // Counts on run() having deleted the open rows already; everything still in Fkmx for the bill
    // is then handed over.
    QList<BillPayment> handedOverPayments()
    {
        QList<BillPayment> rows;
        QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT fkcode, fkmc, Fkkhbh, fkje, Fkkhxm FROM Fkmx WHERE fkZdh = ? ORDER BY Id"),
                                {m_bill});
        while (q.next()) {
            BillPayment p{trimmed(q.value(0)), trimmed(q.value(1)), trimmed(q.value(2)), Money::fromVariant(q.value(3))};
            // Each row stores the bill's member, even for cash. Clearing it lets cash still match
            // after the bill moved to another member.
            if (!p.card()) p.member.clear();
            else p.memberName = trimmed(q.value(4));
            rows << p;
        }
        return rows;
    }

    void payment(const BillPayment& p, Money amount)
    {
        // A card's row names its card's member; every other row the bill's.
        const bool ofAnotherMember = p.card() && p.member != r.memberId;
        const QString memberName = ofAnotherMember ? p.memberName : r.memberName.trimmed();
        m_fdm.Run(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje, Fkkhbh, Fkkhxm, Fkxmjp, Created, Users, "
                                 "syd, symxbm, jbsj, jbbc, gzCode, gzxm, fkrj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                 "?, ?, ?, ?, ?)"),
                  {m_bill, p.code, p.method, amount.toVariant(), StoredText(ofAnotherMember ? p.member : r.memberId),
                   memberName, ofAnotherMember ? ChineseToPinyin(memberName, 2, 255) : m_pinyin, m_time, r.operatorCode,
                   r.stationCode, QStringLiteral(""), m_time, OpenShift, OpenShift, OpenShift, m_time});
    }

    // Charges the full new amounts, not the differences written to Fkmx, because
    // undoMembersAndCustomers gave the old ones back in full.
    void chargeMember()
    {
        const Money card = r.amounts[Tender::MemberCard];
        m_fdm.Run(QStringLiteral("UPDATE hy SET xfze = xfze + ?, xfsj = ?, czje = czje - ?, xfcs = xfcs - ? WHERE Id = ?"),
                  {card.toVariant(), m_time, card.toVariant(), r.countCardUses, r.memberId});
        // Also keeps the division below from a zero divisor.
        if (!r.pointsEnabled || r.moneyPerPoint <= 0) return;
        // Points come from the whole balance, however it was paid: 259.90 at 10 yuan a point is
        // 25990 / 1000, so 25 points.
        const qint64 points = r.bill.balance.cents() / (r.moneyPerPoint * 100);  // toward zero
        if (points == 0) return;
        if (m_fdm.Scalar(QStringLiteral("SELECT kjf FROM hy WHERE Id = ?"), {r.memberId}).toInt() != 1) return;
        const QVariant pointsValue = Quantity::fromInt(points).toVariant();
        m_fdm.Run(QStringLiteral("UPDATE hy SET dqjf = dqjf + ? WHERE Id = ?"), {pointsValue, r.memberId});
        // This row is what a later re-settle reads to take the points back, so it must hold the
        // same number as was added to the member.
        m_fdm.Run(QStringLiteral("INSERT INTO jfmx (jfzdh, Hyid, zdjf, Users, jfsj, jfsyd, jfbm, jfrj, jfjb, Jfjbbc) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {m_bill, r.memberId, pointsValue, r.operatorCode, m_time, r.stationCode, QStringLiteral("结账积分"),
                   m_time, m_time, OpenShift});
        out.points = points;
    }

    // The stock gives what the edited bill sells more, and takes back what it sells less.
    void moveStock(const QHash<QString, Quantity>& oldQuantities)
    {
        QHash<QString, Quantity> change = quantitiesByItem(
            m_fdm, QStringLiteral("SELECT xmbm, xssl FROM %1").arg(r.scratchTableName), {});
        // Leaves new minus old for each item: 5 sold before and 3 now give -2, and subtracting
        // that raises the stock by 2. An item removed from the bill starts from zero and comes out
        // as minus its old quantity.
        for (auto it = oldQuantities.cbegin(); it != oldQuantities.cend(); ++it)
            change[it.key()] = change.value(it.key()) - it.value();
        QStringList items = change.keys();
        // The hash has no fixed order; sorting makes stations update shared stock rows in the same
        // order, so they do not wait on each other in a circle.
        items.sort();
        for (const QString& item : items)
            if (!change[item].isZero())
                m_fdm.Run(QStringLiteral("UPDATE kcmx SET kcxmsl = kcxmsl - ? WHERE kcxmbm = ?"),
                          {change[item].toVariant(), item});
    }

    TFdm& m_fdm;
    const ResettleRequest& r;
    ResettleResult& out;
    QString m_bill;
    QDateTime m_time;
    QString m_tag;
    QString m_group;
    QString m_relatedTags;
    QString m_previousText;
    QString m_schemeName;
    Money m_deposit;
    QString m_pinyin;
};
}  // namespace

ResettleResult Resettle(TFdm& fdm, const ResettleRequest& request)
{
    // Works on a copy, so the trimmed member number and the placeholder name do not reach the
    // caller's request.
    ResettleRequest r = request;
    r.memberId = r.memberId.trimmed();
    if (r.memberId.isEmpty()) r.memberName = QStringLiteral("无");
    ResettleResult out;
    if (const QString refusal = refusalOfAmounts(r); !refusal.isEmpty()) {
        out.message = refusal;
        return out;
    }
    const SettleTxOutcome tx = RunSettleTransaction(fdm, [&] { ResettleWork(fdm, r, out).run(); }, SettleFailedText, "re-settle");
    out.ok = tx.ok;
    if (!tx.ok) {
        out.message = tx.message;
        // The points may have been set before a later step failed; they were not granted then, so
        // none are reported.
        out.points = 0;
    }
    return out;
}
