/*
 * Prepares the process and its database before a program's main window. The time zone and display
 * steps need no application object, whereas the translator is owned by it and the connection step
 * opens dialogs. Connecting tries the stored settings once, then hands over to the settings dialog
 * unless the database is ready or unusable.
 */
#include "app/Startup.h"
#include "dialogs/AskOrTell.h"
#include "app/ProgramEnd.h"
#include "data/Fdm.h"
#include "app/SiteDatabase.h"
#include "dialogs/TFSqlServer.h"
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimeZone>
#include <QTranslator>
#include <cstdio>
#include <ctime>

bool ConnectDataModule(TFdm& fdm, const QString& dialogTitle)
{
    const DbSettings s = DbSettings::read(fdm.Ini());
    const SiteOpenResult opened = OpenSiteDatabase(fdm, s, &AskForNewSite);
    // No settings dialog here: the connection worked but the database cannot serve this program,
    // so the reason is shown and the start ends.
    if (opened.outcome == SiteOpen::Unusable) {
        AskOrTell(opened.message, 0);
        return false;
    }
    if (opened.ready()) {
        for (const QString& notice : opened.notices) AskOrTell(notice, 0);
        return true;
    }
    // Only an embedded file that exists yet did not open gets its error shown first; a declined
    // new file or an unreachable server goes straight to the dialog.
    if (opened.outcome == SiteOpen::NotConnected && s.kind == DbKind::Sqlite && QFileInfo::exists(fdm.SqliteFilePath(s)))
        AskOrTell(fdm.LastError(), 0);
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
    // Makes the C library take up the TZ value just set.
    tzset();
#endif
}

bool CheckDisplayAvailable(const char* programPath)
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // A platform such as "offscreen" draws without a display server, so only an unset, xcb or
    // wayland choice goes on to the display variables.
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

namespace {
// Qt's Chinese catalogue with the few texts it leaves English: the file dialog's list names a
// folder's type through a context the catalogue lacks.
class QtChineseTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    // The gap texts exist even when no catalogue was loaded, so this translator never counts as
    // empty.
    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        // The catalogue wins; only an empty answer in this one context falls through to the table,
        // so "Drive" gives "驱动器" while an unlisted text stays empty.
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (!text.isEmpty() || qstrcmp(context, "QAbstractFileIconProvider") != 0) return text;
        static const std::pair<const char*, const char*> gaps[] = {
            {"Folder", "文件夹"}, {"Drive", "驱动器"}, {"Shortcut", "快捷方式"}, {"Unknown", "未知"}};
        for (const auto& [english, chinese] : gaps)
            if (qstrcmp(sourceText, english) == 0) return QString::fromUtf8(chinese);
        return text;
    }
};
}  // namespace

QTranslator* InstallQtChinese()
{
    // The programs speak Chinese whatever the station's system locale: the date pickers' month
    // and day names, the numbers and dates Qt writes.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* translator = new QtChineseTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        qWarning("Qt's Chinese translations (qtbase_zh_CN.qm) are missing: standard buttons stay English");
    QCoreApplication::installTranslator(translator);
    return translator;
}
