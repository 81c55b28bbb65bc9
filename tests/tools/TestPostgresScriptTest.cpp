/*
 * Sources the server script in a real bash and looks at what it leaves behind. Options such as
 * errexit set by a sourced script stay on in the calling shell, where the next failing command
 * would then close it.
 */
#include "support/ProcessEnd.h"
#include "support/TestPostgres.h"
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The README has the tests' server set up by sourcing the script into the user's shell.
TEST(TestPostgresScriptTest, SourcingLeavesTheShellAsItWas)
{
    if (!TestPostgres::configured()) GTEST_SKIP() << "no test PostgreSQL";
    QProcess shell;
    // The word after the command text becomes $0, so the script's path arrives as $1. With errexit
    // left on, the false would end the shell before it prints alive; exit 9 marks a failed
    // sourcing.
    shell.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("source \"$1\" || exit 9; echo \"flags=$-\"; shopt -qo pipefail && echo pipefail; "
                                "echo \"port=$QOL_TEST_PG_PORT\"; false; echo alive"),
                 QStringLiteral("bash"), QStringLiteral(QOL_SOURCE_DIR "/scripts/test-postgres.sh")});
    const ProcessEnd end = AwaitEnd(shell, QStringLiteral("bash sourcing the script"), 120000);
    ASSERT_TRUE(EndedCleanly(end));
    const QString out = QString::fromUtf8(end.out);
    const QString flags = out.section(QStringLiteral("flags="), 1).section(u'\n', 0, 0);
    EXPECT_FALSE(flags.contains(u'e')) << flags.toStdString();
    EXPECT_FALSE(flags.contains(u'u')) << flags.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("pipefail")));
    EXPECT_TRUE(out.contains(QStringLiteral("port=") + qEnvironmentVariable("QOL_TEST_PG_PORT", QStringLiteral("55432"))));
    EXPECT_TRUE(out.contains(QStringLiteral("alive"))) << out.toStdString();
}

}  // namespace
