#include "BoardEntry.h"
#include <QKeyEvent>

BoardEntry::BoardEntry(const QString& commandChars, QWidget* parent)
    : QLineEdit(parent), m_commandChars(commandChars)
{
}

bool BoardEntry::isCommandKey(const QKeyEvent* event) const
{
    const QString text = event->text();
    return text.size() == 1 && m_commandChars.contains(text.front());
}

bool BoardEntry::event(QEvent* event)
{
    // A line edit claims printable keys before shortcuts see them; leave these to the shortcuts.
    if (event->type() == QEvent::ShortcutOverride && isCommandKey(static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return false;
    }
    return QLineEdit::event(event);
}

void BoardEntry::keyPressEvent(QKeyEvent* event)
{
    if (isCommandKey(event)) {
        event->ignore();  // on to the parent window
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit EnterPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
