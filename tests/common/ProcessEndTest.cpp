#include "support/ProcessEnd.h"
#include <QProcess>

// A process a test starts passes only when it ends by itself, normally, with the code expected and
// no sanitizer report in what it said; the sanitizers' reports come on either channel, whatever the
// process's exit code.
TEST(ProcessEndTest, OnlyAProcessThatEndsAsExpectedWithoutAReportPasses)
{
    struct Case {
        const char* script;
        int expectedCode;
        int waitMs;
        bool clean;
    };
    const Case cases[] = {
        {"echo summary", 0, 30000, true},
        {"echo usage >&2; exit 2", 2, 30000, true},
        {"exit 3", 0, 30000, false},
        {"echo summary; exit 0", 2, 30000, false},
        {"echo 'Foo.cpp:12:5: runtime error: signed integer overflow' >&2", 0, 30000, false},
        {"echo '==1==ERROR: AddressSanitizer: heap-use-after-free'", 0, 30000, false},
        {"echo 'SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior' >&2; exit 2", 2, 30000, false},
        {"kill -SEGV $$", 0, 30000, false},
        {"sleep 30", 0, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        QProcess p;
        p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1(c.script)});
        ASSERT_TRUE(p.waitForStarted());
        const ProcessEnd end = AwaitEnd(p, QStringLiteral("sh"), c.waitMs);
        EXPECT_EQ(bool(EndedCleanly(end, c.expectedCode)), c.clean) << EndedCleanly(end, c.expectedCode).message();
        EXPECT_EQ(p.state(), QProcess::NotRunning);
    }
}
