#pragma once
#include <QByteArray>
#include <QString>
#include <cstdio>

// A process a test started may die of a sanitizer's report (scripts/sanitize.sh). GCC's
// UndefinedBehaviorSanitizer beside AddressSanitizer writes its reports to stderr whatever
// log_path says, and the test reads that stderr or drops it: what the process said goes on to the
// test's own stderr, which the script reads, whenever it holds a report.
inline bool HoldsSanitizerReport(const QByteArray& said)
{
    for (const char* mark : {"runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                             "SUMMARY: UndefinedBehaviorSanitizer", "SUMMARY: AddressSanitizer"})
        if (said.contains(mark)) return true;
    return false;
}

inline void PassOnSanitizerReports(const QByteArray& said, const QString& who)
{
    if (!HoldsSanitizerReport(said)) return;
    std::fprintf(stderr, "== what %s said on stderr:\n%s\n", qPrintable(who), said.constData());
    std::fflush(stderr);
}
