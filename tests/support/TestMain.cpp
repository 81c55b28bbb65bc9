#include "app/KeyFocusSelection.h"
#include "support/WindowSizes.h"
#include <QApplication>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {
// The offscreen platform shows the windows on one screen of the till's size (its own default is
// 800x600). The file lives as long as the test program: programs it starts read it too.
void UseTillScreen(QTemporaryFile& config)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen" || !config.open()) return;
    config.write(QStringLiteral(R"({"screens": [{"name": "till", "x": 0, "y": 0, "width": %1, "height": %2,
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(TillScreen.width())
                     .arg(TillScreen.height())
                     .toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}
}  // namespace

int main(int argc, char** argv)
{
    QTemporaryFile screenConfig;
    UseTillScreen(screenConfig);
    QApplication app(argc, argv);
    // The windows take the keys as in the programs.
    InstallKeyFocusSelection();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
