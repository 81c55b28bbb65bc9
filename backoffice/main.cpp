#include "app/ProgramEnd.h"
#include "app/StaffProgram.h"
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
    if (!StartStaffProgram(guard)) return 0;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFdm dataModule;
    Fdm = &dataModule;
    QApplication::restoreOverrideCursor();
    if (!ConnectDataModule(dataModule)) return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);

    TFmain mainWindow(dataModule);
    Fmain = &mainWindow;
    TFlogin login(dataModule, mainWindow);
    Flogin = &login;
    TFDMRep slips(dataModule, [&mainWindow] { return SessionOf(mainWindow); });
    FDMRep = &slips;

    QApplication::restoreOverrideCursor();
    login.exec();
    if (ProgramEndRequested() || !login.LoggedIn()) return 0;
    mainWindow.showMaximized();
    return app.exec();
}
