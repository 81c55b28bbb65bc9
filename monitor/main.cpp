#include "app/StatusWindow.h"
#include "app/Startup.h"
#include "data/Fdm.h"
#include <QApplication>

int main(int argc, char* argv[])
{
    if (!CheckDisplayAvailable(argv[0])) return 2;
    QApplication app(argc, argv);
    TFdm dataModule;
    Fdm = &dataModule;
    if (!ConnectDataModule(dataModule)) return 0;
    StatusWindow window(QStringLiteral("Fennick 计费监控"), dataModule);
    window.show();
    return app.exec();
}
