/*
 * Tip and Inform show a result's text in different boxes, then focus the named field in one shared
 * step.
 */
#include "ShowResult.h"
#include "dialogs/AskOrTell.h"
#include "dialogs/TFWxts.h"
#include <QWidget>

namespace {
void focusField(QWidget* form, const SettingsResult& result)
{
    if (result.field.isEmpty()) return;
    // Searches nested children too; an objectName the form lacks leaves the focus alone.
    if (auto* field = form->findChild<QWidget*>(result.field)) field->setFocus();
}
}  // namespace

void Tip(QWidget* form, const SettingsResult& result)
{
    if (!result.message.isEmpty()) TFWxts::ShowTip(result.message, form);
    focusField(form, result);
}

void Inform(QWidget* form, const SettingsResult& result)
{
    if (!result.message.isEmpty()) AskOrTell(result.message, 0);
    focusField(form, result);
}
