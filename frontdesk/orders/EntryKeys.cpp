/*
 * Filters the key presses of a dialog and its boxes. A key goes first to the form handlers, then
 * to the steps of the box it was pressed in, and last to that box's character check; whatever none
 * of them takes continues to the widget. The constructor watches only the children that exist at
 * that moment, while OnKey for a box and AcceptOnly add their box themselves.
 */
#include "EntryKeys.h"
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

EntryKeys::EntryKeys(QWidget* dialog) : QObject(dialog), m_dialog(dialog)
{
    dialog->installEventFilter(this);
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus) child->installEventFilter(this);
}

// A second handler for the same key replaces the first.
void EntryKeys::OnKey(int key, std::function<bool()> handler) { m_keys.insert(key, std::move(handler)); }

void EntryKeys::OnEnter(QWidget* box, std::function<void()> step)
{
    // Return is the main key and Enter the keypad's, so both are registered; the step is copied
    // here and moved only in the second call.
    OnKey(box, Qt::Key_Return, step);
    OnKey(box, Qt::Key_Enter, std::move(step));
}

void EntryKeys::OnEnterMoveOn(std::initializer_list<QWidget*> boxes, std::function<void()> last)
{
    QWidget* from = nullptr;
    for (QWidget* box : boxes) {
        // For boxes a, b, c this links a to b and b to c; c is left for the last step below.
        if (from) OnEnter(from, [box] { box->setFocus(); });
        from = box;
    }
    if (from && last) OnEnter(from, std::move(last));
}

void EntryKeys::OnKey(QWidget* box, int key, std::function<void()> step)
{
    box->installEventFilter(this);
    m_boxKeys[box].insert(key, std::move(step));
}

void EntryKeys::AcceptOnly(QLineEdit* box, const QString& characters)
{
    box->installEventFilter(this);
    m_accept.insert(box, characters);
}

bool EntryKeys::FocusFirst(std::initializer_list<QWidget*> boxes)
{
    for (QWidget* box : boxes) {
        // Visibility is asked relative to the window, so this also works before the dialog is
        // shown, when isVisible would be false for every box.
        if (box && box->isEnabled() && box->isVisibleTo(box->window()) && box->focusPolicy() != Qt::NoFocus) {
            box->setFocus();
            return true;
        }
    }
    return false;
}

bool EntryKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const auto handler = m_keys.constFind(key->key());
    // A handler that returns false leaves the key to the box's own step and the character check.
    if (handler != m_keys.cend() && (*handler)()) return true;
    const auto box = m_boxKeys.constFind(watched);
    if (box != m_boxKeys.cend()) {
        const auto step = box->constFind(key->key());
        if (step != box->cend()) {
            (*step)();
            return true;
        }
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return QObject::eventFilter(watched, event);
    const auto accepted = m_accept.constFind(watched);
    if (accepted != m_accept.cend() && !key->text().isEmpty()) {
        const QChar c = key->text().at(0);
        // Control characters such as Backspace are not printable and pass. With ".-" accepted, "5"
        // and "." reach the box and "a" is swallowed.
        if (c.isPrint() && !(c >= u'0' && c <= u'9') && !accepted->contains(c)) return true;
    }
    return QObject::eventFilter(watched, event);
}
