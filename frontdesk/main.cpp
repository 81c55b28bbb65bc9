#include "app/ProgramEnd.h"
#include "app/StaffProgram.h"
#include "app/Startup.h"
#include "data/Fdm.h"
#include "login/TFlogin.h"
#include "app/SingleInstance.h"
#include "main/TFmain.h"
#include "slips/PdmRep.h"
#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    if (!CheckDisplayAvailable(argv[0])) return 2;
    QApplication app(argc, argv);
    SingleInstanceGuard guard(CashierMutexName);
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
    slips.SetCashDrawer([&mainWindow] { mainWindow.OpenCashDrawer(); });
    FDMRep = &slips;

    QApplication::restoreOverrideCursor();
    login.exec();
    if (ProgramEndRequested() || !login.LoggedIn()) return 0;
    // The tag board's rows follow the screen's width: the window takes the whole screen, also
    // where no window manager maximises it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) mainWindow.setGeometry(screen->availableGeometry());
    mainWindow.showMaximized();
    const int code = app.exec();
    QApplication::restoreOverrideCursor();
    return code;
}
