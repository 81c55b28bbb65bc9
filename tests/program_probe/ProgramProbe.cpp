// A probe a test puts into a program as it starts (tests/support/ProgramProbe.h): one of Qt's
// generic plugins, which the program's QApplication loads as it is made. Once the program's
// events first run (its first window waits for the operator), the probe holds a SQLite site of its
// own in the folder it is given, opens there the dialogs Qt makes by itself (the print dialog, as
// the print preview opens it, listing its home folder; the file dialog its "..." opens on the
// file typed into its box for the file to print to) and closes each once it has listed the
// site's files. It prints the locks it holds on the site before and after each, one line each:
//   <what> database=<n> shm=<n>
// and ends the program at once.
//
//   QT_PLUGIN_PATH=<the folder above generic/> QT_QPA_GENERIC_PLUGINS=programprobe:<folder> <program>
#include "support/SiteFileTypes.h"
#include "support/SqliteLocks.h"
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGenericPlugin>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {
void report(const char* what, const QString& database)
{
    const SqliteLocks held = SqliteLocksHeld(database);
    std::printf("%s database=%d shm=%d\n", what, held.database, held.sharedMemory);
}

template <typename Dialog>
void listTheSiteAndClose(Dialog& dialog, const QString& database)
{
    dialog.show();
    QFileSystemModel* files = dialog.template findChild<QFileSystemModel*>();
    if (!files || !WaitUntilSiteFilesTyped(*files, database)) std::printf("the site's files were not listed\n");
    dialog.reject();
}

void probe(const QString& folder)
{
    const QString database = folder + QStringLiteral("/Qol.db");
    sqlite3* site = nullptr;
    if (sqlite3_open(QFile::encodeName(database).constData(), &site) != SQLITE_OK ||
        sqlite3_exec(site, "PRAGMA journal_mode = WAL; CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::printf("no site: %s\n", sqlite3_errmsg(site));
    } else {
        report("opened", database);
        // The print dialog lists its home folder as it opens.
        qputenv("HOME", QFile::encodeName(folder));
        QPrinter printer;
        {
            QPrintDialog dialog(&printer);
            listTheSiteAndClose(dialog, database);
        }
        report("print-dialog", database);
        {
            QFileDialog dialog(nullptr, QStringLiteral("Print To File ..."), database);
            listTheSiteAndClose(dialog, database);
        }
        report("file-dialog", database);
    }
    std::fflush(stdout);
    std::_Exit(0);
}
}  // namespace

class ProgramProbe : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ProgramProbe.json")
public:
    QObject* create(const QString&, const QString& folder) override
    {
        auto* owner = new QObject;
        QTimer::singleShot(0, owner, [folder] { probe(folder); });
        return owner;
    }
};

#include "ProgramProbe.moc"
