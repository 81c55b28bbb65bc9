#pragma once
#include "TagChange.h"
#include <QStringView>

class TFdm;

inline constexpr QStringView FillInSourceText = u"请填写原手牌！";
inline constexpr QStringView FillInTargetText = u"请填写目标手牌！";
inline constexpr QStringView SourceMissingText = u"原手牌不存在！";
inline constexpr QStringView SourceNotInUseText = u"原手牌还没有被使用！";
inline constexpr QStringView TargetMissingText = u"目标手牌不存在！";
inline constexpr QStringView TargetInUseText = u"目标手牌正在被使用！";
inline constexpr QStringView SwapFailedText = u"换牌失败！";

// Moves the guest of an in-use tag to a free tag in one transaction: the target takes the
// stay (start, surcharge clocks, the minimum-charge and deposit flags) and the group; the
// source becomes free with its flags cleared; the source's open lines move to the target and
// remember the source in zdsp, and its open deposits move to the target. When the source was its group's main tag, the target becomes
// the main tag and the members and the group's lines follow it. A tag that holds a guest
// room is not swapped. Everything is checked again under the lock.
TagChange SwapTag(TFdm& fdm, const QString& source, const QString& target);
