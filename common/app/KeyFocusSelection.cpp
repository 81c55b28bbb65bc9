#include "KeyFocusSelection.h"
#include "dialogs/FormParts.h"
#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace {
class KeyFocusSelectionFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType()) return false;
        // A popup closing (a combo's list, a completer) gives the focus back to the box being
        // typed in: the typing goes on where it was.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason)
            SelectBoxText(qobject_cast<QWidget*>(watched));
        return false;
    }
};
}  // namespace

QObject* InstallKeyFocusSelection()
{
    auto* filter = new KeyFocusSelectionFilter(qApp);
    qApp->installEventFilter(filter);
    return filter;
}
