#include "OldBusinessDays.h"
#include "RoomFixture.h"
#include "SiteSnapshot.h"
#include "data/DbError.h"
#include "data/Fdm.h"
#include "data/SiteFence.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "maintenance/SiteBackup.h"
#include "maintenance/SiteRestore.h"
#include "support/PrivatePostgres.h"
#include "support/ProcessEnd.h"
#include "support/SiteInvariants.h"
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <memory>
#include <vector>

// Several stations at once on one site: real processes (tests/stress_station), each a cashier
// driving the front desk's services in its own seeded random order, and the billing monitor's
// sweep, while the site's rules are checked on one snapshot of the database once a second (at
// most half the time, QOL_STATIONS_CHECK_SHARE percent of it if less; each round says how long
// they ran) and at the end; on SQLite on a copy of the snapshot, which the site is read
// for only as long as copying its pages takes. The suite runs a short round; scripts/stations.sh
// runs long ones and the throughput table. QOL_STATIONS (default 4), QOL_STATIONS_SECONDS (30),
// QOL_STATIONS_ROUNDS (1), QOL_STATIONS_SEED (1), QOL_STATIONS_LOGS (a folder to keep the
// stations' logs in). The back office works beside them, also in the restart round
// (QOL_STATIONS_BACKOFFICE=0 leaves it out):
// it stops and restarts tags between the tills' steps (the tills now and then aim at a stopped
// one; a tag it stopped stays stopped until it restarts it, which it checks at each of its steps)
// and clears now and then one of the site's earlier days (OldBusinessDays); in the ordinary round a
// connection breaks the lock order on purpose now and then (LockDisturber; QOL_STATIONS_DISTURBER=0
// leaves it out), so that the tills' changes the server undoes are run again, never shown.
// On SQLite the check also cuts the write-ahead log after each snapshot (QOL_STATIONS_TRUNCATE=0
// leaves that to the program: the log must then stay under 64 MB); the round reports the
// largest size it saw.

namespace {
int setting(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// A statement's time in a round (SQLite), summed over its runs.
struct StatementCost {
    double totalMs = 0, longestMs = 0;
    int runs = 0;
};

struct Summary {
    QString station;
    int steps = 0, ok = 0, refused = 0, busy = 0, dberrors = 0, deadlocks = 0, retries = 0, restarts = 0;
    double seconds = 0;
    bool read = false;
    int disturbed = 0;     // deadlocks the disturber took part in
    int lost = 0;          // steps that met a lost link to the server
    qint64 lastLost = 0;   // when the last of them ended (ms since epoch)
    int broken = 0;        // steps that found a rule broken that no snapshot shows
    int tried = 0;         // every step, also those that found nothing to act on
    double acting = 0;     // the seconds the counted steps took
    double stalled = 0;    // the seconds of counted steps that waited long on another's lock
    double longest = 0;    // the longest counted step, in seconds
    QHash<QString, StatementCost> statements;  // the station's costliest, by their text
};

Summary summaryOf(const QString& station, const QString& output)
{
    Summary s;
    s.station = station;
    static const QRegularExpression line(QStringLiteral("summary steps=(\\d+) ok=(\\d+) refused=(\\d+) busy=(\\d+) "
                                                        "dberrors=(\\d+) deadlocks=(\\d+) retries=(\\d+) restarts=(\\d+) "
                                                        "seconds=([0-9.]+)"));
    const QRegularExpressionMatch m = line.match(output);
    if (!m.hasMatch()) return s;
    s.steps = m.captured(1).toInt();
    s.ok = m.captured(2).toInt();
    s.refused = m.captured(3).toInt();
    s.busy = m.captured(4).toInt();
    s.dberrors = m.captured(5).toInt();
    s.deadlocks = m.captured(6).toInt();
    s.retries = m.captured(7).toInt();
    s.restarts = m.captured(8).toInt();
    s.seconds = m.captured(9).toDouble();
    s.read = true;
    static const QRegularExpression link(QStringLiteral("lost=(\\d+) lastlost=(\\d+)"));
    const QRegularExpressionMatch l = link.match(output);
    s.lost = l.captured(1).toInt();
    s.lastLost = l.captured(2).toLongLong();
    static const QRegularExpression crossed(QStringLiteral("disturbed=(\\d+)"));
    s.disturbed = crossed.match(output).captured(1).toInt();
    static const QRegularExpression found(QStringLiteral("broken=(\\d+)"));
    s.broken = found.match(output).captured(1).toInt();
    static const QRegularExpression timed(QStringLiteral("tried=(\\d+) acting=([0-9.]+) stalled=([0-9.]+) longest=([0-9.]+)"));
    const QRegularExpressionMatch t = timed.match(output);
    s.tried = t.captured(1).toInt();
    s.acting = t.captured(2).toDouble();
    s.stalled = t.captured(3).toDouble();
    s.longest = t.captured(4).toDouble();
    static const QRegularExpression costly(QStringLiteral("^statement (\\d+) ms in (\\d+) runs, longest ([0-9.]+) ms: (.*)$"),
                                           QRegularExpression::MultilineOption);
    for (auto m = costly.globalMatch(output); m.hasNext();) {
        const QRegularExpressionMatch c = m.next();
        s.statements.insert(c.captured(4), {c.captured(1).toDouble(), c.captured(3).toDouble(), c.captured(2).toInt()});
    }
    return s;
}

// The round's costliest statements over every station, most time first.
QStringList costliestStatements(const QList<Summary>& summaries, int howMany)
{
    QHash<QString, StatementCost> merged;
    for (const Summary& s : summaries)
        for (auto c = s.statements.cbegin(); c != s.statements.cend(); ++c) {
            StatementCost& m = merged[c.key()];
            m.totalMs += c.value().totalMs;
            m.longestMs = std::max(m.longestMs, c.value().longestMs);
            m.runs += c.value().runs;
        }
    QList<QPair<QString, StatementCost>> sorted;
    for (auto c = merged.cbegin(); c != merged.cend(); ++c) sorted.append({c.key(), c.value()});
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second.totalMs > b.second.totalMs; });
    QStringList lines;
    for (const auto& [text, cost] : sorted.mid(0, howMany))
        lines << QStringLiteral("%1 ms in %2 runs (%3 ms each, longest %4 ms): %5")
                     .arg(cost.totalMs, 0, 'f', 0)
                     .arg(cost.runs)
                     .arg(cost.runs > 0 ? cost.totalMs / cost.runs : 0, 0, 'f', 2)
                     .arg(cost.longestMs, 0, 'f', 1)
                     .arg(text.left(160));
    return lines;
}

bool isTill(const Summary& s) { return s.station.startsWith(u'S'); }

// One round's tills together: what a till got done per second, and what each step cost.
struct RoundFigures {
    double perSecond = 0;         // counted steps per second per till
    double triedPerSecond = 0;    // steps tried, also those with nothing to act on
    double msPerStep = 0;         // the time a counted step took
    double stalled = 0;           // seconds per till spent in steps that waited long on another's lock
    double longest = 0;           // the longest step of any till, in seconds
    double outsideStalls = 0;     // counted steps per second per till, the stalls left out
};

RoundFigures figuresOf(const QList<Summary>& summaries)
{
    int tills = 0, steps = 0, tried = 0;
    double seconds = 0, acting = 0, stalled = 0;
    RoundFigures f;
    for (const Summary& s : summaries) {
        if (!isTill(s)) continue;
        ++tills;
        steps += s.steps;
        tried += s.tried;
        seconds += s.seconds;
        acting += s.acting;
        stalled += s.stalled;
        f.longest = std::max(f.longest, s.longest);
    }
    if (tills == 0 || seconds <= 0) return f;
    f.perSecond = steps / seconds;
    f.triedPerSecond = tried / seconds;
    f.msPerStep = steps > 0 ? acting * 1000 / steps : 0;
    f.stalled = stalled / tills;
    f.outsideStalls = seconds > stalled ? steps / (seconds - stalled) : 0;
    return f;
}

struct LogEntry {
    qint64 at = 0;
    QString text;
};

QList<LogEntry> readLog(const QString& path)
{
    QList<LogEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return entries;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u' ') && !entries.isEmpty()) {
            entries.last().text += u'\n' + line;
            continue;
        }
        entries.append({line.section(u' ', 0, 0).toLongLong(), line});
    }
    return entries;
}

// The rules steps found broken (logged "-> BROKEN"), the first few with the steps of the 2.5 s
// before them.
QString brokenByStep(const QList<LogEntry>& entries)
{
    QStringList out;
    int told = 0;
    for (const LogEntry& e : entries) {
        if (!e.text.contains(QStringLiteral("-> BROKEN"))) continue;
        out << e.text;
        if (++told > 3) continue;
        out << QStringLiteral("  steps before it:");
        for (const LogEntry& before : entries)
            if (before.at >= e.at - 2500 && before.at < e.at) out << QStringLiteral("  ") + before.text;
    }
    return out.join(u'\n');
}

struct Breach {
    qint64 at, until;  // the check's start and end
    QString text;
};
}  // namespace

// The room tests' site made larger for several tills: the busy night's extras, tags A001-A012,
// B001-B012 and V001-V012 (男宾手牌, area "01"), rooms 701-712 of type T1 and the bath fee MP01
// the monitor books on 男宾手牌.
class StationsTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const auto run = [this](const char* sql, const SqlParams& params = {}) { fdm->Run(QString::fromUtf8(sql), params); };
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        addBusySiteBasics();
        for (int room = 701; room <= 712; ++room)
            run("INSERT INTO BFH (BF_bm, Bf_lx, BF_syd, BF_Status, BF_Fee, BF_Czy) VALUES (?, 'T1', '01', 0, 'K0', 'boss')",
                {QString::number(room)});
        for (const char* prefix : {"A", "B", "V"})
            for (int n = 1; n <= 12; ++n) {
                const QString tag = QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
                run("INSERT INTO Sph (Deskcode, Deskkind, DeskDepart, Deskzsp, Deskstatus, Deskusing) VALUES (?, ?, '01', ?, 0, ?)",
                    {tag, s("男宾手牌"), tag, s("空闲")});
            }
        run("INSERT INTO spjfxm (spjfbm, spjfmc, spjflx) VALUES ('MP01', ?, ?)", {s("浴资"), s("男宾手牌")});
        AddOldBusinessDays(*fdm, 4);
    }

    // QOL_STATIONS_LOGS keeps the stations' logs in that folder.
    QString logFolder() const
    {
        const QString kept = qEnvironmentVariable("QOL_STATIONS_LOGS");
        return kept.isEmpty() ? exeDir() : kept + u'/';
    }
    QString kindName() const { return kind() == DbKind::Postgres ? QStringLiteral("pg") : QStringLiteral("sqlite"); }

    // Every rule on one snapshot of the database: PostgreSQL's statements would each see their
    // own moment, so the check runs in one read-only repeatable-read transaction there. On SQLite
    // the snapshot is copied out first and the rules read the copy: a reader of the
    // site blocks the cut of its write-ahead log, and the tills' changes with it, for as long as
    // it reads, and reading every rule takes longer as the site grows, where the copy does not.
    QList<SiteBreach> checkSnapshot(TFdm& checker)
    {
        if (kind() == DbKind::Postgres) {
            QList<SiteBreach> breaches;
            checker.Run(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
            try {
                breaches = SiteInvariants(checker).Check();
            } catch (const DbError&) {
                checker.Run(QStringLiteral("ROLLBACK"));
                throw;
            }
            checker.Run(QStringLiteral("COMMIT"));
            return breaches;
        }
        QElapsedTimer reading;
        reading.start();
        TFdm& snapshot = copyOfTheSite(checker);
        m_longestCopyMs = std::max(m_longestCopyMs, reading.elapsed());
        m_largestLog = std::max(m_largestLog, QFileInfo(checker.SqliteFilePath(checker.Settings()) + QStringLiteral("-wal")).size());
        QElapsedTimer checking;
        checking.start();
        const QList<SiteBreach> breaches = SiteInvariants(snapshot).Check();
        m_longestCheckMs = std::max(m_longestCheckMs, checking.elapsed());
        if (!m_truncate) return breaches;
        // Tills that never pause leave no moment without a reader, so the write-ahead log
        // would never start again from its beginning and grow without end, slowing every
        // statement; a site's quiet moments do this by themselves.
        QElapsedTimer cutting;
        cutting.start();
        checker.Run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        m_longestCutMs = std::max(m_longestCutMs, cutting.elapsed());
        return breaches;
    }

    // The site as one moment saw it, in a file of the check's own, opened for reading the rules.
    TFdm& copyOfTheSite(TFdm& checker)
    {
        const QString file = exeDir() + QStringLiteral("stations-snapshot.db");
        if (!m_snapshot) m_snapshot = std::make_unique<TFdm>(exeDir());
        m_snapshot->Disconnect();
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(file + suffix);
        CopySqliteSite(checker, file);
        DbSettings settings = checker.Settings();
        settings.database = file;
        if (!m_snapshot->ConnectWith(settings)) throw DbError(m_snapshot->LastError(), m_snapshot->LastError());
        return *m_snapshot;
    }
    std::unique_ptr<TFdm> m_snapshot;

    // One round: the stations, the sweep and the back office for the given seconds; restartMidway,
    // when given, is called once half way (the database server restarted). Returns the stations'
    // summaries.
    bool m_backOffice = qgetenv("QOL_STATIONS_BACKOFFICE") != "0";
    bool m_disturber = qgetenv("QOL_STATIONS_DISTURBER") != "0";
    bool m_truncate = qgetenv("QOL_STATIONS_TRUNCATE") != "0";
    int m_checkShare = std::min(50, setting("QOL_STATIONS_CHECK_SHARE", 50));
    qint64 m_largestLog = 0;  // the write-ahead log's, in bytes, at the checks
    // The longest copy of the site, check of the copy and cut of the log after it, in a round (SQLite).
    qint64 m_longestCopyMs = 0, m_longestCheckMs = 0, m_longestCutMs = 0;

    // How the tags stand (free, in use, held for a guest, stopped by the back office): a round
    // whose tags all end held measures tills with nothing to do.
    QString tagsAsTheyStand(TFdm& checker)
    {
        int free = 0, inUse = 0, held = 0, stopped = 0, other = 0;
        QSqlQuery q = checker.Run(QStringLiteral("SELECT Deskstatus, Deskusing, COUNT(*) FROM Sph WHERE DeskDepart = '01' "
                                                 "GROUP BY Deskstatus, Deskusing"));
        while (q.next()) {
            const int status = q.value(0).toInt(), count = q.value(2).toInt();
            if (status == 0) free += count;
            else if (status == 1) inUse += count;
            else if (status == 4 && q.value(1).toString().trimmed() == QStringLiteral("停用")) stopped += count;
            else if (status == 4) held += count;
            else other += count;
        }
        return QStringLiteral("free %1, in use %2, held %3, stopped %4, other %5").arg(free).arg(inUse).arg(held).arg(stopped).arg(other);
    }

    // The process that breaks the lock order beside the tills (tests/stress_station/LockDisturber).
    std::unique_ptr<QProcess> startDisturber(int seconds, quint32 seed, QStringList* logs)
    {
        const QString log = logFolder() + QStringLiteral("station-%1-%2-disturber.log").arg(kindName()).arg(seed);
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QStringLiteral(STRESS_STATION_EXE),
                 {exeDir(), QStringLiteral("disturber"), QString::number(seed * 100 + 99), QString::number(seconds), log});
        EXPECT_TRUE(p->waitForStarted(10000)) << "disturber";
        *logs << log;
        return p;
    }

    QList<Summary> round(int stations, int seconds, quint32 seed, QList<Breach>* breaches, QStringList* logs,
                         const std::function<void()>& restartMidway = {}, qint64* restartedAt = nullptr)
    {
        std::vector<std::unique_ptr<QProcess>> processes;
        QStringList names;
        const int backOffice = m_backOffice ? 1 : 0;
        for (int i = 0; i <= stations + backOffice; ++i) {
            const bool sweep = i == stations;
            const bool office = i > stations;
            const QString name = office ? QStringLiteral("backoffice") : sweep ? QStringLiteral("sweep") : QString::number(i);
            const QString log = logFolder() + QStringLiteral("station-%1-%2-%3.log").arg(kindName()).arg(seed).arg(name);
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::SeparateChannels);
            p->start(QStringLiteral(STRESS_STATION_EXE),
                     {exeDir(), name, QString::number(seed * 100 + quint32(i)), QString::number(seconds), log});
            EXPECT_TRUE(p->waitForStarted(10000)) << name.toStdString();
            processes.push_back(std::move(p));
            names << (sweep || office ? name : QStringLiteral("S%1").arg(i + 1));
            *logs << log;
        }
        if (m_disturber) {
            processes.push_back(startDisturber(seconds, seed, logs));
            names << QStringLiteral("disturber");
        }
        std::unique_ptr<TFdm> checker = openSecond();
        // Its cut of the log, as the program's, lets a reader that stays be rather than hold every
        // till's change behind it for the whole busy wait.
        if (kind() == DbKind::Sqlite) checker->Run(QStringLiteral("PRAGMA busy_timeout = 200"));
        qint64 restarted = 0;
        const auto check = [&] {
            const qint64 at = QDateTime::currentMSecsSinceEpoch();
            try {
                const QList<SiteBreach> found = checkSnapshot(*checker);
                if (!found.isEmpty())
                    breaches->append({at, QDateTime::currentMSecsSinceEpoch(), SiteInvariants::Describe(found)});
            } catch (const DbError& e) {
                // Right after a restart the checker's own link is opened again first.
                if (restarted > 0 && at - restarted < 10000 && checker->LinkLost()) return;
                breaches->append({at, QDateTime::currentMSecsSinceEpoch(),
                                  QStringLiteral("the check could not read the site: ") + e.detail()});
            }
        };
        const auto running = [&] {
            for (const auto& p : processes)
                if (p->state() != QProcess::NotRunning) return true;
            return false;
        };
        QElapsedTimer limit;
        limit.start();
        qint64 checkingMs = 0;
        while (running() && limit.elapsed() < qint64(seconds + 120) * 1000) {
            QElapsedTimer second;
            second.start();
            if (restartMidway && restarted == 0 && limit.elapsed() >= qint64(seconds) * 500) {
                restartMidway();
                restarted = QDateTime::currentMSecsSinceEpoch();
                if (restartedAt) *restartedAt = restarted;
            }
            check();
            // The check reads the whole site on one snapshot, longer as the site grows; it leaves
            // as long again without it, so that it takes the tills' processors at most half the
            // time (QOL_STATIONS_CHECK_SHARE, in percent, less), and on PostgreSQL, where it reads
            // the site itself, leaves it without a reader that never ends (a site has none such).
            const qint64 checked = second.elapsed();
            checkingMs += checked;
            const qint64 pauseMs = std::max<qint64>(1000, checked * 100 / m_checkShare);
            for (const auto& p : processes) p->waitForFinished(int(std::max<qint64>(1, pauseMs - second.elapsed())));
        }
        QList<Summary> summaries;
        for (size_t i = 0; i < processes.size(); ++i) {
            const ProcessEnd end = AwaitEnd(*processes[i], names.at(int(i)), 0);
            EXPECT_TRUE(EndedCleanly(end));
            const Summary s = summaryOf(names.at(int(i)), QString::fromUtf8(end.out));
            EXPECT_TRUE(s.read) << names.at(int(i)).toStdString() << " ended without a summary";
            summaries << s;
        }
        check();  // the final check, with every station still
        if (kind() == DbKind::Sqlite)
            std::printf("stations: SQLite round %u: the longest copy of the site read it for %lld ms, the longest check "
                        "of a copy took %lld ms, the longest cut of the write-ahead log %lld ms\n",
                        seed, m_longestCopyMs, m_longestCheckMs, m_longestCutMs);
        std::printf("stations: %s round %u: the checks of the rules ran %.1f s of the round's %.1f s\n",
                    kind() == DbKind::Postgres ? "PostgreSQL" : "SQLite", seed, checkingMs / 1000.0, limit.elapsed() / 1000.0);
        m_longestCopyMs = m_longestCheckMs = m_longestCutMs = 0;
        const RoundFigures f = figuresOf(summaries);
        std::printf("stations: %s round %u: %.1f steps per second per till (%.1f tried), %.2f ms per step; "
                    "stalls %.1f s per till in steps over 2 s (longest step %.1f s), %.1f steps per second outside "
                    "them; tags at the end: %s\n",
                    kind() == DbKind::Postgres ? "PostgreSQL" : "SQLite", seed, f.perSecond, f.triedPerSecond,
                    f.msPerStep, f.stalled, f.longest, f.outsideStalls, qPrintable(tagsAsTheyStand(*checker)));
        // What the disturber held, the same in every round: the stalls it caused are in the round's.
        for (const Summary& s : summaries)
            if (s.station == u"disturber")
                std::printf("stations: %s round %u: the disturber acted %d times for %.1f s in all\n",
                            kind() == DbKind::Postgres ? "PostgreSQL" : "SQLite", seed, s.steps, s.acting);
        for (const QString& line : costliestStatements(summaries, 8)) std::printf("  statement %s\n", qPrintable(line));
        return summaries;
    }
};

TEST_P(StationsTest, SeveralStationsAndTheSweepKeepTheSiteRulesWithoutDeadlocks)
{
    const int stations = setting("QOL_STATIONS", 4);
    const int seconds = setting("QOL_STATIONS_SECONDS", 30);
    const int rounds = setting("QOL_STATIONS_ROUNDS", 1);
    const quint32 seed = quint32(setting("QOL_STATIONS_SEED", 1));
    QList<Breach> breaches;
    QStringList logs;
    QList<Summary> all;
    QList<RoundFigures> perRound;
    for (int r = 0; r < rounds; ++r) {
        const QList<Summary> done = round(stations, seconds, seed + quint32(r), &breaches, &logs);
        perRound << figuresOf(done);
        all += done;
    }

    int busy = 0, dberrors = 0, deadlocks = 0, retries = 0, restarts = 0, disturbed = 0, broken = 0;
    double cashierSteps = 0, cashierSeconds = 0;
    for (const Summary& s : all) {
        if (s.station == u"disturber") {
            // Its own refusals are no station's: it breaks the order on purpose.
            std::printf("stations: %s disturber: %d crossings, %d of them undone by the server\n",
                        kind() == DbKind::Postgres ? "PostgreSQL" : "SQLite", s.steps, s.steps - s.ok);
            continue;
        }
        std::printf("stations: %s %s: %d steps in %.1f s (%.1f per second), ok %d, refused %d, busy %d, "
                    "database errors %d, deadlocks reported %d (and %d with the disturber), retried %d, "
                    "lock-order restarts %d\n",
                    kind() == DbKind::Postgres ? "PostgreSQL" : "SQLite", qPrintable(s.station), s.steps, s.seconds,
                    s.seconds > 0 ? s.steps / s.seconds : 0.0, s.ok, s.refused, s.busy, s.dberrors, s.deadlocks,
                    s.disturbed, s.retries, s.restarts);
        disturbed += s.disturbed;
        broken += s.broken;
        busy += s.busy;
        dberrors += s.dberrors;
        deadlocks += s.deadlocks;
        retries += s.retries;
        restarts += s.restarts;
        if (s.station != u"sweep") {
            cashierSteps += s.steps;
            cashierSeconds += s.seconds;
        }
    }
    const double perStation = cashierSeconds > 0 ? cashierSteps / cashierSeconds : 0;
    std::printf("stations: %s, %d stations x %d s x %d rounds: %.1f steps per second per station; busy %d, "
                "database errors %d, deadlocks %d (and %d with the disturber), retried %d, lock-order restarts %d, "
                "snapshots with a broken rule %d, steps that found a rule broken %d\n",
                kind() == DbKind::Postgres ? "PostgreSQL" : "SQLite", stations, seconds, rounds, perStation, busy,
                dberrors, deadlocks, disturbed, retries, restarts, int(breaches.size()), broken);
    if (rounds > 1) {
        // The last round against the first, as counted and with the stalls left out (a stall is
        // one wait shared by every till, wherever it lands).
        QStringList counted, outside, cost;
        for (const RoundFigures& f : perRound) {
            counted << QString::number(f.perSecond, 'f', 1);
            outside << QString::number(f.outsideStalls, 'f', 1);
            cost << QString::number(f.msPerStep, 'f', 2);
        }
        const auto change = [](double first, double last) { return first > 0 ? (last / first - 1) * 100 : 0.0; };
        std::printf("stations: %s rounds: steps per second per till %s, last vs first %+.1f %%; outside stalls %s, "
                    "%+.1f %%; ms per step %s\n",
                    kind() == DbKind::Postgres ? "PostgreSQL" : "SQLite", qPrintable(counted.join(QStringLiteral(" / "))),
                    change(perRound.first().perSecond, perRound.last().perSecond),
                    qPrintable(outside.join(QStringLiteral(" / "))),
                    change(perRound.first().outsideStalls, perRound.last().outsideStalls),
                    qPrintable(cost.join(QStringLiteral(" / "))));
    }
    if (kind() == DbKind::Sqlite) {
        std::printf("write-ahead log: largest %.1f MB%s\n", double(m_largestLog) / (1024 * 1024),
                    m_truncate ? " (cut by the test after each check)" : "");
        if (!m_truncate) {
            EXPECT_LT(m_largestLog, qint64(64) * 1024 * 1024);
        }
    }

    // Every broken rule once, as first seen, with the steps before it (for the first few).
    QList<LogEntry> entries;
    for (const QString& log : logs) entries += readLog(log);
    std::sort(entries.begin(), entries.end(), [](const LogEntry& a, const LogEntry& b) { return a.at < b.at; });
    QSet<QString> seen;
    for (const Breach& breach : breaches) {
        if (seen.contains(breach.text)) continue;
        seen.insert(breach.text);
        QStringList around;
        if (seen.size() <= 3)
            for (const LogEntry& e : entries)
                if (e.at >= breach.at - 2500 && e.at <= breach.until) around << e.text;
        ADD_FAILURE() << "a snapshot at " << breach.at << " ms broke the site's rules:\n"
                      << breach.text.toStdString() << "\nsteps around it:\n"
                      << around.join(u'\n').toStdString();
    }
    // Database errors and busy messages, with their steps.
    QStringList shown;
    for (const LogEntry& e : entries)
        if ((e.text.contains(QStringLiteral("-> BUSY")) || e.text.contains(QStringLiteral("-> DBERROR"))) &&
            e.text.section(u' ', 1, 1) != u"disturber")
            shown << e.text;
    EXPECT_EQ(busy, 0) << shown.mid(0, 20).join(u'\n').toStdString();
    EXPECT_EQ(dberrors, 0) << shown.mid(0, 20).join(u'\n').toStdString();
    EXPECT_EQ(deadlocks, 0);
    EXPECT_EQ(broken, 0) << brokenByStep(entries).toStdString();
    EXPECT_GT(cashierSteps, 0);
    // The changes the disturber made the server undo were run again (and never shown, above).
    if (m_disturber) {
        EXPECT_GT(retries, 0) << "the server undid no station's change";
    }
    for (const Summary& s : all) EXPECT_EQ(s.lost, 0) << s.station.toStdString() << " lost its link";
}

DB_TEST_SUITE(StationsTest);

// The restore's round: half way through, the back office (here the test) restores the backup the
// round began from while the tills and the sweep go on. Every top-up a till was told saved is in
// the restored site or in the restore's safety copy of the site it replaced, the site's rules hold
// on both, the tills read the restore's refusal meanwhile and no change meets a database error.
// QOL_STATIONS_RESTORE_SECONDS (20) and the settings above; scripts/stations.sh with RESTORE=1.
TEST_P(StationsTest, ARestoreWhileTheTillsWorkKeepsEveryChangeToldSaved)
{
    const int stations = setting("QOL_STATIONS", 4);
    const int seconds = setting("QOL_STATIONS_RESTORE_SECONDS", 20);
    const quint32 seed = quint32(setting("QOL_STATIONS_SEED", 1));
    // The back office's own steps would find the tags it stopped restarted by the restore.
    m_backOffice = false;
    QTemporaryDir backups;
    fdm->Ini().writeString(QStringLiteral("Dbpth"), backups.path(), QStringLiteral("Dbpath1"));
    fdm->Ini().flush();
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(backups.filePath(QStringLiteral("taken")), QDateTime::currentDateTime()), BackupResult::Written)
        << qPrintable(backup.LastError);
    LoginState who;
    who.OperatorCode = QStringLiteral("Admin");
    who.OperatorRights.xtcsh = true;
    RestoreResult restored;
    QElapsedTimer restoring;
    qint64 restoreMs = 0;
    QList<Breach> breaches;
    QStringList logs;
    const QList<Summary> all = round(stations, seconds, seed, &breaches, &logs, [&] {
        restoring.start();
        restored = SiteRestore(*fdm, who).RestoreFrom(backup.LastFile);
        restoreMs = restoring.elapsed();
    });
    ASSERT_TRUE(restored.ok) << qPrintable(restored.message + u'\n' + restored.error);

    // The top-ups told saved, by what each wrote.
    struct TopUp {
        QString line, number, station;
        Money amount;
        QDateTime at;
    };
    QList<TopUp> saved;
    int refusedMeanwhile = 0;
    static const QRegularExpression topUp(QStringLiteral("^\\d+ S(\\d+) top up ([0-9.]+) as (\\S+) at (\\S+) -> ok"));
    QList<LogEntry> entries;
    for (const QString& log : logs) entries += readLog(log);
    for (const LogEntry& e : entries) {
        if (e.text.contains(SiteRestoringText)) ++refusedMeanwhile;
        const QRegularExpressionMatch m = topUp.match(e.text);
        if (m.hasMatch())
            saved.append({e.text, m.captured(3), QStringLiteral("S%1").arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0')),
                          Money::fromString(m.captured(2)), QDateTime::fromString(m.captured(4), Qt::ISODate)});
    }
    const auto holds = [](TFdm& site, const TopUp& t) {
        return site.Scalar(QStringLiteral("SELECT count(*) FROM hycz WHERE Czdh = ? AND CZsyd = ? AND Czssje = ? AND CzCreated = ?"),
                           {t.number, t.station, t.amount.toVariant(), t.at})
                   .toInt() == 1;
    };
    QList<bool> inRestored;
    {
        std::unique_ptr<TFdm> site = openSecond();
        for (const TopUp& t : saved) inRestored << holds(*site, t);
    }
    const RestoreResult copyRestored = SiteRestore(*fdm, who).RestoreFrom(restored.safetyCopy);
    ASSERT_TRUE(copyRestored.ok) << qPrintable(copyRestored.message + u'\n' + copyRestored.error);
    std::unique_ptr<TFdm> copy = openSecond();
    int inCopy = 0;
    QStringList lost;
    for (qsizetype i = 0; i < saved.size(); ++i) {
        const bool copied = holds(*copy, saved[i]);
        inCopy += copied;
        if (!copied && !inRestored[i]) lost << saved[i].line;
    }
    EXPECT_TRUE(SiteHolds(*copy)) << "the safety copy";

    int busy = 0, dberrors = 0, deadlocks = 0, broken = 0, lostLinks = 0;
    for (const Summary& s : all) {
        if (s.station == u"disturber") continue;  // it breaks the order on purpose
        busy += s.busy;
        dberrors += s.dberrors;
        deadlocks += s.deadlocks;
        broken += s.broken;
        lostLinks += s.lost;
    }
    std::printf("stations: %s restore round, %d stations + sweep x %d s: the restore held the site %.1f s; top-ups told "
                "saved %d (%d in the safety copy, %lld in the restored site), lost %d; changes refused while the restore "
                "held the site %d; busy %d, database errors %d, deadlocks %d, snapshots with a broken rule %d\n",
                kind() == DbKind::Postgres ? "PostgreSQL" : "SQLite", stations, seconds, restoreMs / 1000.0, int(saved.size()),
                inCopy, qlonglong(std::count(inRestored.begin(), inRestored.end(), true)), int(lost.size()), refusedMeanwhile,
                busy, dberrors, deadlocks, int(breaches.size()));
    EXPECT_TRUE(lost.isEmpty()) << qPrintable(lost.mid(0, 10).join(u'\n'));
    EXPECT_GT(inCopy, 0);
    EXPECT_GT(refusedMeanwhile, 0);
    for (const Breach& breach : breaches)
        ADD_FAILURE() << "a snapshot at " << breach.at << " ms broke the site's rules:\n" << breach.text.toStdString();
    QStringList shown;
    for (const LogEntry& e : entries)
        if ((e.text.contains(QStringLiteral("-> BUSY")) || e.text.contains(QStringLiteral("-> DBERROR"))) &&
            e.text.section(u' ', 1, 1) != u"disturber")
            shown << e.text;
    EXPECT_EQ(busy, 0) << qPrintable(shown.mid(0, 20).join(u'\n'));
    EXPECT_EQ(dberrors, 0) << qPrintable(shown.mid(0, 20).join(u'\n'));
    EXPECT_EQ(deadlocks, 0);
    EXPECT_EQ(broken, 0) << brokenByStep(entries).toStdString();
    EXPECT_EQ(lostLinks, 0);
}

namespace {
// What the stations' rounds counted, summed, when the server went away once.
struct OutageTotals {
    int busy = 0, dberrors = 0, deadlocks = 0, lost = 0, broken = 0;
    qint64 lastLost = 0;  // when the last step that met the lost link ended (ms since epoch), 0: none did
};

// The rounds' counts summed; each station must have worked again after the server went away at
// wentAway (the event named in the failure).
OutageTotals totalsOf(const QList<Summary>& all, const QList<LogEntry>& entries, qint64 wentAway, const char* event)
{
    OutageTotals t;
    for (const Summary& s : all) {
        t.broken += s.broken;
        t.busy += s.busy;
        t.dberrors += s.dberrors;
        t.deadlocks += s.deadlocks;
        t.lost += s.lost;
        t.lastLost = std::max(t.lastLost, s.lastLost);
        const bool workedAgain = std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
            return e.at > wentAway && e.text.section(u' ', 1, 1) == s.station && e.text.contains(QStringLiteral(" -> ok"));
        });
        EXPECT_TRUE(workedAgain) << s.station.toStdString() << " did not work again after the " << event;
    }
    return t;
}
}  // namespace

// The same on a PostgreSQL cluster of the test's own, restarted (pg_ctl restart -m fast) half way
// through the first round: every station and the sweep work again once the server is back and go on
// working, no change shows a database error outside the restart, and the site's rules hold
// throughout. QOL_STATIONS_RESTART_SECONDS (20) and the settings above.
class StationsRestartTest : public StationsTest {
protected:
    static void SetUpTestSuite()
    {
        if (PrivatePostgres::BinDir().isEmpty()) return;
        s_server = std::make_unique<PrivatePostgres>();
        if (!s_server->Start(&s_startError)) s_server.reset();
    }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        if (PrivatePostgres::BinDir().isEmpty()) GTEST_SKIP() << "PostgreSQL is not installed";
        ASSERT_TRUE(s_server) << s_startError.toStdString();
        for (const char* name : {"QOL_TEST_PG_HOST", "QOL_TEST_PG_PORT", "QOL_TEST_PG_USER", "QOL_TEST_PG_PASSWORD"})
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        const DbSettings own = s_server->Settings(QString());
        qputenv("QOL_TEST_PG_HOST", own.server.toUtf8());
        qputenv("QOL_TEST_PG_PORT", QByteArray::number(own.port));
        qputenv("QOL_TEST_PG_USER", own.user.toUtf8());
        qputenv("QOL_TEST_PG_PASSWORD", QByteArray());
        StationsTest::SetUp();
    }
    void TearDown() override
    {
        StationsTest::TearDown();
        for (const auto& [name, value, set] : m_saved) {
            if (set) qputenv(name, value);
            else qunsetenv(name);
        }
    }

    static std::unique_ptr<PrivatePostgres> s_server;
    static QString s_startError;

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QList<Saved> m_saved;
};
std::unique_ptr<PrivatePostgres> StationsRestartTest::s_server;
QString StationsRestartTest::s_startError;

TEST_P(StationsRestartTest, AfterTheServerRestartsEveryStationAndTheSweepWorkAgain)
{
    const int stations = setting("QOL_STATIONS", 4);
    const int seconds = setting("QOL_STATIONS_RESTART_SECONDS", 20);
    const int rounds = setting("QOL_STATIONS_ROUNDS", 1);
    const quint32 seed = quint32(setting("QOL_STATIONS_SEED", 1));
    // No round of this test breaks the lock order on purpose: every failure has its reason already.
    m_disturber = false;
    QList<Breach> breaches;
    QStringList logs;
    QList<Summary> all;
    qint64 restartedAt = 0;
    const auto restart = [&] {
        QString error;
        EXPECT_TRUE(s_server->Restart(&error)) << error.toStdString();
    };
    for (int r = 0; r < rounds; ++r)
        all += round(stations, seconds, seed + quint32(r), &breaches, &logs, r == 0 ? restart : std::function<void()>(),
                     r == 0 ? &restartedAt : nullptr);
    ASSERT_GT(restartedAt, 0);

    QList<LogEntry> entries;
    for (const QString& log : logs) entries += readLog(log);
    const auto [busy, dberrors, deadlocks, lost, broken, lastLost] = totalsOf(all, entries, restartedAt, "restart");
    const qint64 recoveredAfter = lastLost > 0 ? std::max<qint64>(0, lastLost - restartedAt) : 0;
    std::printf("stations: PostgreSQL restarted, %d stations + sweep + back office x %d s x %d rounds: busy %d, "
                "database errors %d, deadlocks %d, steps that met the lost link %d, last of them %lld ms after the "
                "restart ended, snapshots with a broken rule %d\n",
                stations, seconds, rounds, busy, dberrors, deadlocks, lost, recoveredAfter, int(breaches.size()));
    for (const Breach& breach : breaches)
        ADD_FAILURE() << "a snapshot at " << breach.at << " ms broke the site's rules:\n" << breach.text.toStdString();
    QStringList shown;
    for (const LogEntry& e : entries)
        if (e.text.contains(QStringLiteral("-> BUSY")) || e.text.contains(QStringLiteral("-> DBERROR"))) shown << e.text;
    EXPECT_EQ(busy, 0) << shown.mid(0, 20).join(u'\n').toStdString();
    EXPECT_EQ(dberrors, 0) << shown.mid(0, 20).join(u'\n').toStdString();
    EXPECT_EQ(deadlocks, 0);
    EXPECT_EQ(broken, 0) << brokenByStep(entries).toStdString();
    // Each station, once it worked again after the restart, never met the lost link again.
    for (const Summary& s : all) {
        const auto of = [&](const LogEntry& e) { return e.text.section(u' ', 1, 1) == s.station; };
        qint64 workedAgain = 0;
        for (const LogEntry& e : entries)
            if (e.at > restartedAt && of(e) && e.text.contains(QStringLiteral(" -> ok")) && (!workedAgain || e.at < workedAgain))
                workedAgain = e.at;
        const auto lostAgain = std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) {
            return workedAgain && e.at > workedAgain && of(e) && e.text.contains(QStringLiteral(" -> LOST"));
        });
        EXPECT_EQ(lostAgain, 0) << s.station.toStdString() << " met the lost link again after it worked again";
    }
}

INSTANTIATE_TEST_SUITE_P(Db, StationsRestartTest, ::testing::Values(DbKind::Postgres), BackendName);

// The same through a relay (CommitRelay) that holds every 40th COMMIT back for a moment, with the
// server crashed (pg_ctl stop -m immediate, as a power cut) half way through the first round while
// the relay holds a COMMIT or its answer, started again, and the held link cut once the other
// tills have gone on: whatever each till was told of a change, the database holds it so. Each
// change's mark (CommitMarks) is there exactly when its transaction was committed: no change
// told saved lacks it, none told not saved has it. A change whose fate could not be told within
// the data module's check is counted, not held against it.
class StationsCrashTest : public StationsRestartTest {
protected:
    void SetUp() override
    {
        StationsRestartTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const int seconds = setting("QOL_STATIONS_RESTART_SECONDS", 20) * setting("QOL_STATIONS_ROUNDS", 1);
        relay = std::make_unique<CommitRelay>(s_server->Port(), std::chrono::seconds(seconds + 300));
        ASSERT_NE(relay->Port(), 0);
        relay->HoldNowAndThen(40, 300);
        DbSettings relayed = settings();
        relayed.port = relay->Port();
        SystemIni ini(exeDir() + QStringLiteral("System.ini"));
        relayed.write(ini);
        ini.flush();
    }
    void TearDown() override
    {
        StationsRestartTest::TearDown();
        relay.reset();
    }
    std::unique_ptr<CommitRelay> relay;
};

TEST_P(StationsCrashTest, WhatEachTillWasToldOfAChangeIsWhatTheDatabaseHoldsAfterACrash)
{
    const int stations = setting("QOL_STATIONS", 4);
    const int seconds = setting("QOL_STATIONS_RESTART_SECONDS", 20);
    const int rounds = setting("QOL_STATIONS_ROUNDS", 1);
    const quint32 seed = quint32(setting("QOL_STATIONS_SEED", 1));
    m_disturber = false;
    QList<Breach> breaches;
    QStringList logs;
    QList<Summary> all;
    qint64 crashedAt = 0;
    int heldAtTheCrash = 0;
    const auto crash = [&] {
        relay->CutNextCommit(seed % 2 ? CommitRelay::Cut::HoldCommit : CommitRelay::Cut::HoldAnswer);
        for (QElapsedTimer waited; !waited.isValid() || (relay->Held() == 0 && waited.elapsed() < 5000);) {
            if (!waited.isValid()) waited.start();
            QThread::msleep(10);
        }
        heldAtTheCrash = relay->Held();
        QString error;
        EXPECT_TRUE(s_server->Crash(&error)) << error.toStdString();
        EXPECT_TRUE(s_server->StartAgain(&error)) << error.toStdString();
        // The other tills go on and take the next transaction ids before the held link is cut.
        QThread::msleep(1000);
        relay->ReleaseHeld();
    };
    for (int r = 0; r < rounds; ++r)
        all += round(stations, seconds, seed + quint32(r), &breaches, &logs, r == 0 ? crash : std::function<void()>(),
                     r == 0 ? &crashedAt : nullptr);
    ASSERT_GT(crashedAt, 0);

    QList<LogEntry> entries;
    for (const QString& log : logs) entries += readLog(log);
    std::unique_ptr<TFdm> checker = openSecond();
    QSet<QString> marks;
    for (QSqlQuery q = checker->Run(QStringLiteral("SELECT MarkKey FROM CommitMarks")); q.next();) marks << q.value(0).toString();
    static const QRegularExpression marked(QStringLiteral(" mark=([0-9a-f-]+):(saved|notsaved|unknown)(\\+checked)?"));
    QHash<QString, int> told, checked;
    QStringList mismatches;
    for (const LogEntry& e : entries) {
        const QRegularExpressionMatch m = marked.match(e.text);
        if (!m.hasMatch()) continue;
        const QString what = m.captured(2);
        ++told[what];
        if (m.capturedLength(3) > 0) ++checked[what];
        const bool held = marks.contains(m.captured(1));
        if ((what == u"saved" && !held) || (what == u"notsaved" && held)) mismatches << e.text;
    }
    const auto [busy, dberrors, deadlocks, lost, broken, lastLost] = totalsOf(all, entries, crashedAt, "crash");
    std::printf("stations: PostgreSQL crashed with %d COMMIT(s) held, %d stations + sweep + back office x %d s x %d rounds: "
                "changes told saved %d (%d of them after a lost COMMIT), told not saved %d (%d after a lost COMMIT), "
                "unknown %d; told saved but not in the database %d, told not saved but in it %d; busy %d, database "
                "errors %d, deadlocks %d, steps that met the lost link %d, snapshots with a broken rule %d\n",
                heldAtTheCrash, stations, seconds, rounds, told.value(QStringLiteral("saved")), checked.value(QStringLiteral("saved")),
                told.value(QStringLiteral("notsaved")), checked.value(QStringLiteral("notsaved")), told.value(QStringLiteral("unknown")),
                int(std::count_if(mismatches.begin(), mismatches.end(), [](const QString& t) { return t.contains(u":saved"); })),
                int(std::count_if(mismatches.begin(), mismatches.end(), [](const QString& t) { return t.contains(u":notsaved"); })),
                busy, dberrors, deadlocks, lost, int(breaches.size()));
    EXPECT_GT(told.value(QStringLiteral("saved")), 0);
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.mid(0, 10).join(u'\n').toStdString();
    for (const Breach& breach : breaches)
        ADD_FAILURE() << "a snapshot at " << breach.at << " ms broke the site's rules:\n" << breach.text.toStdString();
    EXPECT_EQ(deadlocks, 0);
    EXPECT_EQ(broken, 0) << brokenByStep(entries).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, StationsCrashTest, ::testing::Values(DbKind::Postgres), BackendName);
