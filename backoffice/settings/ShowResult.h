#pragma once
#include "SettingsResult.h"

class QWidget;

// Shows the result's message in the tip box (nothing when it has none) and focuses the
// field it names.
void Tip(QWidget* form, const SettingsResult& result);
// The same in the information box "系统提示".
void Inform(QWidget* form, const SettingsResult& result);

// Shows a settings result's message in the information box "系统提示" (nothing when it has
// none) and focuses the named field.
inline void InformResult(QWidget* form, SettingsResult result, const QString& field = QString())
{
    result.field = result.ok ? QString() : field;
    Inform(form, result);
}
