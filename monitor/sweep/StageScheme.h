#pragma once
#include "RoomPass.h"

// The three stages of the stage schemes (FeeBZ 3 and 4), as kfsdsc numbers them and as the
// jump texts name them.
enum class Stage { Basic = 1, Middle = 2, Buyout = 3 };

// The stage a jump text names; none for any other text.
std::optional<Stage> StageNamed(const QString& text);

// A stage's columns in Time_Fee.
struct StageColumns {
    const char* item;
    const char* hours;
    const char* threshold;  // kind 3: minutes; kind 4: yuan (minutes in the buyout stage)
    const char* jump;       // the jump text
    const char* first;      // surcharges (none in the buyout stage)
    const char* firstFee;
    const char* second;
    const char* secondFee;
};
const StageColumns& ColumnsOf(Stage stage);

Surcharges SurchargesOf(const RoomStay& stay, Stage stage);
// A jump that discards the open stage lines moves the room forward to a later stage.
inline bool Discards(Stage from, Stage to) { return int(to) > int(from); }

// What a scheme's values cannot run, in the words of the log.
inline const QString UnsoundStageSurcharges = QStringLiteral("超时加收的分钟数不合理");
inline const QString ShortJumpStage = QStringLiteral("跳转的时段不足1小时");
