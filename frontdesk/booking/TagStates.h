#pragma once
#include <QStringView>

// The hand-tag states the desk writes in Sph.Deskstatus.
namespace TagState {
inline constexpr int Free = 0;
inline constexpr int InUse = 1;
inline constexpr int Locked = 2;
inline constexpr int Held = 4;
// The back office stops a tag with Held and this text; a tag held for a guest shows another.
inline constexpr QStringView StoppedText = u"停用";
}  // namespace TagState
