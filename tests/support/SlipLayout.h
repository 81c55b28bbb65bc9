#pragma once
#include "slips/SlipOutput.h"
#include <QStringList>

// What would not print cleanly when the slip is laid out as the printer gets it: a number
// cell that takes more than one line, a number broken across two lines, a slip wider than
// its paper. Empty when the layout is sound.
QStringList SlipLayoutFaults(const RenderedSlip& slip);
