#pragma once
#include "ChargeLine.h"
#include "RoomStay.h"
#include "SweepPass.h"
#include <QSet>

namespace ChargeMode {
inline const QString Period = QStringLiteral("JBSC");        // basic period, buyout, stage, surcharge
inline const QString Overtime = QStringLiteral("CS");        // surcharge of the overtime-fee cycle
inline const QString DayRent = QStringLiteral("QRZ");        // full-day rent
inline const QString HalfDayRent = QStringLiteral("BRZ");    // half-day rent
inline const QString BasicBeforeDays = QStringLiteral("JBQRZ_JB");
inline const QString DayAfterBasic = QStringLiteral("JBQRZ_QR");
}
inline constexpr int NewPeriodOrigin = 1;  // Time_fee of the basic line opening a period after a buyout

// The two surcharges of an overtime hour: the first at `first` minutes past its start, the
// second at `second` minutes.
struct Surcharges {
    int first = 0;
    Money firstFee;
    int second = 0;
    Money secondFee;
    // Below these bounds a mark would not move and a surcharge would fall due at every look.
    bool Sound() const { return first > 0 && second > 0 && first < second; }
};

// Which surcharge of the overtime hour starting at Jssj falls due at now by the two-step rule
// (marks Fr_sj and FrTsj): 1 the first, 2 the second, 0 none.
int DueSurcharge(const RoomStay& stay, const Surcharges& s, const QDateTime& now);

// The frame of the room passes: the rooms of one billing kind (FeeBZ) whose guest room is
// occupied, taken from the sweep's one selection of open stays (which first moves on the
// overtime hours over, see ReadOpenStays). Only the rooms that selection shows something due
// for are locked; they are charged in batches of transactions: the rooms and their tags'
// groups are locked, each stay is read anew and decided on as it stands, so a stay closed or
// moved meanwhile is left alone.
class RoomPass : public SweepPass {
public:
    void Run(SweepContext& context) override;
    int Kind() const { return m_kind; }

protected:
    explicit RoomPass(int kind) : m_kind(kind) {}
    // One room, inside its transaction; returns the lines booked. Throws DbError.
    virtual int ChargeRoom(SweepContext& context, const RoomStay& stay) = 0;
    // Whether the stay, as read without a lock, has something due at the sweep's time: the
    // same decision ChargeRoom makes, without its writes. When in doubt, true: a room left out
    // here is not charged in this sweep. Throws DbError.
    virtual bool Due(SweepContext&, const RoomStay&) { return true; }
    // The pass's rooms that may need a change, judged before any lock, in room order; the
    // decision is still the one made under the lock. By default the rooms the sweep's selection
    // shows something due for. Throws DbError.
    virtual std::vector<StayRef> Candidates(SweepContext& context);

    // A line on the room's tag with the scheme's code, booked at the sweep's time unless set.
    static TimedCharge RoomCharge(const SweepContext& context, const RoomStay& stay, const QString& item,
                                  const QString& mode);
    static int Book(SweepContext& context, const TimedCharge& charge);
    // The two-step rule of an overtime hour starting at Jssj, marked by Fr_sj and FrTsj: at
    // most one surcharge per look, booked at the time it fell due.
    int ChargeSurcharge(SweepContext& context, const RoomStay& stay, const Surcharges& s, const QString& item,
                        const QString& mode);
    // Books a surcharge of the scheme's overtime item; the item missing from the price list
    // books nothing, and the log says so once per room.
    int BookSurcharge(SweepContext& context, const RoomStay& stay, const TimedCharge& charge);
    // A rule the scheme's values cannot run is skipped; the log says so once per room.
    void Skip(SweepContext& context, const RoomStay& stay, const QString& why);
    // Whether the log has already said so: such a rule is not due again.
    bool Skipped(const RoomStay& stay, const QString& why) const;
    // A surcharge is due, or the surcharges are unsound and the log has not said so (unsound:
    // the words it says it with).
    bool SurchargeDue(const RoomStay& stay, const Surcharges& s, const QDateTime& now, const QString& unsound) const;

private:
    bool takes(const RoomStay& stay, const QDateTime& now) const;
    int m_kind;
    QSet<QString> m_noted;
};
