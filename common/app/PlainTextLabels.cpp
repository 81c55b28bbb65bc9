#include "PlainTextLabels.h"
#include <QApplication>
#include <QEvent>
#include <QLabel>

namespace {
// A label is made plain when it is polished, before it is first shown.
class PlainTextLabelFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto* label = qobject_cast<QLabel*>(watched)) label->setTextFormat(Qt::PlainText);
        return false;
    }
};
}  // namespace

QObject* InstallPlainTextLabels()
{
    auto* filter = new PlainTextLabelFilter(qApp);
    qApp->installEventFilter(filter);
    return filter;
}
