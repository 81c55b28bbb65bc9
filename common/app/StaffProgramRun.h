#pragma once
#include "app/ProgramEnd.h"
#include "app/ProgramRun.h"
#include "app/SingleInstance.h"
#include "app/StaffProgram.h"
#include "app/Startup.h"
#include "data/Fdm.h"
#include "dialogs/OperatorWaitBox.h"
#include "login/TFlogin.h"
#include "slips/PdmRep.h"
#include <QApplication>

// Runs a staff program (cashier, back office) from main(): one copy per machine, the data module
// connected, the main window, the login and the slip module made under the wait cursor, then the
// login; the main window shows maximised once an operator has logged in. mainWindowGlobal is the
// program's Fmain. prepare(mainWindow, slips) adds what the program needs before the login,
// beforeShow(mainWindow) what it needs just before the window shows. Answers the exit code.
template <typename MainWindow, typename Prepare, typename BeforeShow>
int RunStaffProgram(int& argc, char* argv[], const QString& mutexName, MainWindow*& mainWindowGlobal,
                    Prepare prepare, BeforeShow beforeShow)
{
    return RunProgram(argc, argv, [&] {
        SingleInstanceGuard guard(mutexName);
        if (!StartStaffProgram(guard)) return 0;

        QApplication::setOverrideCursor(Qt::WaitCursor);
        TFdm dataModule;
        Fdm = &dataModule;
        OperatorWaitBox operatorWait;
        dataModule.SetOperatorWait(&operatorWait);
        QApplication::restoreOverrideCursor();
        if (!ConnectDataModule(dataModule)) return 0;
        QApplication::setOverrideCursor(Qt::WaitCursor);

        MainWindow mainWindow(dataModule);
        mainWindowGlobal = &mainWindow;
        TFlogin login(dataModule, mainWindow);
        Flogin = &login;
        TFDMRep slips(dataModule, [&mainWindow] { return SessionOf(mainWindow); });
        prepare(mainWindow, slips);
        FDMRep = &slips;

        QApplication::restoreOverrideCursor();
        login.exec();
        if (ProgramEndRequested() || !login.LoggedIn()) return 0;
        beforeShow(mainWindow);
        mainWindow.showMaximized();
        const int code = QApplication::exec();
        QApplication::restoreOverrideCursor();
        return code;
    });
}
