#include "TagForm.h"
#include "data/DbError.h"
#include "dialogs/TFWxts.h"
#include <QLineEdit>
#include <QPushButton>

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

void ShowChangeFailure(const TagChange& change, const char* what, QWidget* parent)
{
    if (!change.error.isEmpty()) qWarning("%s: %s", what, qPrintable(change.error));
    TFWxts::ShowTip(change.message, parent);
}

bool ShowDbError(const std::function<void()>& work, QWidget* parent)
{
    try {
        work();
        return true;
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), parent);
        return false;
    }
}
