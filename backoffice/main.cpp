#include "app/ComponentRegistration.h"
#include "app/ProgramEnd.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "data/Fdm.h"
#include "login/TFlogin.h"
#include "main/TFmain.h"
#include "slips/PdmRep.h"
#include <QApplication>

int main(int argc, char* argv[])
{
    if (!CheckDisplayAvailable(argv[0])) return 2;
    QApplication app(argc, argv);
    SingleInstanceGuard guard(BackOfficeMutexName);
    if (!TakeSingleInstance(guard)) return 0;
    if (!RegisterComponentFile(QCoreApplication::applicationDirPath() + u'/')) return 0;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setApplicationName(QStringLiteral("洗浴管理系统"));
    TFdm dataModule;
    Fdm = &dataModule;
    QApplication::restoreOverrideCursor();
    if (!ConnectDataModule(dataModule)) return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);

    TFmain mainWindow(dataModule);
    Fmain = &mainWindow;
    TFlogin login(dataModule, mainWindow);
    Flogin = &login;
    TFDMRep slips(dataModule, [&mainWindow] {
        return SlipSession{mainWindow.OperatorCode, mainWindow.StationCode, mainWindow.AreaCode,
                           mainWindow.ChosenMemberId};
    });
    FDMRep = &slips;

    QApplication::restoreOverrideCursor();
    login.exec();
    if (ProgramEndRequested() || !login.LoggedIn()) return 0;
    mainWindow.showMaximized();
    return app.exec();
}
