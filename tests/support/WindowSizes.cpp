#include "support/WindowSizes.h"
#include <QDirIterator>
#include <QFile>
#include <QLayout>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>
#include <exception>
#include <gtest/gtest.h>

QString WindowSizeProblem(QWidget* window)
{
    window->ensurePolished();
    if (QLayout* layout = window->layout()) layout->activate();
    QSize needed = window->minimumSizeHint().expandedTo(window->minimumSize());
    // A window resized by its own code shows at that size; a maximised or full-screen one takes the screen.
    if (window->testAttribute(Qt::WA_Resized) && !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        needed = needed.expandedTo(window->size());
    const QSize room = TillScreen - WindowFrame;
    if (needed.width() <= room.width() && needed.height() <= room.height()) return {};
    return QStringLiteral("needs %1x%2 without its frame, the screen leaves %3x%4")
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

QStringList WindowClassesIn(const QStringList& folders)
{
    // Every class of the programs with its bases, from the headers of all folders: a window may
    // derive from a window class of another folder.
    static const QRegularExpression declaration(
        QStringLiteral(R"(^class\s+(\w+)\s*(?:final\s*)?:\s*([^{]+)\{?)"), QRegularExpression::MultilineOption);
    QMap<QString, QStringList> basesOf;
    QMap<QString, QSet<QString>> foldersOf;  // a name may be declared in two folders (namespaces)
    for (const char* folder : {"common", "frontdesk", "backoffice", "monitor"}) {
        QDirIterator it(QStringLiteral(QOL_SOURCE_DIR "/") + QLatin1String(folder), {QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = declaration.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                QStringList bases;
                for (QString base : match.captured(2).split(u',')) {
                    base = base.trimmed();
                    base.remove(QRegularExpression(QStringLiteral(R"(^(public|protected|private)\s+)")));
                    bases << base.trimmed();
                }
                basesOf[match.captured(1)] += bases;
                foldersOf[match.captured(1)].insert(QLatin1String(folder));
            }
        }
    }
    QSet<QString> windows{QStringLiteral("QDialog"), QStringLiteral("QMainWindow")};
    for (bool grown = true; grown;) {
        grown = false;
        for (auto it = basesOf.cbegin(); it != basesOf.cend(); ++it)
            for (const QString& base : it.value())
                if (windows.contains(base) && !windows.contains(it.key())) {
                    windows.insert(it.key());
                    grown = true;
                }
    }
    QStringList found;
    for (const QString& name : windows)
        for (const QString& folder : foldersOf.value(name))
            if (folders.contains(folder) && !found.contains(name)) found << name;
    found.sort();
    return found;
}

void CheckWindowSizes(const QStringList& folders, const QList<WindowMaker>& makers, const QStringList& bases)
{
    QStringList listed;
    for (const WindowMaker& maker : makers) {
        const QString name = QString::fromLatin1(maker.name);
        EXPECT_FALSE(listed.contains(name)) << "listed twice: " << maker.name;
        listed << name;
    }
    const QStringList declared = WindowClassesIn(folders);
    ASSERT_FALSE(declared.isEmpty()) << "no window classes found under " << QOL_SOURCE_DIR;
    for (const QString& name : declared)
        EXPECT_TRUE(listed.contains(name) || bases.contains(name))
            << name.toStdString() << " is a window: add a maker for it to the window-size test";
    for (const QString& name : listed)
        EXPECT_TRUE(declared.contains(name)) << name.toStdString() << " is no window class of " << folders.join(u' ').toStdString();

    for (const WindowMaker& maker : makers) {
        SCOPED_TRACE(maker.name);
        std::unique_ptr<QWidget> window;
        try {
            window = maker.make();
        } catch (const std::exception& e) {
            ADD_FAILURE() << maker.name << " could not be made: " << e.what();
            continue;
        }
        ASSERT_NE(window, nullptr);
        const QString problem = WindowSizeProblem(window.get());
        EXPECT_TRUE(problem.isEmpty()) << maker.name << ' ' << problem.toStdString();
    }
}
