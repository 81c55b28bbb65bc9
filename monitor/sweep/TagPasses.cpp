#include "TagPasses.h"
#include "ChargeLine.h"
#include "data/Fdm.h"
#include <QHash>

namespace {
// The tags the statement selects, ascending: sorted here rather than by the server, where the
// order cost a scan by index.
QStringList sortedTags(TFdm& fdm, const QString& sql, const SqlParams& params)
{
    QSqlQuery& q = fdm.RunKept(sql, params);
    QStringList values;
    while (q.next()) values << q.value(0).toString().trimmed();
    q.finish();
    values.sort();
    return values;
}

QDateTime wholeSeconds(const QDateTime& t)
{
    QDateTime cut = t;
    cut.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return cut;
}

// Locks the tags' rows in ascending order (as LockTags does) and reads them in the same
// statement.
QHash<QString, SweptTag> lockedTags(TFdm& fdm, const QStringList& tags)
{
    SqlParams codes;
    for (const QString& tag : tags) codes << tag;
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT Deskcode, Deskstatus, Deskkind, Deskzsp, yzsj, gyfsj, spgyf FROM Sph "
                                              "WHERE Deskcode IN (%1) ORDER BY %2")
                                       .arg(QStringList(codes.size(), QStringLiteral("?")).join(u','),
                                            fdm.Dialect().codeOrder(QStringLiteral("Deskcode")))
                                   + fdm.Dialect().forUpdate(),
                               codes);
    QHash<QString, SweptTag> states;
    while (q.next()) {
        const QString tag = q.value(0).toString().trimmed();
        SweptTag state;
        state.issued = q.value(1).toInt() == 1;
        state.kind = q.value(2).toString();
        state.mainTag = q.value(3).toString().trimmed();
        if (state.mainTag.isEmpty()) state.mainTag = tag;
        state.bathFeeClock = wholeSeconds(dateTimeFromSql(q.value(4)));
        state.overnightClock = wholeSeconds(dateTimeFromSql(q.value(5)));
        state.waivesOvernight = q.value(6).toInt() != 0;
        states.insert(tag, state);
    }
    q.finish();
    return states;
}

bool hasRoom(TFdm& fdm, const QString& tag)
{
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT 1 FROM TBFXf WHERE TRIM(Bfsph) = ?"), {tag});
    const bool found = q.next();
    q.finish();
    return found;
}

// Charges the tags (ascending) in batches: each batch locks and reads all its tags first, so
// that no tag is locked after a line has drawn its key; chargeTag decides on the tag's row as
// it stands under the lock (a tag gone reads as not issued).
void chargeAll(SweepContext& context, const QStringList& tags, const QString& pass,
               const std::function<int(const QString&, const SweptTag&)>& chargeTag)
{
    QHash<QString, SweptTag> locked;
    context.ChargeInBatches(
        int(tags.size()), [&](int i) { return QStringLiteral("手牌%1%2").arg(tags[i], pass); },
        [&](int first, int n) { locked = lockedTags(context.fdm, tags.mid(first, n)); },
        [&](int i) { return chargeTag(tags[i], locked.value(tags[i])); });
}

TimedCharge tagCharge(const QString& tag, const SweptTag& state)
{
    TimedCharge charge;
    charge.origin = TagLineOrigin;
    charge.tag = tag;
    charge.mainTag = state.mainTag;
    charge.room = QStringLiteral("");
    return charge;
}
}  // namespace

void BathFeePass::Run(SweepContext& context)
{
    if (!m_rules.BathFeeOn) return;
    const QDateTime dueFrom = context.now.addSecs(-60LL * m_rules.BathFeeDelay);
    const QStringList tags = sortedTags(context.fdm,
                                        QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskstatus = 1 AND yzsj <= ? "
                                                       "AND Deskkind IN (SELECT spjflx FROM spjfxm)"),
                                        {dueFrom});
    if (tags.isEmpty()) return;
    // The bath-fee items of each tag kind, in item order, read once for the whole pass.
    QHash<QString, QStringList> itemsOfKind;
    QSqlQuery& q = context.fdm.RunKept(QStringLiteral("SELECT spjflx, spjfbm FROM spjfxm ORDER BY spjfbm"));
    while (q.next()) itemsOfKind[q.value(0).toString()] << q.value(1).toString().trimmed();
    q.finish();
    chargeAll(context, tags, Name(),
              [&](const QString& tag, const SweptTag& state) { return chargeTag(context, tag, state, itemsOfKind); });
}

int BathFeePass::chargeTag(SweepContext& context, const QString& tag, const SweptTag& state,
                           const QHash<QString, QStringList>& itemsOfKind) const
{
    if (!state.issued || !state.bathFeeClock.isValid()) return 0;
    const QDateTime due = state.bathFeeClock.addSecs(60LL * m_rules.BathFeeDelay);
    if (due > context.now) return 0;  // another monitor or a restart has charged it already
    const QStringList items = itemsOfKind.value(state.kind);
    if (items.isEmpty()) return 0;

    int booked = 0;
    for (const QString& item : items) {
        TimedCharge charge = tagCharge(tag, state);
        charge.item = item;
        charge.bookingTime = due;
        charge.mode = ChargeMode::BathFee;
        charge.schemeText = QStringLiteral("加收浴资");
        if (context.BookLineAtCommit(charge)) ++booked;
    }
    // The clock moves once per item, also for an item that no longer exists.
    context.SetTagClockAtCommit(TagClock::BathFee, tag,
                                state.bathFeeClock.addSecs(60LL * m_rules.BathFeeStep() * items.size()));
    return booked;
}

void OvernightFeePass::Run(SweepContext& context)
{
    if (!m_rules.OvernightOn) return;
    if (!InWindow(context.now.time(), m_rules.OvernightFrom, m_rules.OvernightTo)) return;
    // The main tag of an open room that waives the fee is left out here already, so that it
    // costs no lock at every sweep of the night; the check under the lock stays the decision.
    const QStringList tags = sortedTags(
        context.fdm,
        QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskstatus = 1 AND gyfsj <= ? AND (COALESCE(spgyf, 0) = 0 "
                       "OR Deskcode NOT IN (SELECT TRIM(Bfsph) FROM TBFXf WHERE Bfsph IS NOT NULL))"),
        {context.now});
    chargeAll(context, tags, Name(),
              [&](const QString& tag, const SweptTag& state) { return chargeTag(context, tag, state); });
}

int OvernightFeePass::chargeTag(SweepContext& context, const QString& tag, const SweptTag& state) const
{
    TFdm& fdm = context.fdm;
    if (!state.issued || !state.overnightClock.isValid() || state.overnightClock > context.now) return 0;
    if (state.waivesOvernight
        && hasRoom(fdm, tag))
        return 0;

    TimedCharge charge = tagCharge(tag, state);
    charge.item = m_rules.OvernightItem;
    charge.bookingTime = QDateTime(state.overnightClock.date(), m_rules.OvernightFrom);
    charge.mode = ChargeMode::Overnight;
    charge.schemeText = QStringLiteral("加收过夜费");
    const int booked = context.BookLineAtCommit(charge) ? 1 : 0;
    context.SetTagClockAtCommit(TagClock::Overnight, tag, state.overnightClock.addDays(1));
    return booked;
}
