// One station of the several-stations run (tests/stress): a cashier's till driving the front
// desk's services, or the billing monitor's sweep with its clock moved ahead faster than real
// time, on the site of the given program folder, for the given seconds.
//
//   stress_station <folder> <station number | sweep | backoffice | disturber | dialogs> <seed> <seconds> <log file>
//
// dialogs: an operator who opens and closes a file dialog in the site's folder now and then, between
// top-ups of a card of its own (DialogSteps); a program with windows, on the platform Qt is given.
//
// Each step is one line of the log: "<ms since epoch> <station> <step> -> <outcome>". The last
// line on standard output sums the run up for the parent:
//   summary steps=N ok=N refused=N busy=N dberrors=N deadlocks=N retries=N restarts=N seconds=S
// steps: the services called (a step that found nothing to act on is logged, not counted); busy: the cashier read "数据库正忙，请稍后重试！"; dberrors: a step failed on a database error
// other than a deadlock the change outlived; deadlocks: every deadlock the server reported,
// whether or not the change was run again and went through; retries: changes the data module ran
// again after the server undid them (deadlock, lock not available, SQLite busy); restarts: changes
// it ran again because they would have locked a row out of order. The line goes on with
//   lost=N lastlost=MS
// lost: steps that met a lost link to the server ("数据库连接出错，请检查网络或数据库服务器！", a
// server restart, or a change whose commit the link took and that the server then said it did not
// save), counted apart from the database errors; one whose fate could not be told is an error; lastlost: when the last of them
// ended (ms since epoch; 0: none). On PostgreSQL a step's line ends with the mark of the last change it
// began, what the cashier was told of it, and whether the data module asked after a lost COMMIT:
// " mark=<key>:saved|notsaved|unknown[+checked]". Then
//   disturbed=N
// the deadlocks the server reported that the disturber (LockDisturber) took part in; the
// deadlocks above are the others. Then
//   broken=N
// the steps that found a rule of the site broken that no snapshot shows (logged "-> BROKEN"). Then
//   tried=N acting=S stalled=S longest=S
// tried: every step, also those that found nothing to act on; acting: the seconds the counted
// steps took; stalled: the seconds of counted steps that took longer than StallMs (a till waiting
// on another's lock, e.g. the disturber's); longest: the longest counted step. A counted step's
// line ends with its milliseconds: "... -> ok (12 ms)". On SQLite the costliest statements follow,
// one line each (StatementTimes).
#include "BackOfficeSteps.h"
#include "DialogSteps.h"
#include "LockDisturber.h"
#include "StationSteps.h"
#include "StatementTimes.h"
#include "data/DbError.h"
#include "data/Fdm.h"
#include "data/SiteFence.h"
#include "data/WriteAheadLog.h"
#include "support/SweepTagRules.h"
#include "sweep/SweepClock.h"
#include "sweep/TagRules.h"
#include "sweep/TimedChargeSweep.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
struct DatabaseWarnings {
    int deadlocks = 0, disturbed = 0;
    bool checked = false;   // the step's COMMIT went out as the link was lost, and its fate was asked
    QStringList texts;      // of the step running
    QStringList deadlocked;  // the step's deadlock reports
};
DatabaseWarnings warnings;

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (text.startsWith(QStringLiteral("database: the change whose answer the lost link took"))) warnings.checked = true;
    if (type != QtWarningMsg || !text.startsWith(QStringLiteral("database:"))) return;
    if (text.contains(QStringLiteral("deadlock detected"))) warnings.deadlocked << text;
    warnings.texts << text.simplified();
}

// The data module's words when the database stayed busy.
const QString BusyText = QStringLiteral("数据库正忙，请稍后重试！");

bool isVictimText(const QString& text)
{
    return text.contains(QStringLiteral("deadlock detected")) || text.contains(QStringLiteral("could not serialize")) ||
           text.contains(QStringLiteral("database is locked")) || text.contains(QStringLiteral("could not obtain lock")) ||
           text.contains(QStringLiteral("canceling statement due to lock timeout"));
}

// The server ended the session (a restart): a change cut off so before its commit is run again
// on the link opened anew, and what it then says is its own outcome.
bool isLinkText(const QString& text)
{
    return text.contains(QStringLiteral("terminating connection")) ||
           text.contains(QStringLiteral("server closed the connection")) ||
           text.contains(QStringLiteral("no connection to the server"));
}

// A statement failed on the database, not only for another change that went first: a change the
// server undid and that then, run again, refused in words ending as a failure's does (a split
// whose tag left the group meanwhile: "操作失败！") refused; it did not fail.
bool failedOnDatabase(const QStringList& texts)
{
    return std::any_of(texts.begin(), texts.end(),
                       [](const QString& text) { return !isVictimText(text); });
}

// The tries of the step the server undid to let another change on (one warning each).
int undoneTries(const QStringList& texts)
{
    return int(std::count_if(texts.begin(), texts.end(), [](const QString& text) {
        return text.startsWith(QStringLiteral("database:")) && !text.startsWith(QStringLiteral("database: gave up")) &&
               isVictimText(text);
    }));
}

// Every refusal in the message (the sweep's are joined by "; ") is a restore's.
bool restoreRefused(const QString& message)
{
    if (message.isEmpty()) return false;
    for (const QString& part : message.split(QStringLiteral("; ")))
        if (!part.contains(SiteRestoringText)) return false;
    return true;
}

class MovedClock : public SweepClock {
public:
    QDateTime now;
    QDateTime Now() override { return now; }
};

struct Tally {
    int steps = 0, ok = 0, refused = 0, busy = 0, dberrors = 0, lost = 0, broken = 0, tried = 0;
    qint64 lastLost = 0;
    qint64 actingMs = 0, stalledMs = 0, longestMs = 0;
};

// A step this long waited on something else: the round reports such waits beside its throughput.
constexpr qint64 StallMs = 2000;
}  // namespace

int main(int argc, char** argv)
{
    const bool dialogs = argc > 2 && qstrcmp(argv[2], "dialogs") == 0;
    const std::unique_ptr<QCoreApplication> app =
        dialogs ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    const QStringList args = app->arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: stress_station <folder> <station|sweep> <seed> <seconds> <log>\n");
        return 2;
    }
    const bool sweep = args.at(2) == u"sweep";
    const bool backOffice = args.at(2) == u"backoffice";
    const bool disturber = args.at(2) == u"disturber";
    const int station = sweep || backOffice || disturber || dialogs ? -1 : args.at(2).toInt();
    const quint32 seed = args.at(3).toUInt();
    const int seconds = args.at(4).toInt();
    QFile logFile(args.at(5));
    if (!logFile.open(QIODevice::WriteOnly | QIODevice::Text)) return 2;
    QTextStream log(&logFile);
    const QString name = sweep || backOffice || disturber || dialogs ? args.at(2) : QStringLiteral("S%1").arg(station + 1);

    TFdm fdm(args.at(1));
    if (!fdm.Connect()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(fdm.LastError()));
        return 2;
    }
    qInstallMessageHandler(recordWarning);

    const StatementTimes statementTimes(fdm);
    StationSteps steps(fdm, station, seed);
    BackOfficeSteps backOfficeSteps(fdm, seed);
    std::unique_ptr<LockDisturber> lockDisturber;
    if (disturber) lockDisturber = std::make_unique<LockDisturber>(fdm, seed, seconds);
    std::unique_ptr<DialogSteps> dialogSteps;
    if (dialogs) dialogSteps = std::make_unique<DialogSteps>(fdm, args.at(1), seed);
    MovedClock clock;
    // The tag passes too.
    const TagRules rules = BathAndOvernightFees();
    QRandomGenerator rng(seed);
    Tally tally;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < qint64(seconds) * 1000) {
        warnings.texts.clear();
        warnings.deadlocked.clear();
        warnings.checked = false;
        const QString markBefore = fdm.ChangeMark();
        const int retriedBefore = fdm.Retries().victims;
        QElapsedTimer stepTimer;
        stepTimer.start();
        StationSteps::Outcome out;
        // A sweep's changes are one a charge: one that left a held charge to the next sweep, or failed
        // one, may have ended on another change than the one its outcome tells of, so its last mark
        // is told only when every charge went through.
        bool lastMarkTold = true;
        try {
            if (sweep && SiteFenceRaised(fdm)) {
                // As the monitor does while a restore holds the site.
                out = {QStringLiteral("sweep paused for a restore"), true, QString(), false};
            } else if (sweep) {
                if (!clock.now.isValid()) clock.now = fdm.ServerNow();
                clock.now = clock.now.addSecs(60 * (5 + int(rng.bounded(55u))));
                const SweepReport report = MakeTimedChargeSweep(fdm, clock, rules)->BookTimedCharges();
                KeepWriteAheadLogShort(fdm);  // as the monitor does after each sweep
                out.text = QStringLiteral("sweep at %1: %2 lines").arg(clock.now.toString(QStringLiteral("MM-dd hh:mm"))).arg(report.booked);
                out.ok = report.failures.isEmpty();
                lastMarkTold = report.deferred == 0 && report.failures.isEmpty();
                out.message = report.failures.join(QStringLiteral("; "));
            } else if (disturber) {
                out = lockDisturber->Step();
            } else if (dialogs) {
                out = dialogSteps->Step();
            } else if (backOffice) {
                out = backOfficeSteps.Step();
                if (!out.acted) QThread::msleep(50);
            } else {
                out = steps.Step();
            }
        } catch (const DbError& e) {
            out.ok = false;
            out.message = e.message();
            warnings.texts << e.detail().simplified();
        }
        // A try the server undid that the data module did not run again ended the change there.
        const bool undoneNotRunAgain = undoneTries(warnings.texts) > fdm.Retries().victims - retriedBefore;
        for (const QString& report : warnings.deadlocked)
            ++(LockDisturber::TookPart(fdm, report) ? warnings.disturbed : warnings.deadlocks);
        const qint64 stepMs = stepTimer.elapsed();
        ++tally.tried;
        if (!out.acted) {
            log << QDateTime::currentMSecsSinceEpoch() << u' ' << name << u' ' << out.text << u'\n';
            continue;
        }
        ++tally.steps;
        tally.actingMs += stepMs;
        if (stepMs > StallMs) tally.stalledMs += stepMs;
        tally.longestMs = std::max(tally.longestMs, stepMs);
        QString outcome = QStringLiteral("ok");
        const bool lastTryFailedOnDatabase =
            !out.ok && !warnings.texts.isEmpty() && !isVictimText(warnings.texts.last()) &&
            !isLinkText(warnings.texts.last());
        if (!out.broken.isEmpty()) {
            ++tally.broken;
            outcome = QStringLiteral("BROKEN \"%1\"").arg(out.broken);
        } else if (out.ok) {
            ++tally.ok;
        } else if (out.message.contains(ConnectionLostText) || out.message == NotSavedAfterLostLinkText) {
            // Not saved, as the server told once the link was back: the cashier does it again.
            ++tally.lost;
            tally.lastLost = QDateTime::currentMSecsSinceEpoch();
            outcome = QStringLiteral("LOST \"%1\"").arg(out.message);
            QThread::msleep(50);  // a cashier reads the message before trying again
        } else if (restoreRefused(out.message)) {
            // A restore held the site: refused in the system's words, the sweep's charges too.
            ++tally.refused;
            outcome = QStringLiteral("refused \"%1\"").arg(out.message);
        } else if (out.message == BusyText) {
            ++tally.busy;
            outcome = QStringLiteral("BUSY \"%1\"").arg(out.message);
        } else if (sweep || out.failed || lastTryFailedOnDatabase || undoneNotRunAgain ||
                   (failedOnDatabase(warnings.texts) && out.message.endsWith(QStringLiteral("失败！")))) {
            // The sweep refuses nothing: a charge it could not book is a failure.
            ++tally.dberrors;
            outcome = QStringLiteral("DBERROR \"%1\"").arg(out.message);
        } else {
            ++tally.refused;
            outcome = QStringLiteral("refused \"%1\"").arg(out.message);
        }
        log << QDateTime::currentMSecsSinceEpoch() << u' ' << name << u' ' << out.text << QStringLiteral(" -> ") << outcome
            << QStringLiteral(" (%1 ms)").arg(stepMs);
        // What the cashier was told of the step's last change, by its mark in the database.
        if (const QString mark = fdm.ChangeMark(); lastMarkTold && !mark.isEmpty() && mark != markBefore)
            log << QStringLiteral(" mark=%1:%2%3")
                       .arg(mark, out.ok ? QStringLiteral("saved") : out.message.contains(MaybeSavedText) ? QStringLiteral("unknown")
                                                                                                   : QStringLiteral("notsaved"),
                            warnings.checked ? QStringLiteral("+checked") : QString());
        for (const QString& w : warnings.texts) log << QStringLiteral("\n    ") << w.left(300);
        log << u'\n';
        if (sweep) QThread::msleep(100);
        if (backOffice) QThread::msleep(20);
    }
    log.flush();
    const TFdm::RetryCounts retried = fdm.Retries();
    std::printf("summary steps=%d ok=%d refused=%d busy=%d dberrors=%d deadlocks=%d retries=%d restarts=%d seconds=%.1f "
                "lost=%d lastlost=%lld disturbed=%d broken=%d tried=%d acting=%.1f stalled=%.1f longest=%.1f\n",
                tally.steps, tally.ok, tally.refused, tally.busy, tally.dberrors, warnings.deadlocks, retried.victims,
                retried.orderRestarts, double(timer.elapsed()) / 1000.0, tally.lost, tally.lastLost, warnings.disturbed,
                tally.broken, tally.tried, double(tally.actingMs) / 1000.0, double(tally.stalledMs) / 1000.0,
                double(tally.longestMs) / 1000.0);
    std::printf("%s", qPrintable(statementTimes.Costliest(12)));
    return 0;
}
