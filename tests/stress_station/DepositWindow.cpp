/*
 * Keeps one tag and room pair as a cashier would see it on screen, and takes deposits on that pair
 * however the database has changed since. Step either opens a window on a random occupied room or
 * calls take with the stored pair. take reads the state of tag and room before and after the
 * deposit, to tell a wrongly accepted one from one that another till made valid in between.
 */
#include "DepositWindow.h"
#include "data/Fdm.h"
#include "rooms/RoomDeposits.h"
#include <QSqlQuery>

StationSteps::Outcome DepositWindow::Step(QRandomGenerator& rng)
{
    // The first turn has to open a window. After that one turn in four opens another, so a window
    // usually serves several deposits and has time to go stale.
    if (!m_shown || rng.bounded(4u) == 0) return open(rng);
    return take(rng);
}

StationSteps::Outcome DepositWindow::open(QRandomGenerator& rng)
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT BF_bm, bf_mc FROM BFH WHERE BF_syd = '01' AND BF_Status = 1 ORDER BY BF_bm"));
    QList<Shown> rooms;
    while (q.next()) rooms.append({q.value(1).toString().trimmed(), q.value(0).toString().trimmed()});
    // An earlier window, if there is one, stays in m_shown and can still be used at the next turn.
    if (rooms.isEmpty()) return {QStringLiteral("no occupied room for a deposit window"), true, QString(), false};
    m_shown = rooms.at(int(rng.bounded(quint32(rooms.size()))));
    return {QStringLiteral("deposit window opened on %1 (room %2)").arg(m_shown->tag, m_shown->room), true, QString(), false};
}

QString DepositWindow::guestLeft(const Shown& shown)
{
    QSqlQuery tag = m_fdm.Run(QStringLiteral("SELECT Deskstatus, Deskusing FROM Sph WHERE Deskcode = ?"), {shown.tag});
    if (!tag.next()) return QStringLiteral("tag gone");
    const int status = tag.value(0).toInt();
    // Status 4 alone is not enough, since a held tag has it as well; a held tag goes on to the
    // room check like one in use.
    if (status == 4 && tag.value(1).toString().trimmed() == QStringLiteral("停用")) return QStringLiteral("tag stopped");
    if (status != 1 && status != 4) return QStringLiteral("tag freed");
    if (!m_fdm.Scalar(QStringLiteral("SELECT 1 FROM BFH WHERE BF_bm = ? AND BF_Status = 1 AND bf_mc = ?"), {shown.room, shown.tag})
             .isValid())
        return QStringLiteral("room left");
    return {};
}

// Joins the five values into one text for comparison. It is empty if either row is missing, so a
// tag that is missing both before and after counts as unchanged.
QString DepositWindow::stateOf(const Shown& shown)
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT s.Deskstatus, s.Deskstart, r.BF_Status, r.bf_mc, r.BF_Start FROM Sph s, BFH r "
                                           "WHERE s.Deskcode = ? AND r.BF_bm = ?"),
                            {shown.tag, shown.room});
    QStringList values;
    if (q.next())
        for (int i = 0; i < 5; ++i) values << q.value(i).toString().trimmed();
    return values.join(u'|');
}

StationSteps::Outcome DepositWindow::take(QRandomGenerator& rng)
{
    const Shown shown = *m_shown;
    // Read before guestLeft on purpose. If a till reopens the room between the two reads, the
    // later state differs from this one and no failure is claimed; in the reverse order the
    // reopened state could be taken for the old one.
    const QString stateBefore = stateOf(shown);
    const QString leftBefore = guestLeft(shown);
    // 100, 200 or 300 yuan.
    const Money amount = Money::fromYuan(100 * (1 + int(rng.bounded(3u))));
    const DepositResult r =
        TakeDeposit(m_fdm, m_op, m_code, {shown.tag, shown.room, QStringLiteral("现金"), amount.toString(), QString()});
    StationSteps::Outcome out;
    out.text = QStringLiteral("deposit %1 through the window left open on %2 (room %3)%4")
                   .arg(amount.toString(), shown.tag, shown.room,
                        leftBefore.isEmpty() ? QString() : QStringLiteral(", guest left before: ") + leftBefore);
    out.ok = r.ok;
    out.message = r.message;
    // A till that reopened the room for the tag meanwhile may rightly have taken it.
    if (r.ok && !leftBefore.isEmpty() && stateOf(shown) == stateBefore) {
        // Overrides the service's success, and the message carries the deposit's id so that it can
        // be found in the site.
        out.ok = false;
        out.failed = true;
        out.message = QStringLiteral("a deposit went through a window whose guest had left (%1): %2").arg(leftBefore, r.id);
    }
    return out;
}
