/*
 * Opens a site's database in three steps, the new-file question, the connection and the schema,
 * and reports the first that fails.
 */
#include "SiteDatabase.h"
#include "Fdm.h"
#include "Schema.h"
#include <QFileInfo>

SiteOpenResult OpenSiteDatabase(TFdm& fdm, const DbSettings& settings, const ConfirmNewSite& confirmNewSite)
{
    if (settings.kind == DbKind::Sqlite) {
        const QString path = fdm.SqliteFilePath(settings);
        // Asked before connecting, which would create the file; without a callback the answer is
        // no.
        if (!QFileInfo::exists(path) && !(confirmNewSite && confirmNewSite(path))) return {SiteOpen::NewFileDeclined, {}};
    }
    if (!fdm.ConnectWith(settings)) return {SiteOpen::NotConnected, {}};
    QString error;
    if (!PrepareSchema(fdm, &error)) {
        fdm.Disconnect();  // nothing may run on a database this program cannot serve
        return {SiteOpen::Unusable, error};
    }
    return {SiteOpen::Ready, {}};
}
