/*
 * Provokes the lock conflicts that tills seldom meet by themselves, in the way the database in use
 * allows. On PostgreSQL it takes row locks against the tills' order, so that a waiting till and
 * this connection can block each other; otherwise it holds the write lock longer than a writer is
 * willing to wait. Both ways end in a rollback and change no data. TookPart lets other code ask
 * whether a deadlock report names this connection.
 */
#include "LockDisturber.h"
#include "data/DbError.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>

const QString LockDisturber::ApplicationName = QStringLiteral("stress-disturber");

namespace {
StationSteps::Outcome nothing(const QString& text) { return {text, true, QString(), false}; }

// A till that waits longer than this for a lock has run the server's deadlock check (the
// server's deadlock_timeout, 1 s by default): the disturber closes the circle well before.
constexpr int WaitForATillMs = 600;
}  // namespace

LockDisturber::LockDisturber(TFdm& fdm, quint32 seed, int seconds)
    : m_fdm(fdm),
      m_rng(seed),
      m_nextHoldMs(qint64(seconds) * 250)  // a quarter into the round, when every till is busy
{
    m_clock.start();
    if (m_fdm.Dialect().isPostgres())
        m_fdm.Run(QStringLiteral("SELECT set_config('application_name', ?, false)"), {ApplicationName});
}

StationSteps::Outcome LockDisturber::Step()
{
    return m_fdm.Dialect().isPostgres() ? crossTheTills() : holdTheWriteLock();
}

// The rows stay locked until the transaction ends, so the caller must have begun one. An empty
// list returns at once, as IN () is not valid SQL.
void LockDisturber::lockRows(const QString& table, const QString& key, const QStringList& codes)
{
    if (codes.isEmpty()) return;
    SqlParams params;
    for (const QString& c : codes) params << c;
    m_fdm.Run(QStringLiteral("SELECT %2 FROM %1 WHERE %2 IN (%3) FOR UPDATE").arg(table, key, KeyMarks(codes.size())),
              params);
}

bool LockDisturber::aTillWaitsForMe()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < WaitForATillMs) {
        // Counts the sessions of this database that are blocked by this very connection, so it
        // must run on the connection that holds the locks.
        if (m_fdm.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                        "AND pg_backend_pid() = ANY (pg_blocking_pids(pid))"))
                .toInt() > 0)
            return true;
        QThread::msleep(10);
    }
    return false;
}

StationSteps::Outcome LockDisturber::crossTheTills()
{
    // The groups in use with their tags (ascending, as the tills lock them) and their rooms.
    QHash<QString, QStringList> tagsOf, roomsOf;
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT Deskzsp, Deskcode FROM Sph WHERE DeskDepart = '01' AND Deskstatus = 1 "
                                           "ORDER BY %1").arg(m_fdm.Dialect().codeOrder(QStringLiteral("Deskcode"))));
    while (q.next()) tagsOf[q.value(0).toString().trimmed()] << q.value(1).toString().trimmed();
    q = m_fdm.Run(QStringLiteral("SELECT s.Deskzsp, b.BF_bm FROM BFH b JOIN Sph s ON s.Deskcode = b.bf_mc "
                                 "WHERE b.BF_Status = 1"));
    while (q.next()) roomsOf[q.value(0).toString().trimmed()] << q.value(1).toString().trimmed();
    QStringList candidates;
    // A group needs something below its highest tag to lock second: another tag or a room. A
    // single tag without a room could not close a circle.
    for (auto g = tagsOf.cbegin(); g != tagsOf.cend(); ++g)
        if (g.value().size() > 1 || roomsOf.contains(g.key())) candidates << g.key();
    // QHash has no fixed order, so without sorting the same seed would pick different groups.
    candidates.sort();
    if (candidates.isEmpty()) {
        QThread::msleep(200);
        return nothing(QStringLiteral("no group with a room or two tags"));
    }
    const QString group = candidates.at(int(m_rng.bounded(quint32(candidates.size()))));
    QStringList below = tagsOf.value(group);
    // The tags come in ascending order, so the last is the highest: from 001, 002 and 005 it takes
    // 005 and leaves 001 and 002 in below.
    const QString highest = below.takeLast();
    const QStringList rooms = roomsOf.value(group);

    StationSteps::Outcome out;
    bool waited = false;
    m_fdm.Run(QStringLiteral("BEGIN"));
    try {
        lockRows(QStringLiteral("Sph"), QStringLiteral("Deskcode"), {highest});
        waited = aTillWaitsForMe();
        // What the waiting till holds lies below the tag in the lock order.
        if (waited) {
            // The till waits for the highest tag and may already hold some of these rows. Asking
            // for them now closes the circle, and the server then ends it by failing one of the
            // two sides, either the till or this connection.
            lockRows(QStringLiteral("BFH"), QStringLiteral("BF_bm"), rooms);
            lockRows(QStringLiteral("Sph"), QStringLiteral("Deskcode"), below);
        }
        m_fdm.Run(QStringLiteral("ROLLBACK"));
    } catch (const DbError& e) {
        out.ok = false;
        out.message = e.detail().simplified().left(200);
        try {
            // After an error PostgreSQL refuses further statements until the transaction is rolled
            // back. A failure of the rollback itself is dropped, as the first error is already in
            // the message.
            m_fdm.Run(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
        }
    }
    out.text = QStringLiteral("hold %1, then rooms [%2] and tags [%3] below it: %4")
                   .arg(highest, rooms.join(u','), below.join(u','),
                        waited ? QStringLiteral("a till waited") : QStringLiteral("no till came"));
    // A pause of 300 to 1199 ms with no locks held, so the tills can work between two
    // disturbances.
    QThread::msleep(300 + m_rng.bounded(900u));
    return out;
}

StationSteps::Outcome LockDisturber::holdTheWriteLock()
{
    if (m_clock.elapsed() < m_nextHoldMs) {
        QThread::msleep(250);
        return nothing(QStringLiteral("waiting to hold the write lock"));
    }
    // Counted from the planned time and not from now, so the holds stay on a one-minute grid.
    m_nextHoldMs += 60000;
    // The tills' busy wait is this connection's own: the data module opens every one alike.
    const int busyWaitMs = m_fdm.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
    StationSteps::Outcome out;
    out.text = QStringLiteral("hold the write lock for %1 ms").arg(busyWaitMs + 500);
    try {
        m_fdm.Run(QStringLiteral("BEGIN IMMEDIATE"));
        // Half a second longer than the busy wait: with a timeout of 5000 ms the lock is held for
        // 5500, so a writer that starts waiting in the first 500 ms runs out of time.
        QThread::msleep(busyWaitMs + 500);
        m_fdm.Run(QStringLiteral("ROLLBACK"));
    } catch (const DbError& e) {
        out.ok = false;
        out.message = e.detail().simplified().left(200);
    }
    return out;
}

bool LockDisturber::TookPart(TFdm& fdm, const QString& deadlockText)
{
    // The process number is looked up once and kept for the life of the program. Zero means not
    // found yet, so the next call tries again, and until then the answer is false.
    static int disturber = 0;
    if (disturber == 0) {
        try {
            disturber = fdm.Scalar(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name = ? "
                                                  "AND datname = current_database()"),
                                   {ApplicationName})
                            .toInt();
        } catch (const DbError&) {
            return false;
        }
    }
    if (disturber == 0) return false;
    static const QRegularExpression process(QStringLiteral("process (\\d+)"), QRegularExpression::CaseInsensitiveOption);
    // Checks every process the text names, on either side of a wait: "Process 12 waits for
    // ShareLock; blocked by process 34" gives 12 and 34, the capital letter being matched as well.
    for (auto m = process.globalMatch(deadlockText); m.hasNext();)
        if (m.next().captured(1).toInt() == disturber) return true;
    return false;
}
