#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

// How a process a test started ended, and everything it said.
struct ProcessEnd {
    QString who;
    bool endedInTime = false;  // it ended by itself within the wait (else it was killed)
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QByteArray out, err;
};

// Waits up to waitMs for a started process to end, kills it past that, and reads all it said.
ProcessEnd AwaitEnd(QProcess& process, const QString& who, int waitMs);

// Every process a test starts is held to this: it ended by itself, normally, with the code
// expected, and neither of its outputs holds a sanitizer report. The failure shows how it ended and
// what it said, so a report reaches the test's own output, which scripts/sanitize.sh reads.
::testing::AssertionResult EndedCleanly(const ProcessEnd& end, int expectedCode = 0);
