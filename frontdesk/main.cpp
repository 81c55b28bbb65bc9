#include "app/StaffProgramRun.h"
#include "main/TFmain.h"
#include <QScreen>

int main(int argc, char* argv[])
{
    return RunStaffProgram(
        argc, argv, CashierMutexName, Fmain,
        [](TFmain& mainWindow, TFDMRep& slips) { slips.SetCashDrawer([&mainWindow] { mainWindow.OpenCashDrawer(); }); },
        [](TFmain& mainWindow) {
            // The tag board's rows follow the screen's width: the window takes the whole screen,
            // also where no window manager maximises it.
            if (QScreen* screen = QGuiApplication::primaryScreen())
                mainWindow.setGeometry(screen->availableGeometry());
        });
}
