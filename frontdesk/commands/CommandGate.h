#pragma once
#include <QStringView>

// What the cashier reads for a command this build does not offer.
inline constexpr QStringView NotOpenText = u"该功能暂未开放！";
