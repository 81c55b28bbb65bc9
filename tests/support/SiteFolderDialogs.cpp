/*
 * Answers modal dialogs from timers, so that the code that opened them can stay blocked in its own
 * event loop. The returned action passes the window to answer, which sorts it by class, shows a
 * file or print dialog the site's folder, waits for the files' types and rejects it. A print
 * preview goes round again: its buttons are pressed, and the dialog that opens comes back to
 * answer. The listing is shared by pointer through all these steps and must outlive them.
 */
#include "support/SiteFolderDialogs.h"
#include "support/SiteFileTypes.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
void listTheSiteFolder(QWidget* dialog, const QString& database, SiteFolderListing* listing)
{
    auto* files = dialog->findChild<QFileSystemModel*>();
    // Without a file model there is nothing to wait on, so the dialog counts as unlisted at once.
    if (!files) {
        listing->unlisted << QString::fromLatin1(dialog->metaObject()->className());
        return;
    }
    // The files a filter leaves out are listed all the same, only not shown: shown greyed, they
    // can be asked for.
    files->setNameFilterDisables(true);
    const QString folder = QFileInfo(database).absolutePath();
    if (auto* fileDialog = qobject_cast<QFileDialog*>(dialog)) fileDialog->setDirectory(folder);
    if (auto* printTo = dialog->findChild<QLineEdit*>(QStringLiteral("filename")); printTo && printTo->isEnabled()) {
        printTo->clear();
        // Typed key by key, because a completer reacts to a user's edits and not to setText; the
        // closing slash asks for the folder's contents.
        QTest::keyClicks(printTo, folder + u'/');
    }
    if (!WaitUntilSiteFilesTyped(*files, database)) listing->unlisted << QString::fromLatin1(dialog->metaObject()->className());
}

// Runs the action on the next modal window that opens over the opener.
void answerNextOver(QWidget* opener, std::function<void(QWidget*)> action)
{
    // Timer and counter live on the heap because this function returns before the first tick; the
    // tick that ends the wait frees both.
    auto* poll = new QTimer(qApp);
    auto* waited = new int(0);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [=] {
        *waited += poll->interval();
        QWidget* modal = QApplication::activeModalWidget();
        const bool came = modal && modal != opener && modal->isVisible();
        if (!came && *waited < 10000) return;
        poll->stop();
        poll->deleteLater();
        delete waited;
        // Posted, so that this tick is over before the action opens dialogs of its own; with modal
        // as context the call is dropped if the window is destroyed first.
        if (came) QTimer::singleShot(0, modal, [action, modal] { action(modal); });
        else ADD_FAILURE() << "no dialog opened over " << opener->metaObject()->className();
    });
    poll->start();
}

void answer(QWidget* modal, const QString& database, SiteFolderListing* listing);

// Presses the preview's button of the action (its text as the preview names it) and answers the
// dialog it opens.
void press(QPrintPreviewDialog& preview, const char* text, const QString& database, SiteFolderListing* listing)
{
    const QString named = QCoreApplication::translate("QPrintPreviewDialog", text);
    for (QAction* action : preview.findChildren<QAction*>()) {
        if (action->text() != named) continue;
        // Armed before the trigger, which may not return until the dialog it opens has closed.
        answerNextOver(&preview, [database, listing](QWidget* modal) { answer(modal, database, listing); });
        action->trigger();
        return;
    }
    ADD_FAILURE() << "the preview has no " << text;
}

void answer(QWidget* modal, const QString& database, SiteFolderListing* listing)
{
    // Recorded before anything nested runs, so a preview stands ahead of the dialogs its buttons
    // open.
    listing->dialogs << QString::fromLatin1(modal->metaObject()->className());
    if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal)) {
        // Pressing a button runs nested event loops, in which the preview may be destroyed; the
        // guarded pointer then reads null.
        const QPointer<QPrintPreviewDialog> shown(preview);
        press(*preview, "Print", database, listing);
        if (shown) press(*preview, "Page setup", database, listing);
        if (shown) preview->close();
        return;
    }
    if (qobject_cast<QFileDialog*>(modal) || qobject_cast<QPrintDialog*>(modal)) listTheSiteFolder(modal, database, listing);
    else if (!qobject_cast<QPageSetupDialog*>(modal)) ADD_FAILURE() << "an unexpected window: " << modal->metaObject()->className();
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
}
}  // namespace

ModalAction ListTheSiteFolderAndClose(const QString& database, SiteFolderListing* listing)
{
    return [database, listing](QWidget* modal) { answer(modal, database, listing); };
}

InTheSitesFolder::InTheSitesFolder(const QString& database) : m_startedIn(QDir::currentPath()), m_home(qgetenv("HOME"))
{
    // Resolved before the current directory changes, since a relative path would mean another
    // folder afterwards.
    const QString folder = QFileInfo(database).absolutePath();
    QDir::setCurrent(folder);
    qputenv("HOME", QFile::encodeName(folder));
}

InTheSitesFolder::~InTheSitesFolder()
{
    QDir::setCurrent(m_startedIn);
    qputenv("HOME", m_home);
}
