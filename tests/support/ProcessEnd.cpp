/*
 * Collects how a child process ended and judges whether that end was acceptable. AwaitEnd fills a
 * record with status, exit code and both outputs, killing the process if the wait runs out.
 * EndedCleanly then works from that record alone, turning the first problem it finds into a test
 * failure.
 */
#include "support/ProcessEnd.h"

namespace {
// GCC's UndefinedBehaviorSanitizer beside AddressSanitizer writes its reports to stderr whatever
// log_path says (scripts/sanitize.sh), and a report need not change the process's exit code.
bool holdsSanitizerReport(const QByteArray& said)
{
    for (const char* mark : {"runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                             "SUMMARY: UndefinedBehaviorSanitizer", "SUMMARY: AddressSanitizer"})
        if (said.contains(mark)) return true;
    return false;
}
}  // namespace

ProcessEnd AwaitEnd(QProcess& process, const QString& who, int waitMs)
{
    ProcessEnd end;
    end.who = who;
    // waitForFinished returns false for a process that has already finished, so the state is
    // checked first.
    end.endedInTime = process.state() == QProcess::NotRunning || process.waitForFinished(waitMs);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        // Waits again so that the killed process is reaped and its final status and output can be
        // read.
        process.waitForFinished();
    }
    end.status = process.exitStatus();
    end.code = process.exitCode();
    end.out = process.readAllStandardOutput();
    end.err = process.readAllStandardError();
    return end;
}

::testing::AssertionResult EndedCleanly(const ProcessEnd& end, int expectedCode)
{
    QString how;
    // Lateness is tested first because a killed process also counts as crashed.
    if (!end.endedInTime) how = QStringLiteral("did not end in time and was killed");
    else if (end.status != QProcess::NormalExit) how = QStringLiteral("crashed");
    else if (end.code != expectedCode) how = QStringLiteral("ended with %1 where %2 was expected").arg(end.code).arg(expectedCode);
    else if (holdsSanitizerReport(end.out) || holdsSanitizerReport(end.err)) how = QStringLiteral("ended with a sanitizer report");
    if (how.isEmpty()) return ::testing::AssertionSuccess();
    // Only the last 20000 bytes of each output are shown.
    return ::testing::AssertionFailure() << end.who.toStdString() << ' ' << how.toStdString() << "\n-- its stdout:\n"
                                         << end.out.right(20000).toStdString() << "\n-- its stderr:\n"
                                         << end.err.right(20000).toStdString();
}
