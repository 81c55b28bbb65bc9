#pragma once
#include "StageScheme.h"

// BillStagesByTimeRooms (FeeBZ 3): once the paid time has run out, a room whose minutes since
// its stage start exceed the stage's threshold jumps to the stage its jump text names;
// otherwise the basic and the middle stage book their hourly surcharges.
class StagesByTimePass : public RoomPass {
public:
    StagesByTimePass() : RoomPass(3) {}
    QString Name() const override { return QStringLiteral("三段按时段计费"); }

protected:
    int ChargeRoom(SweepContext& context, const RoomStay& stay) override;
    bool Due(SweepContext& context, const RoomStay& stay) override;

private:
    int jump(SweepContext& context, const RoomStay& stay, Stage from);
    int surcharge(SweepContext& context, const RoomStay& stay, Stage stage, int minutes);
};
