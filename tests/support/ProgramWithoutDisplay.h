#pragma once
#include "support/ProgramFolder.h"
#include "support/SanitizerReports.h"
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

// Starts the built program (its file name in the program folder) where there is no display to show
// windows on: it ends at once with 2 and says on stderr how to run it, naming itself.
inline void ExpectEndWithoutDisplay(const QString& program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(QString::fromLatin1(name));
    const QString path = BuiltProgramFolder() + program;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(path, {});
    ASSERT_TRUE(process.waitForStarted()) << path.toStdString();
    ASSERT_TRUE(process.waitForFinished(30000)) << path.toStdString() << " did not end";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2);
    const QByteArray stderrText = process.readAllStandardError();
    PassOnSanitizerReports(stderrText, program);
    const QString said = QString::fromUtf8(stderrText);
    EXPECT_TRUE(said.contains(QStringLiteral("没有可用的图形显示"))) << said.toStdString();
    EXPECT_TRUE(said.contains(path)) << said.toStdString();
}
