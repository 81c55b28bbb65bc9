#pragma once
#include "support/ProgramFolder.h"
#include "support/ProcessEnd.h"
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
    const ProcessEnd end = AwaitEnd(process, program, 30000);
    EXPECT_TRUE(EndedCleanly(end, 2));
    const QString said = QString::fromUtf8(end.err);
    EXPECT_TRUE(said.contains(QStringLiteral("没有可用的图形显示"))) << said.toStdString();
    EXPECT_TRUE(said.contains(path)) << said.toStdString();
}
