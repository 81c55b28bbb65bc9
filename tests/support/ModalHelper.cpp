/*
 * Answers modal windows from a timer while the code under test is blocked in their event loop.
 * AnswerModals queues the actions and must be called before the window opens; each newly met
 * window takes the next action, built by the functions further down. One script is shared by the
 * whole process, so a new call replaces whatever the previous one left.
 */
#include "support/ModalHelper.h"
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
struct Script {
    QList<ModalAction> actions;
    // Turns null when the window is destroyed, so a later window at the same address is not taken
    // for the one already answered.
    QPointer<QWidget> last;
    QTimer* timer = nullptr;
    // Milliseconds counted in ticks for the whole script, not for each window: at 5 a tick, a
    // timeout of 5000 stops it on tick 1001.
    int elapsed = 0;
    int timeout = 5000;
};
Script& script()
{
    static Script s;
    return s;
}
}  // namespace

void AnswerModals(QList<ModalAction> actions, int timeoutMs)
{
    Script& s = script();
    s.actions = std::move(actions);
    s.last = nullptr;
    s.elapsed = 0;
    s.timeout = timeoutMs;
    if (!s.timer) {
        s.timer = new QTimer(qApp);
        s.timer->setInterval(5);
        QObject::connect(s.timer, &QTimer::timeout, [] {
            Script& sc = script();
            sc.elapsed += sc.timer->interval();
            // Actions left at the timeout stay queued, which is how PendingModalActions shows that
            // a window never came.
            if (sc.actions.isEmpty() || sc.elapsed > sc.timeout) { sc.timer->stop(); return; }
            QWidget* modal = QApplication::activeModalWidget();
            // Long work's progress box is modal while the work runs, and is no question to answer.
            if (!modal || !modal->isVisible() || modal == sc.last || modal->objectName() == u"ProgressWindow") return;
            // Set before the action runs, so that later ticks pass over this window while it is
            // still open. If another window is answered on top of it and closes, this one counts
            // as new again and takes the next action.
            sc.last = modal;
            // Run the action outside this timer's slot: a timer does not fire again while its
            // slot runs, and the action may open the next modal window itself.
            QTimer::singleShot(0, modal, [action = sc.actions.takeFirst(), modal] { action(modal); });
        });
    }
    s.timer->start();
}

int PendingModalActions() { return script().actions.size(); }

ModalAction ClickButton(const QString& textOrName, QString* seenText)
{
    return [textOrName, seenText](QWidget* modal) {
        if (seenText) {
            // Read before the click, which may close the window; seenText must still exist when
            // the action runs.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) *seenText = box->text();
            else if (auto* label = modal->findChild<QLabel*>()) *seenText = label->text();
        }
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
            if (b->objectName() == textOrName || b->text().remove(u'&') == textOrName) {
                b->click();
                return;
            }
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // Standard buttons carry translated texts; fall back to the role names.
            const QMap<QString, QMessageBox::StandardButton> roles{
                {QStringLiteral("OK"), QMessageBox::Ok}, {QStringLiteral("Yes"), QMessageBox::Yes},
                {QStringLiteral("No"), QMessageBox::No}, {QStringLiteral("Cancel"), QMessageBox::Cancel}};
            if (QAbstractButton* b = box->button(roles.value(textOrName, QMessageBox::NoButton))) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << textOrName.toStdString() << " on " << modal->objectName().toStdString();
        // Closed so that the caller waiting on the window can return after the failure.
        modal->close();
    };
}

ModalAction CloseWindow(QString* className)
{
    return [className](QWidget* modal) {
        if (className) *className = QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    };
}

ModalAction SaveFileAs(const QString& path, QString* dialogName)
{
    return [path, dialogName](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->objectName().toStdString();
        if (dialogName) *dialogName = dialog->objectName();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        // Return accepts the dialog through its own handling, as a typed name would.
        QTest::keyClick(name, Qt::Key_Return);
    };
}

ModalAction ClickOnNextMessageBox(const QString& textOrName, QString* seenText, int timeoutMs)
{
    // The window given is left alone: the action only starts a poll and returns, so that this
    // window can go on to open the box.
    return [textOrName, seenText, timeoutMs](QWidget*) {
        auto* poll = new QTimer(qApp);
        // On the heap because the count must outlive this call; the poll's last tick deletes it.
        auto* waited = new int(0);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [=] {
            *waited += poll->interval();
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box && *waited < timeoutMs) return;
            poll->stop();
            poll->deleteLater();
            delete waited;
            if (box) ClickButton(textOrName, seenText)(box);
            else ADD_FAILURE() << "no message box came";
        });
        poll->start();
    };
}
