/*
 * Plays one back-office turn per Step call against the site's database, through the same kind of
 * service calls a user would trigger. Step first compares the tags in m_stopped with their rows in
 * Sph, and draws a random action only if all of them are still stopped. Each action lists its
 * candidates with column, takes one with pick, calls a service and turns the result into an
 * Outcome. changeTagState is where tags enter m_stopped, so the check at the next turn depends on
 * its bookkeeping.
 */
#include "BackOfficeSteps.h"
#include "login/OperatorRights.h"
#include "catalogue/ItemService.h"
#include "maintenance/MaintenanceService.h"
#include "data/Fdm.h"
#include "rooms/RoomTypeService.h"
#include "tags/TagService.h"
#include <QSqlQuery>

namespace {
// At most this many tags stopped by the back office at once (a held tag has state 4 too, with
// another word), so the tills keep theirs.
constexpr int MostStopped = 3;
// The days before today whose business data the clearing picks from.
constexpr quint32 OldBusinessDays = 4;

// Leaves acted and the remaining fields at their defaults, so a refusal by a service still counts
// as a turn that acted, with ok false and the service's message.
StationSteps::Outcome outcomeOf(const QString& text, const SettingsResult& result)
{
    StationSteps::Outcome out;
    out.text = text;
    out.ok = result.ok;
    out.message = result.message;
    return out;
}

// For a turn that found no candidate: acted is false and ok keeps its default, so an empty list is
// not reported as a refusal.
StationSteps::Outcome nothingFor(const QString& text)
{
    StationSteps::Outcome out;
    out.text = text + QStringLiteral(": nothing to act on");
    out.acted = false;
    return out;
}
}  // namespace

// The seed fixes the sequence of draws, but the picks also depend on the rows found at each turn,
// which the tills change meanwhile.
BackOfficeSteps::BackOfficeSteps(TFdm& fdm, quint32 seed)
    : m_fdm(fdm), m_rng(seed)
{
    m_who.OperatorCode = QStringLiteral("Admin");
    // Every right is set, so that no service call is turned down for a missing one.
    for (const QString& right : OperatorRights::Columns()) *m_who.OperatorRights.Flag(right) = true;
}

// Returns the first column of the result, trimmed, so that codes compare equal whether or not the
// column pads them. The queries passed in sort their rows where a pick follows, because pick goes
// by position and an unsorted list would make the seed meaningless.
QStringList BackOfficeSteps::column(const QString& sql)
{
    QStringList values;
    QSqlQuery q = m_fdm.Run(sql);
    while (q.next()) values << q.value(0).toString().trimmed();
    return values;
}

StationSteps::Outcome BackOfficeSteps::Step()
{
    // Must come before any action of this turn: a restart by this object would otherwise change
    // the very rows being checked.
    const QStringList freed = stoppedNoLonger();
    if (!freed.isEmpty()) {
        StationSteps::Outcome out;
        out.text = QStringLiteral("the tags stopped are still stopped");
        out.ok = false;
        out.broken = QStringLiteral("a tag the back office stopped stays stopped until it restarts it: ") +
                     freed.join(QStringLiteral("; "));
        return out;
    }
    // The clearing now and then, as a back office does it: once in a while, not at every turn.
    if (m_rng.bounded(20u) == 0) return clearOldDay();
    // Four equal chances, but stopTag turns into startTag once enough tags are stopped, so
    // restarts happen more often than one in four.
    switch (m_rng.bounded(4u)) {
    case 0: return price();
    case 1: return stopTag();
    case 2: return startTag();
    default: return swapScheme();
    }
}

StationSteps::Outcome BackOfficeSteps::price()
{
    const QStringList items = column(QStringLiteral("SELECT Xmbm FROM Xfxm WHERE Xmbm NOT IN (SELECT tpbm FROM xmtp) ORDER BY Xmbm"));
    if (items.isEmpty()) return nothingFor(QStringLiteral("price"));
    const QString code = pick(items);
    ItemService service(m_fdm, m_who);
    ItemInput item;
    // Loading the whole item first keeps its other fields as they are when it is saved again. It
    // can fail even though the code was just listed, and the turn then counts as nothing done.
    if (!service.Load(code, item)) return nothingFor(QStringLiteral("price"));
    // Whole yuan from 10.00 to 99.00: a draw of 37 gives 47.00.
    item.SalePrice = QStringLiteral("%1.00").arg(10 + m_rng.bounded(90u));
    return outcomeOf(QStringLiteral("price %1 %2").arg(code, item.SalePrice), service.SaveItem(item, false));
}

StationSteps::Outcome BackOfficeSteps::stopTag()
{
    // Counts the stopped tags in the table rather than in m_stopped, so tags whose change was cut
    // off at its commit, or that were stopped by someone else, count towards the limit as well.
    if (column(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskstatus = 4 AND Deskusing = '停用'")).size() >= MostStopped) return startTag();
    // Now and then a tag in use, mostly the main tag of a group: the service refuses them.
    if (m_rng.bounded(4u) == 0) {
        // Main tags in use that have at least one other tag pointing at them: Deskzsp is the tag's
        // own code, and another row carries that code in its Deskzsp.
        const QStringList heads = column(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskstatus = 1 AND Deskzsp = Deskcode AND "
                                                        "Deskcode IN (SELECT Deskzsp FROM Sph WHERE Deskzsp <> Deskcode) ORDER BY Deskcode"));
        const QStringList inUse = column(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskstatus = 1 ORDER BY Deskcode"));
        // With a group present, two draws in three take a main tag and the third takes any tag in
        // use, main tags included. Without one the second draw is not made. If no tag is in use at
        // all, the code goes on to the free tags below.
        const QStringList& candidates = !heads.isEmpty() && m_rng.bounded(3u) != 0 ? heads : inUse;
        if (!candidates.isEmpty()) return changeTagState(pick(candidates), true);
    }
    const QStringList free = column(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskstatus = 0 ORDER BY Deskcode"));
    if (free.isEmpty()) return nothingFor(QStringLiteral("stop tag"));
    return changeTagState(pick(free), true);
}

StationSteps::Outcome BackOfficeSteps::startTag()
{
    // Read from the table and not from m_stopped, so that a tag stopped by a change whose answer
    // was lost can still be restarted.
    const QStringList stopped = column(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskstatus = 4 AND Deskusing = '停用' ORDER BY Deskcode"));
    if (stopped.isEmpty()) return nothingFor(QStringLiteral("start tag"));
    return changeTagState(pick(stopped), false);
}

// Sends a complete tag record with a fixed kind and area and a printer drawn from P0 to P9; only
// the code, the printer and the stopped flag differ between calls. m_stopped changes only
// according to the service's answer.
StationSteps::Outcome BackOfficeSteps::changeTagState(const QString& code, bool stop)
{
    TagRecord tag;
    tag.Code = code;
    tag.Kind = QStringLiteral("男宾手牌");
    tag.Area = QStringLiteral("01");
    tag.Printer = QStringLiteral("P%1").arg(m_rng.bounded(10u));
    tag.PrinterToKind = true;
    tag.Stopped = stop;
    // Read before the change, for the log text only: it shows which state the tag was in when the
    // service accepted or refused it.
    const QString status = m_fdm.Scalar(QStringLiteral("SELECT Deskstatus FROM Sph WHERE Deskcode = ?"), {code}).toString();
    const SettingsResult result = TagService(m_fdm, m_who).Change(tag);
    if (result.ok) {
        // Removed first in both cases, so a tag stopped twice is listed once. A plain refusal
        // leaves the list alone, since the tag's state did not change.
        m_stopped.removeAll(code);
        if (stop) m_stopped << code;
    } else if (result.message.contains(ConnectionLostText)) {
        // Cut off at its commit, the change may have been saved: the tag's state is no longer known.
        m_stopped.removeAll(code);
    }
    return outcomeOf(QStringLiteral("%1 tag %2 (status %3), printer %4 to the kind")
                         .arg(stop ? QStringLiteral("stop") : QStringLiteral("start"), code, status, tag.Printer),
                     result);
}

QStringList BackOfficeSteps::stoppedNoLonger()
{
    QStringList freed;
    for (const QString& code : m_stopped) {
        QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT Deskstatus, Deskusing, ReDeskstatus, ReDeskusing, Deskzsp FROM Sph "
                                               "WHERE Deskcode = ?"),
                                {code});
        if (!q.next()) {
            freed << QStringLiteral("Sph %1 missing").arg(code);
            continue;
        }
        // A lock keeps the state it saved.
        const bool locked = q.value(0).toInt() == 2;
        // For a locked tag the saved columns are compared instead of the current ones: status 2
        // with saved status 4 and the stop word still counts as stopped, while status 0 or 1 does
        // not. The word is needed because a held tag has status 4 too.
        if (q.value(locked ? 2 : 0).toInt() == 4 && q.value(locked ? 3 : 1).toString().trimmed() == QStringLiteral("停用"))
            continue;
        QStringList row;
        for (int c = 0; c < 5; ++c) row << q.value(c).toString().trimmed();
        // The code has to stay the second word here and in the missing-row text: the loop below
        // cuts it out again with section, so "Sph 012 status 1 ..." yields 012. That removal waits
        // until this loop has finished, because this one walks m_stopped.
        freed << QStringLiteral("Sph %1 status %2 %3 (saved %4 %5) Deskzsp %6").arg(code, row[0], row[1], row[2], row[3], row[4]);
    }
    // Said once: the back office learns what the tags are now.
    for (const QString& row : freed) m_stopped.removeAll(row.section(u' ', 1, 1));
    return freed;
}

StationSteps::Outcome BackOfficeSteps::swapScheme()
{
    const QStringList types = column(QStringLiteral("SELECT BFLb_id FROM BFLB ORDER BY BFLb_id"));
    const QStringList schemes = column(QStringLiteral("SELECT Time_code FROM Time_Fee WHERE FeeBZ = 0 ORDER BY Time_code"));
    if (types.isEmpty() || schemes.isEmpty()) return nothingFor(QStringLiteral("swap scheme"));
    RoomType type;
    type.Code = pick(types);
    // The type's present name is sent along with the new scheme, so the change leaves the name as
    // it was. The scheme drawn may be the one the type already has.
    type.Name = m_fdm.Scalar(QStringLiteral("SELECT BFLB_mc FROM BFLB WHERE BFLb_id = ?"), {type.Code}).toString().trimmed();
    type.Scheme = pick(schemes);
    return outcomeOf(QStringLiteral("room type %1 on scheme %2").arg(type.Code, type.Scheme),
                     RoomTypeService(m_fdm, m_who).Change(type));
}

StationSteps::Outcome BackOfficeSteps::clearOldDay()
{
    // One of the last days before today (the stress site keeps a few of them), whole.
    const QDate today = m_fdm.ServerNow().date();
    // The draw is 0 to 3, giving one to four days back and never today. The cast to int matters:
    // without it the subtraction would be unsigned and wrap to a huge number.
    const QDate day = today.addDays(-1 - int(m_rng.bounded(OldBusinessDays)));
    const QDateTime from(day, QTime(0, 0));
    const QDateTime to(day, QTime(23, 59, 59));
    // Counted before the clearing, with the same inclusive bounds from 00:00:00 to 23:59:59, so
    // the log tells how many bills the period held beforehand.
    const int bills = m_fdm.Scalar(QStringLiteral("SELECT count(*) FROM Jzzd WHERE jzsj <= ? AND jzsj >= ?"), {to, from}).toInt();
    MaintenanceService service(m_fdm, m_who);
    return outcomeOf(QStringLiteral("clear the business data of %1 (%2 bills)").arg(day.toString(Qt::ISODate)).arg(bills),
                     service.ClearPeriod(true, from, to, service.LogStart()));
}
