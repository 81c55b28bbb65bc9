#include "app/Startup.h"
#include "app/ProgramEnd.h"
#include "data/Fdm.h"
#include "app/SiteDatabase.h"
#include "dialogs/TFSqlServer.h"
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTimeZone>
#include <QTranslator>
#include <cstdio>
#include <ctime>

bool ConnectDataModule(TFdm& fdm, const QString& dialogTitle)
{
    const DbSettings s = DbSettings::read(fdm.Ini());
    const SiteOpenResult opened = OpenSiteDatabase(fdm, s, &AskForNewSite);
    if (opened.outcome == SiteOpen::Unusable) {
        TFdm::AskOrTell(opened.message, 0);
        return false;
    }
    if (opened.ready()) {
        for (const QString& notice : opened.notices) TFdm::AskOrTell(notice, 0);
        return true;
    }
    if (opened.outcome == SiteOpen::NotConnected && s.kind == DbKind::Sqlite && QFileInfo::exists(fdm.SqliteFilePath(s)))
        TFdm::AskOrTell(fdm.LastError(), 0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFSqlServer dialog(fdm, false);
    if (!dialogTitle.isEmpty()) dialog.setWindowTitle(dialogTitle);
    QApplication::restoreOverrideCursor();
    dialog.exec();
    return dialog.outcome() == TFSqlServer::Outcome::Connected;
}

void PinLocalTimeZone()
{
#ifdef Q_OS_LINUX
    if (qEnvironmentVariableIsSet("TZ")) return;
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    // Only a zone the C library reads the same way; otherwise everything stays as it was.
    if (zone.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone))) return;
    qputenv("TZ", zone);
    tzset();
#endif
}

bool CheckDisplayAvailable(const char* programPath)
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != u"xcb" && platform != u"wayland") return true;
    if (qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) return true;
    std::fprintf(stderr,
                 "没有可用的图形显示 (DISPLAY is not set).\n"
                 "Run this program from a desktop session, or under a virtual display:\n"
                 "  xvfb-run -a %s\n"
                 "(then take screenshots with: import -display :99 -window root shot.png)\n",
                 programPath);
    return false;
}

QTranslator* InstallQtChinese()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        qWarning("Qt's Chinese translations (qtbase_zh_CN.qm) are missing: standard buttons stay English");
        delete translator;
        return nullptr;
    }
    return translator;
}
