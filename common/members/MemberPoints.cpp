/*
 * Finds members for the points form, turns points into text and back, and books a points change.
 * The form's text goes through SearchPointsMembers, and DesignatedMember then decides whether one
 * match is meant or the operator must choose. ProposedAdjustment and ParseAdjustment handle the
 * amount, and AdjustPoints writes balance and ledger row together, so that neither changes without
 * the other.
 */
#include "MemberPoints.h"
#include "data/LikePattern.h"
#include "MemberAccount.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "members/MemberNumbers.h"
#include "data/ShiftCodes.h"

QList<PointsMember> SearchPointsMembers(TFdm& fdm, const QString& text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return {};
    const QString like = fdm.Dialect().likeInsensitive();
    // arg puts the dialect's operator in all four places, and SqlParams(4, ...) repeats the
    // pattern once for each "?". Id in the order keeps rows with equal card numbers in a fixed
    // sequence.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Id, hybh, CardNum, hyxm, hydh, dqjf FROM hy WHERE hybh %1 ? ESCAPE '\\' "
                                         "OR hyxm %1 ? ESCAPE '\\' OR hydh %1 ? ESCAPE '\\' OR CardNum %1 ? ESCAPE '\\' "
                                         "ORDER BY hybh, Id")
                              .arg(like),
                          SqlParams(4, ContainsPattern(typed)));
    QList<PointsMember> found;
    while (q.next())
        found.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                      q.value(3).toString().trimmed(), q.value(4).toString().trimmed(), Quantity::fromVariant(q.value(5))});
    return found;
}

// The pointer returned leads into matches, so it is valid only while that list lives unchanged. If
// "12" finds the cards 12, 120 and 312, the card 12 is returned.
const PointsMember* DesignatedMember(const QList<PointsMember>& matches, const QString& text)
{
    if (matches.size() == 1) return &matches.first();
    const QString typed = text.trimmed();
    const PointsMember* exact = nullptr;
    for (const PointsMember& m : matches) {
        if (m.cardNumber.compare(typed, Qt::CaseInsensitive) != 0 && m.selfNumber.compare(typed, Qt::CaseInsensitive) != 0)
            continue;
        if (exact) return nullptr;  // two cards answer to it: the operator chooses
        exact = &m;
    }
    return exact;
}

QString PointsText(const Quantity& points)
{
    // Relies on toString writing a decimal point: "10.60" becomes "10.6" and "10.00" becomes "10",
    // but a bare "10" would be cut to "1".
    QString text = points.toString();
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

QString ProposedAdjustment(const Quantity& points)
{
    if (points < Quantity()) return PointsText(Quantity() - points);
    // Zero points give "-0", which ParseAdjustment refuses, so the proposal cannot be booked
    // unchanged.
    return u'-' + PointsText(points);
}

std::optional<Quantity> ParseAdjustment(const QString& text)
{
    bool ok = false;
    const Quantity points = Quantity::fromEntry(text.trimmed(), &ok);
    if (!ok || points.isZero()) return std::nullopt;
    return points;
}

PointsResult AdjustPoints(TFdm& fdm, const PointsAdjustment& a)
{
    PointsResult result;
    if (a.points.isZero() || !a.points.withinEntryCap() || a.remark.trimmed().isEmpty()) return {false, QStringLiteral("操作失败！"), {}};
    const TxResult tx = fdm.Transaction([&] {
        LockMembers(fdm, {a.memberId});
        QSqlQuery changed = fdm.Run(QStringLiteral("UPDATE hy SET dqjf = dqjf + ? WHERE Id = ?"),
                                    {a.points.toVariant(), a.memberId});
        // No row changes when the member has been deleted meanwhile; throwing abandons the
        // transaction before a ledger row is written for him.
        if (changed.numRowsAffected() != 1) throw DbError(QStringLiteral("操作失败！"));
        // One server time serves for the date in the number and for the times in the ledger row.
        const QDateTime now = fdm.ServerNow();
        result.number = NextPointsNumber(fdm, now);
        fdm.Run(QStringLiteral("INSERT INTO jfmx (jfzdh, Hyid, zdjf, Users, jfsj, jfsyd, jfbm, jfrj, jfjb, Jfjbbc, jfbz) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {result.number, a.memberId, a.points.toVariant(), a.operatorCode, now, a.stationCode,
                 QStringLiteral("冲减积分"), now, now, OpenShiftCode, a.remark});
    });
    if (!tx) return {false, tx.failureText(u"操作失败！"), {}};
    result.ok = true;
    result.message = tx.doneText(u"操作成功！");
    return result;
}
