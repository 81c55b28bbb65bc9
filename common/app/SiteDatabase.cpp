#include "app/SiteDatabase.h"
#include "app/StatementProgress.h"
#include "dialogs/AskOrTell.h"
#include "dialogs/ProgressWindow.h"
#include "data/Fdm.h"
#include "data/Schema.h"
#include "login/SystemLog.h"
#include <QApplication>
#include <QFileInfo>
#include <memory>

bool AskForNewSite(const QString& path)
{
    return AskOrTell(QStringLiteral("数据库文件“%1”不存在。\n要新建一个空的营业数据库吗？").arg(path), 1);
}

SiteOpenResult OpenSiteDatabase(TFdm& fdm, const DbSettings& settings, const ConfirmNewSite& confirmNewSite)
{
    if (settings.kind == DbKind::Sqlite) {
        const QString path = fdm.SqliteFilePath(settings);
        if (!QFileInfo::exists(path) && !(confirmNewSite && confirmNewSite(path))) return {SiteOpen::NewFileDeclined, {}};
    }
    if (!fdm.ConnectWith(settings)) return {SiteOpen::NotConnected, {}};
    QString error;
    QStringList notices;
    // An upgrade shows its progress over the window it was asked from (none at the program's
    // start) and is not stopped: each migration stands whole, but this program needs them all.
    std::unique_ptr<ProgressWindow> shown;
    std::unique_ptr<StatementProgress> asking;
    const auto upgrading = [&](int done, int total) {
        if (!shown) {
            shown = std::make_unique<ProgressWindow>(QApplication::activeWindow(), UpgradingText, false);
            asking = std::make_unique<StatementProgress>(fdm.ADOCon(), *shown);
        }
        shown->Show(UpgradingText, done, total);
    };
    bool prepared = false;
    {
        // An upgrade is long work: it waits for what other stations hold (as long as they may).
        const LongWorkSession upgrade(fdm);
        prepared = PrepareSchema(fdm, &error, &notices, upgrading);
    }
    asking.reset();
    shown.reset();
    if (!prepared) {
        fdm.Disconnect();  // nothing may run on a database this program cannot serve
        return {SiteOpen::Unusable, error};
    }
    for (const QString& notice : notices) {
        try {
            WriteSystemLog(fdm, QString(), notice, QStringLiteral("SJ"));
        } catch (const DbError& e) {
            qWarning("upgrade notice not logged: %s", qPrintable(e.detail()));
        }
    }
    return {SiteOpen::Ready, {}, notices};
}
