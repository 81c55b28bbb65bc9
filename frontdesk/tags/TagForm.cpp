/*
 * Reports failures to the operator as a tip; ShowChangeFailure also logs the database's text if
 * there is one.
 */
#include "TagForm.h"
#include "data/DbError.h"
#include "dialogs/TFWxts.h"
#include <QLineEdit>
#include <QPushButton>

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
        // Only DbError ends here; other exceptions pass on to the caller.
        TFWxts::ShowTip(e.message(), parent);
        return false;
    }
}
