/*
 * Sets up the process around a program's own start, in an order that matters.
 */
#include "ProgramRun.h"
#include "app/KeyFocusSelection.h"
#include "app/PlainTextLabels.h"
#include "app/Startup.h"
#include "app/TextLimits.h"
#include "app/WindowPlacement.h"
#include "dialogs/FileDialogs.h"
#include <QApplication>

int RunProgram(int& argc, char* argv[], const std::function<int()>& program)
{
    PinLocalTimeZone();
    // Checked before QApplication is made, because its constructor ends the process when the
    // platform plugin finds no display.
    if (!CheckDisplayAvailable(argv[0])) return 2;
    QApplication app(argc, argv);
    InstallQtChinese();
    InstallPlainTextLabels();
    InstallTextLimits();
    InstallWindowPlacement();
    InstallKeyFocusSelection();
    InstallFileDialogRule();
    return program();
}
