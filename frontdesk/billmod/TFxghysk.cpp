/*
 * Builds TFhysk for the given target, under its own object name.
 */
#include "TFxghysk.h"

TFxghysk::TFxghysk(MemberCardTarget& target, QWidget* parent) : TFhysk(target, false, parent)
{
    setObjectName(QStringLiteral("TFxghysk"));
}
