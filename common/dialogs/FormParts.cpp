/*
 * Builds small widgets the forms share and gives them their keyboard manners. EnterChain puts an
 * OnEnter action on a form's widgets; that action calls FocusByKey, which moves the focus and has
 * SelectBoxText select what the box holds. The makers return widgets owned by the parent passed
 * in, while SpanScreenWidth stands apart and only sizes a window.
 */
#include "FormParts.h"
#include "app/WindowPlacement.h"
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QPushButton* MakeUnfocusedButton(QWidget* parent, const char* name, const QString& caption)
{
    QPushButton* b = MakeButton(parent, name, caption);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QHBoxLayout* PlainButtonRow(const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

namespace {
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};
}  // namespace

void OnEnter(QWidget* widget, std::function<void()> action)
{
    auto* filter = new EnterFilter(widget, std::move(action));
    widget->installEventFilter(filter);
    // A filter sees only what is sent to the object it sits on, so an editable combo box needs it
    // on its inner line edit too.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

void FocusByKey(QWidget* widget)
{
    // Only a key's reason marks the window's focus as moved by the keyboard (Tab's own reason does
    // so only inside Qt's handling of the Tab key).
    widget->setFocus(Qt::ShortcutFocusReason);
    SelectBoxText(widget);
}

void SelectBoxText(QWidget* widget)
{
    // A date or time box keeps its own way: the focus selects one of its parts.
    if (qobject_cast<QDateTimeEdit*>(widget) || qobject_cast<QDateTimeEdit*>(widget->parentWidget())) return;
    // The date and time boxes had to leave first: QDateTimeEdit is itself a QAbstractSpinBox and
    // would be selected whole below.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) spin->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit()) combo->lineEdit()->selectAll();
}

void EnterChain(const QList<QWidget*>& chain)
{
    // For a chain A, B, C, Enter in A tries B, then C, and Enter in B tries C. Whether a widget is
    // enabled is asked at the press, not here: with B disabled by then, A goes to C. With none
    // enabled the focus stays and the press is still taken.
    for (int i = 0; i + 1 < chain.size(); ++i) {
        const QList<QWidget*> after = chain.mid(i + 1);
        OnEnter(chain.at(i), [after] {
            for (QWidget* next : after)
                if (next->isEnabled()) {
                    FocusByKey(next);
                    return;
                }
        });
    }
}

void SpanScreenWidth(QWidget* window, int height)
{
    const QRect screen = window->screen()->availableGeometry();
    const QRect room = screen.marginsRemoved(FrameAllowance);
    // With 1000 pixels of room, a height of 1200 opens at 1000; a height of 0 with a layout asking
    // for 400 opens at 400.
    window->resize(room.width(), std::min(height > 0 ? height : window->sizeHint().height(), room.height()));
}
