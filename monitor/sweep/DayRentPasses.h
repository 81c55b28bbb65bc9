#pragma once
#include "RoomPass.h"

// BillDayRentRooms (FeeBZ 1): one full-day rent line whose quantity is the days charged so
// far, and a half-day rent line while the time of day, counted from the opening day, lies
// between the scheme's half-day and full-day times. Both are kept current in place.
class DayRentPass : public RoomPass {
public:
    DayRentPass() : RoomPass(1) {}
    QString Name() const override { return QStringLiteral("全日租计费"); }

    // Days charged and whether the half day applies at now for a stay opened at opened.
    struct Rent {
        qint64 days = 0;
        bool half = false;
    };
    static Rent RentAt(const QDateTime& opened, const QDateTime& now, bool fullDayFee, const QDateTime& halfDayTime,
                       const QDateTime& fullDayTime);

protected:
    int ChargeRoom(SweepContext& context, const RoomStay& stay) override;
    // The open day-rent rooms whose lines do not say what is due, read with their lines in one
    // statement: rooms whose lines are right are not locked at every sweep.
    std::vector<StayRef> Candidates(SweepContext& context) override;
};

// BillBasicThenDayRentRooms (FeeBZ 2): a basic line kept current until the basic time and
// its grace are over, then one full-day line; each day of the stay, counted from the opening
// time, runs the same once. Jssj holds the start of the day being billed.
class BasicThenDayRentPass : public RoomPass {
public:
    BasicThenDayRentPass() : RoomPass(2) {}
    QString Name() const override { return QStringLiteral("基本转全日租计费"); }

    // The start of the day of the stay after the one starting at dayStart: the opening time
    // plus the first whole number of days that lies past dayStart.
    static QDateTime NextDay(const QDateTime& opened, const QDateTime& dayStart);

protected:
    int ChargeRoom(SweepContext& context, const RoomStay& stay) override;
    bool Due(SweepContext& context, const RoomStay& stay) override;
};
