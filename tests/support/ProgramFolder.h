#pragma once
#include <QCoreApplication>
#include <QDir>
#include <QString>

// The build's program folder (Report templates, Biokey.ocx): QOL_EXE_DIR as ctest sets it,
// else ../bin beside the test program. With its trailing separator.
inline QString BuiltProgramFolder()
{
    const QString env = qEnvironmentVariable("QOL_EXE_DIR");
    return QDir(env.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : env).absolutePath() +
           u'/';
}
