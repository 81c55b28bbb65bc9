/*
 * Connects the data module and shows one centred label with the title, the database's kind and
 * place, and the server's time, read once when the window is made. RunStatusProgram declares the
 * application, the module and the window in that order, so the window goes first at the end and
 * the application last.
 */
#include "app/StatusWindow.h"
#include "data/Fdm.h"
#include "app/Startup.h"
#include <QApplication>
#include <QLabel>

StatusWindow::StatusWindow(const QString& title, TFdm& fdm, QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(title);
    const DbSettings s = fdm.Settings();
    const QString where = s.kind == DbKind::Sqlite ? fdm.SqliteFilePath(s)
                                                   : QStringLiteral("%1:%2/%3").arg(s.server).arg(s.port).arg(s.database);
    QString now;
    // A failed time query puts its message where the time would stand, so the window still opens.
    try {
        now = fdm.ServerNow().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    } catch (const DbError& e) {
        now = e.message();
    }
    auto* label = new QLabel(QStringLiteral("%1\n数据库：%2 %3\n服务器时间：%4")
                                 .arg(title, DbSettings::kindName(s.kind), where, now),
                             this);
    label->setObjectName(QStringLiteral("lblStatus"));
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(640, 400);
}

int RunStatusProgram(int argc, char** argv, const QString& title)
{
    PinLocalTimeZone();
    if (!CheckDisplayAvailable(argv[0])) return 2;
    QApplication app(argc, argv);
    TFdm dataModule;
    Fdm = &dataModule;
    if (!ConnectDataModule(dataModule)) return 0;
    StatusWindow window(title, dataModule);
    window.show();
    return app.exec();
}
