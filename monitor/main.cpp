/*
 * Starts the billing monitor: it makes sure no other instance runs, connects the database, reads
 * the tag rules and only then builds the window around the monitor and its sweep. A step that
 * fails returns 0 before the event loop starts. Locals are destroyed in reverse order, so the
 * window and its monitor go before the clock and data module they were given.
 */
#include "app/ProgramRun.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "data/Fdm.h"
#include "dialogs/AskOrTell.h"
#include "main/BillingMonitor.h"
#include "main/TFmain.h"
#include "sweep/SweepClock.h"
#include "sweep/TagRules.h"
#include "sweep/TimedChargeSweep.h"
#include <QApplication>

int main(int argc, char* argv[])
{
    return RunProgram(argc, argv, [] {
        // The window only hides to the tray; the monitor ends by "退出监控".
        QApplication::setQuitOnLastWindowClosed(false);
        SingleInstanceGuard guard(MonitorMutexName);
        if (!TakeSingleInstance(guard)) return 0;
        QApplication::setApplicationName(QStringLiteral("洗浴计费监控系统"));

        TFdm dataModule;
        Fdm = &dataModule;
        if (!ConnectDataModule(dataModule, QStringLiteral("客户端数据库配置"))) return 0;

        TagRules rules;
        QStringList notes;
        try {
            rules = ReadTagRules(dataModule, &notes);
        } catch (const DbError& e) {
            AskOrTell(QStringLiteral("读取手牌计费设置失败：") + e.message(), 0);
            return 0;
        }
        ServerClock clock(dataModule);
        TFmain mainWindow(dataModule,
                          std::make_unique<BillingMonitor>(dataModule, MakeTimedChargeSweep(dataModule, clock, rules)));
        // Added before Start, so these notes stand ahead of the first sweep's lines.
        for (const QString& note : notes) mainWindow.AppendLog(note);
        mainWindow.Start();
        return QApplication::exec();
    });
}
