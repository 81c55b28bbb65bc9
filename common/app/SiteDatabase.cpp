#include "app/SiteDatabase.h"
#include "dialogs/AskOrTell.h"
#include "data/Fdm.h"
#include "data/Schema.h"
#include "login/SystemLog.h"
#include <QFileInfo>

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
    if (!PrepareSchema(fdm, &error, &notices)) {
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
