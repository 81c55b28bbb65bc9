#pragma once
#include "StageScheme.h"

// BillStagesByFeeRooms (FeeBZ 4): the basic and the middle stage jump once the room's open
// stage lines reach the stage's threshold in yuan and otherwise book the two surcharges of
// each overtime hour; the buyout stage jumps once the room has overstayed its paid time by
// more than the threshold's minutes.
class StagesByFeePass : public RoomPass {
public:
    StagesByFeePass() : RoomPass(4) {}
    QString Name() const override { return QStringLiteral("三段按费用计费"); }

protected:
    int ChargeRoom(SweepContext& context, const RoomStay& stay) override;
    bool Due(SweepContext& context, const RoomStay& stay) override;

private:
    int jump(SweepContext& context, const RoomStay& stay, Stage from);
};
