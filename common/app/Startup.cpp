#include "app/Startup.h"
#include "app/ProgramEnd.h"
#include "data/Fdm.h"
#include "data/Schema.h"
#include "dialogs/TFSqlServer.h"
#include <QApplication>
#include <QFileInfo>
#include <cstdio>

bool ConnectDataModule(TFdm& fdm, const QString& dialogTitle)
{
    if (!fdm.Connect()) {
        const DbSettings s = fdm.Settings();
        if (s.kind == DbKind::Sqlite && QFileInfo::exists(fdm.SqliteFilePath(s)))
            TFdm::AskOrTell(fdm.LastError(), 0);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TFSqlServer dialog(fdm, false);
        if (!dialogTitle.isEmpty()) dialog.setWindowTitle(dialogTitle);
        QApplication::restoreOverrideCursor();
        dialog.exec();
        if (dialog.outcome() != TFSqlServer::Outcome::Connected) return false;
    }
    QString error;
    if (!PrepareSchema(fdm, &error)) {
        TFdm::AskOrTell(error, 0);
        return false;
    }
    return true;
}

bool CheckDisplayAvailable(const char* programPath)
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != u"xcb" && platform != u"wayland") return true;
    if (qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) return true;
    std::fprintf(stderr,
                 "没有可用的图形显示 (DISPLAY is not set).\n"
                 "Run this program from a desktop session, or under a virtual display:\n"
                 "  xvfb-run -a %s\n"
                 "(then take screenshots with: import -display :99 -window root shot.png)\n",
                 programPath);
    return false;
}
