/*
 * Runs the registered benchmarks inside a QApplication, on Qt's offscreen platform unless the
 * environment names another, since some of them show widgets.
 */
#include "app/Startup.h"
#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    PinLocalTimeZone();  // as the programs run
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
