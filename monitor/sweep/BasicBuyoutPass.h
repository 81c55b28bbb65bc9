#pragma once
#include "RoomPass.h"

// BillBasicBuyoutRooms (FeeBZ 0 or below): once a room's paid time has run out, charges
// overtime by the scheme's method, buys the room out when its open period lines reach the
// buyout price, continues an expired buyout by the scheme's choice, and caps the room once
// its period lines reach HighFee.
class BasicBuyoutPass : public RoomPass {
public:
    BasicBuyoutPass() : RoomPass(0) {}
    QString Name() const override { return QStringLiteral("基本+买断计费"); }

protected:
    int ChargeRoom(SweepContext& context, const RoomStay& stay) override;
    bool Due(SweepContext& context, const RoomStay& stay) override;

private:
    bool overtimeDue(SweepContext& context, const RoomStay& stay) const;
    int cap(SweepContext& context, const RoomStay& stay);
    int continueBuyout(SweepContext& context, const RoomStay& stay);
    int overtime(SweepContext& context, const RoomStay& stay, bool leavesBuyout);
    int autoBuyout(SweepContext& context, const RoomStay& stay);
    int buyOut(SweepContext& context, const RoomStay& stay, const QDateTime& start);
};
