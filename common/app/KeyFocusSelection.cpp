#include "KeyFocusSelection.h"
#include "dialogs/FormParts.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>

namespace {
// The line a click into the box types into: the box's own, a number box's or an editable combo box's.
QLineEdit* typingLineOf(QWidget* box)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box)) return edit;
    if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->lineEdit();
    // A date box's line too: selecting its text leaves it alone (SelectBoxText).
    if (qobject_cast<QAbstractSpinBox*>(box)) return box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// The box still shows the number the program put in ("1", "0.00"): the user has typed nothing
// into it since (a line's modified flag is the user's; the program's setText clears it).
bool holdsPresetNumber(const QLineEdit* line)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[-+]?\d+(\.\d+)?\s*$)"));
    return !line->isReadOnly() && !line->isModified() && number.match(line->text()).hasMatch();
}

class KeyFocusSelectionFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn: {
            if (!watched->isWidgetType()) return false;
            auto* box = static_cast<QWidget*>(watched);
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A popup closing (a combo's list, a completer) gives the focus back to the box being
            // typed in: the typing goes on where it was.
            if (reason == Qt::PopupFocusReason) return false;
            if (reason != Qt::MouseFocusReason) {
                SelectBoxText(box);
                return false;
            }
            // The click puts the cursor where it lands; once it is done, a preset is selected.
            QLineEdit* line = typingLineOf(box);
            m_clickedBox = box;
            m_clickedLine = line && holdsPresetNumber(line) ? line : nullptr;
            return false;
        }
        case QEvent::MouseButtonRelease:
            if (m_clickedLine && watched == m_clickedLine) {
                // A drag across the text keeps what it selected.
                if (m_clickedBox && !m_clickedLine->hasSelectedText()) SelectBoxText(m_clickedBox);
                m_clickedLine = nullptr;
            }
            return false;
        case QEvent::FocusOut:
            if (watched == m_clickedBox) m_clickedLine = nullptr;
            return false;
        default: return false;
        }
    }

private:
    QPointer<QWidget> m_clickedBox;
    QPointer<QLineEdit> m_clickedLine;
};
}  // namespace

QObject* InstallKeyFocusSelection()
{
    auto* filter = new KeyFocusSelectionFilter(qApp);
    qApp->installEventFilter(filter);
    return filter;
}
