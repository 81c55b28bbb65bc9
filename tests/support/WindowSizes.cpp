#include "support/WindowSizes.h"
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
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

namespace {
// Boxes that write no column and do not say so themselves: searches, the boxes that find a tag,
// room, item or card by its number, log-in, connection and station settings, numbers and amounts.
const QStringList TextBoxesWritingNoColumn{
    // searches (a report's keyword box says so itself: MarkWritesNoColumn)
    "TFspsz/RzEdit1", "TFxfxmsz/RzEdit1", "TFtpxmsz/RzEdit5", "TFygzl/RzEdit1", "TFhygl/RzEdit1", "TFxykhgl/RzEdit3",
    "TFwmgl/RzEdit2", "TFzdxg/RzEdit1", "TFfjyd/RzEdit1", "TFkfzjsp/RzEdit1", "TFxykhjz/RzEdit1", "TFkfkfls/RzComboBox3",
    "TFwtd/RzEdit1", "TFwtd/RzEdit2", "TFwtd/RzEdit3",
    // the card numbers whose members or passwords the maintenance page clears
    "TFxtcssz/RzEdit2", "TFxtcssz/RzEdit3",
    // a tag, room, item or card found by its number
    "TFghsp/RzEdit1", "TFghsp/RzEdit2", "TFhbsp/RzEdit1", "TFlhfp/RzEdit1", "TFspxx/RzEdit1", "TFtsp/RzEdit2",
    "TFspjs/RzEdit2", "TFkfqr/RzEdit1", "TFkfztgl/RzEdit1", "TFxfzz/RzEdit2", "TFsfjz/RzEdit1", "TFwmsf/RzEdit1",
    "TFghkf/RzEdit4", "TFghkf/RzEdit5", "TFkfdj/RzEdit2", "TFkfdj/TagCellEditor", "TFmain/RzEdit1", "TFmain/RzEdit2",
    "TFzjxf/RzEdit1", "TFzjxf/RzEdit2", "TFxfsl/RzEdit10", "TFxfsl/RzEdit11",
    // log-in, the connection and the station's own settings
    "TFlogin/RzComboBox1", "TFczyyz/RzEdit1", "TFSqlServer/RzComboBox1", "TFSqlServer/RzComboBox2",
    "TFSqlServer/RzEdit2", "TFxtsrf/RzComboBox1", "TFICsz/RzEdit1",
    // a refund's reason is asked for, not kept
    "TFxftd/RzComboBox1",
    // numbers and amounts
    "TFhysk/RzEdit3", "TFxghysk/RzEdit3", "TFwmsf/RzEdit6", "TFwmgl/RzEdit3", "TFxftd/RzEdit3", "TFxfsl/RzEdit1",
    "TFxfsl/RzEdit2", "TFxfsl/RzEdit3", "TFxfsl/RzEdit4", "TFxfxg/RzEdit1", "TFxfxg/RzEdit2", "TFxfxg/RzEdit3",
    "TFxfxg/RzEdit4", "TFxgxfsl/RzEdit2", "TFxgxfsl/RzEdit4",
};
}  // namespace

QStringList UnboundTextBoxes(QWidget* window, const QString& windowName)
{
    QStringList unbound;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (edit->isReadOnly() || !edit->isEnabledTo(window) || edit->echoMode() != QLineEdit::Normal || edit->validator())
            continue;
        QWidget* box = edit;
        auto* combo = qobject_cast<QComboBox*>(edit->parentWidget());
        if (combo && combo->lineEdit() == edit) box = combo;
        if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget())) continue;
        if (box->property("textColumn").isValid() || box->property("writesNoColumn").toBool()) continue;
        const QString name = windowName + u'/' + box->objectName();
        if (!TextBoxesWritingNoColumn.contains(name)) unbound << name;
    }
    return unbound;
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
        const QString name = QString::fromLatin1(maker.name);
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
        // A box a person types a text into that is written holds no more than its column.
        EXPECT_EQ(UnboundTextBoxes(window.get(), name), QStringList())
            << "bind each box to the column it writes (LimitToColumn) or list it as writing none";
    }
}
