#pragma once
#include "support/ProgramFolder.h"
#include "support/ProcessEnd.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

// Starts the built program (its file name in the program folder) as it starts, alone in a
// folder of its own (no settings, no component, no other copy: its first window comes at once),
// with the probe among its plugins (tests/program_probe), and holds the probe's word: the dialogs
// Qt makes by itself, opened over the folder of a SQLite site the program holds and closed, left
// the program its locks on the site. That is the file-dialog rule the program installs at its start.
inline void ExpectTheFileDialogRuleFromTheStart(const QString& program)
{
    // Beside the test programs, on the disk of the built one: the copy is a link to it.
    QTemporaryDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/probe-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("site")));
    const QString built = BuiltProgramFolder() + program, started = folder.filePath(program);
    ASSERT_TRUE(::link(QFile::encodeName(built).constData(), QFile::encodeName(started).constData()) == 0 || QFile::copy(built, started))
        << built.toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(PROGRAM_PROBE_PLUGINS));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("programprobe:") + folder.filePath(QStringLiteral("site")));
    // Its one-copy lock in its own folder.
    environment.insert(QStringLiteral("TMPDIR"), folder.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(started, {});
    ASSERT_TRUE(process.waitForStarted()) << started.toStdString();
    const ProcessEnd end = AwaitEnd(process, program, 60000);
    EXPECT_TRUE(EndedCleanly(end));
    const QByteArray& stderrText = end.err;
    const QString said = QString::fromUtf8(end.out);
    const auto held = [&](const char* when) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^%1 database=(\\d+) shm=(\\d+)$").arg(QLatin1StringView(when)), QRegularExpression::MultilineOption)
                .match(said);
        return m.hasMatch() ? m.captured(1) + u' ' + m.captured(2) : QStringLiteral("not told");
    };
    const QString opened = held("opened");
    EXPECT_EQ(opened, QStringLiteral("1 1")) << said.toStdString() << stderrText.toStdString();
    EXPECT_EQ(held("print-dialog"), opened) << said.toStdString();
    EXPECT_EQ(held("file-dialog"), opened) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("not listed"))) << said.toStdString();
}
