#pragma once
#include "SettingsResult.h"
#include "catalogue/FormSupport.h"

// Shows a settings result's message in the information box "系统提示" (nothing when it has
// none) and focuses the named field.
inline void InformResult(QWidget* form, SettingsResult result, const QString& field = QString())
{
    result.field = result.ok ? QString() : field;
    Inform(form, result);
}
