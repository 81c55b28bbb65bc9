/*
 * Builds the TFzkxz picker with its own object name and window title.
 */
#include "TFxgzkxz.h"

TFxgzkxz::TFxgzkxz(TFdm& fdm, const QString& operatorCode, const QDate& today, QWidget* parent)
    : TFzkxz(fdm, operatorCode, today, parent)
{
    setObjectName(QStringLiteral("Fxgzkxz"));
    setWindowTitle(QStringLiteral("折扣协议"));
}
