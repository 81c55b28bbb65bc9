#pragma once
#include "RoomPass.h"

// BillOvertimeCycleRooms (FeeBZ 5): two surcharges per overtime hour; once the room's open
// surcharges reach the threshold in yuan they are taken back and a further basic period,
// following on from the previous one, is booked instead.
class OvertimeCyclePass : public RoomPass {
public:
    OvertimeCyclePass() : RoomPass(5) {}
    QString Name() const override { return QStringLiteral("超时费循环计费"); }

protected:
    int ChargeRoom(SweepContext& context, const RoomStay& stay) override;
    bool Due(SweepContext& context, const RoomStay& stay) override;
};
