/*
 * Charges rooms for overtime, buyouts and a price cap. Due makes the same kind of tests as
 * ChargeRoom without charging, taking its sums from the sweep's LineSums where ChargeRoom sums
 * through the database, so a condition changed in one has to change in the other. ChargeRoom tries
 * the cap first, then either continues a running buyout or books overtime and looks at an
 * automatic buyout. The stay is not updated by these writes, so later steps still see its old
 * clocks.
 */
#include "BasicBuyoutPass.h"
#include "RoomLines.h"
#include "data/Fdm.h"

namespace {
const QString AverageMethod = QStringLiteral("平均计费法");
const QString TwoStageMethod = QStringLiteral("两段计费法");

const QString NoAverageStep = QStringLiteral("平均计费分钟数不大于0");
const QString UnsoundTwoStage = QStringLiteral("两段计费的分钟数不合理");
const QString ShortBuyout = QStringLiteral("买断时长不足1小时，不能续买断");
QString missingCapItem(const QString& item) { return QStringLiteral("封顶项目%1不存在").arg(item); }

// The numbers are the values of mdcs_JF in the scheme; a missing value is read as -1 and treated
// like NewBasicPeriod.
enum class AfterBuyout { NewBasicPeriod = 0, NewBuyout = 1, Overtime = 2 };

// The room is cleared for the sums, so code that goes on to discard these lines has to name the
// room again, as autoBuyout does.
RoomLines capLines(const RoomStay& stay)
{
    RoomLines all = RoomLines::Of(stay, ChargeMode::Period);
    all.room.clear();
    all.ownOnly = true;
    return all;
}

RoomLines buyoutLines(const RoomStay& stay)
{
    RoomLines open = capLines(stay);
    open.openOnly = true;
    return open;
}
}  // namespace

bool BasicBuyoutPass::Due(SweepContext& context, const RoomStay& stay)
{
    const Money highFee = stay.Fee("HighFee");
    // A HighFee below 1 yuan means no cap, and a sum equal to HighFee already reaches it.
    if (highFee >= Money::fromYuan(1) && context.LineSums().Sum(capLines(stay)) >= highFee) {
        const QString item = stay.Code("CSbm");
        // A missing cap item still makes the room due until its skip is known, so that cap gets to
        // report it; after that the other checks decide.
        if (context.Items().Find(item) || !Skipped(stay, missingCapItem(item))) return true;
    }
    if (stay.buyOut == 1) {
        // mdcs_min is the grace after the buyout's end: with 10, ten minutes past still waits and
        // eleven goes on.
        if (MinutesCrossed(stay.paidUntil, context.now) <= stay.Int("mdcs_min")) return false;
        const int choice = stay.OptionalInt("mdcs_JF").value_or(-1);
        if (choice == -1 || choice == int(AfterBuyout::NewBasicPeriod)) return true;
        if (choice == int(AfterBuyout::NewBuyout)) return stay.Int("Mdtime") > 0 || !Skipped(stay, ShortBuyout);
        return choice == int(AfterBuyout::Overtime) && overtimeDue(context, stay);
    }
    if (overtimeDue(context, stay)) return true;
    if (stay.Int("jbmd") == 0) return false;
    const ChargeItem* buyout = context.Items().Find(stay.Code("Mdbm"));
    // Equality is enough: open lines of 300 reach a buyout price of 300.
    return buyout && buyout->listPrice <= context.LineSums().Sum(buyoutLines(stay));
}

// A method that is neither of the two never makes overtime due. Unusable settings do until their
// skip is known, so that overtime gets to report them.
bool BasicBuyoutPass::overtimeDue(SweepContext& context, const RoomStay& stay) const
{
    const QString method = stay.Code("Jbjsfs");
    if (method == AverageMethod) {
        const int step = stay.Int("Pjmin");
        if (step <= 0) return !Skipped(stay, NoAverageStep);
        return MinutesCrossed(stay.paidUntil, context.now) / step >= 1;
    }
    if (method == TwoStageMethod)
        return SurchargeDue(stay, {stay.Int("fjbmin"), stay.Fee("fJbfee"), stay.Int("Sjbmin"), stay.Fee("SJbfee")},
                            context.now, UnsoundTwoStage);
    return false;
}

int BasicBuyoutPass::ChargeRoom(SweepContext& context, const RoomStay& stay)
{
    const int capped = cap(context, stay);
    // Only a negative result means not capped: a capped room gets no overtime or buyout, even if
    // Book returns 0.
    if (capped >= 0) return capped;
    if (stay.buyOut == 1) return continueBuyout(context, stay);
    int booked = overtime(context, stay, false);
    // Comes after overtime because a buyout counts from periodStart and sets Jssj anew, replacing
    // the value overtime may have moved it to.
    if (stay.Int("jbmd") != 0) booked += autoBuyout(context, stay);
    return booked;
}

// -1: not capped.
int BasicBuyoutPass::cap(SweepContext& context, const RoomStay& stay)
{
    const Money highFee = stay.Fee("HighFee");
    if (highFee < Money::fromYuan(1)) return -1;
    if (capLines(stay).Sum(context.fdm) < highFee) return -1;
    // Capping replaces the room's lines by the cap line: without its item it would drop them.
    const QString item = stay.Code("CSbm");
    if (!context.Items().Find(item)) {
        Skip(context, stay, missingCapItem(item));
        return -1;
    }
    SetStayColumns(context.fdm, stay.id, {{"BFjfzt", 1}});
    RoomLines own = RoomLines::Of(stay, ChargeMode::Period);
    own.ownOnly = true;
    // Discarded before the cap line is booked, since that line has the same mode and room and
    // would go with them. With HighFee 200 and lines of 215, one line of 200 is booked instead.
    own.Discard(context.fdm);
    TimedCharge charge = RoomCharge(context, stay, item, ChargeMode::Period);
    charge.fee = highFee;
    charge.bookingTime = stay.periodStart;
    return Book(context, charge);
}

int BasicBuyoutPass::continueBuyout(SweepContext& context, const RoomStay& stay)
{
    if (MinutesCrossed(stay.paidUntil, context.now) <= stay.Int("mdcs_min")) return 0;
    const int choice = stay.OptionalInt("mdcs_JF").value_or(-1);
    if (choice == -1 || choice == int(AfterBuyout::NewBasicPeriod)) {
        // Locked before the new period's line is booked, so that line is not among them.
        RoomLines::Of(stay, ChargeMode::Period).Lock(context.fdm);
        // Counted from the old end and not from now, so a late sweep does not shift the period: an
        // end at 20:00 with jbtime 2 gives 22:00.
        const QDateTime end = PlusMinutes(stay.paidUntil, 60LL * stay.Int("jbtime"));
        // The new period starts with no surcharge booked: all three marks at its end.
        SetStayColumns(context.fdm, stay.id, {{"KFmd", 0}, {"Jssj", end}, {"Fr_sj", end}, {"FrTsj", end}});
        TimedCharge charge = RoomCharge(context, stay, stay.Code("Jbbm"), ChargeMode::Period);
        charge.bookingTime = stay.periodStart;
        charge.origin = NewPeriodOrigin;
        return Book(context, charge);
    }
    if (choice == int(AfterBuyout::NewBuyout)) {
        if (stay.Int("Mdtime") <= 0) {
            Skip(context, stay, ShortBuyout);
            return 0;
        }
        RoomLines::Of(stay, ChargeMode::Period).Lock(context.fdm);
        // The new buyout follows on from the end of the one that ran out.
        return buyOut(context, stay, stay.paidUntil);
    }
    if (choice == int(AfterBuyout::Overtime)) return overtime(context, stay, true);
    return 0;
}

int BasicBuyoutPass::overtime(SweepContext& context, const RoomStay& stay, bool leavesBuyout)
{
    const QString method = stay.Code("Jbjsfs");
    const QString item = stay.Code("CSbm");
    if (method == AverageMethod) {
        const int step = stay.Int("Pjmin");
        if (step <= 0) {
            Skip(context, stay, NoAverageStep);
            return 0;
        }
        // Only whole steps are charged: 75 minutes at a step of 30 give 2, the clock moves on by
        // 60 minutes, and the other 15 count towards the next step.
        const int n = MinutesCrossed(stay.paidUntil, context.now) / step;
        if (n < 1) return 0;
        std::vector<ClockValue> clocks;
        // Leaving the buyout and moving the paid time go into the same write.
        if (leavesBuyout) clocks.push_back({"KFmd", 0});
        clocks.push_back({"Jssj", PlusMinutes(stay.paidUntil, qint64(step) * n)});
        SetStayColumns(context.fdm, stay.id, clocks);
        TimedCharge charge = RoomCharge(context, stay, item, ChargeMode::Period);
        charge.fee = stay.Fee("Pjfee");
        charge.quantity = Quantity::fromInt(n);
        charge.amount = stay.Fee("Pjfee") * n;
        return BookSurcharge(context, stay, charge);
    }
    if (method == TwoStageMethod) {
        const Surcharges s{stay.Int("fjbmin"), stay.Fee("fJbfee"), stay.Int("Sjbmin"), stay.Fee("SJbfee")};
        // Checked before anything is charged, so unsound settings leave the room with a reported
        // skip and no line.
        if (!s.Sound()) {
            Skip(context, stay, UnsoundTwoStage);
            return 0;
        }
        return ChargeSurcharge(context, stay, s, item, ChargeMode::Period);
    }
    return 0;
}

int BasicBuyoutPass::autoBuyout(SweepContext& context, const RoomStay& stay)
{
    // Without its item there is no buyout price: the room stays on overtime.
    const ChargeItem* item = context.Items().Find(stay.Code("Mdbm"));
    if (!item) return 0;
    RoomLines open = buyoutLines(stay);
    if (item->listPrice > open.Sum(context.fdm)) return 0;
    // The room goes back into the selection before the discard, which must reach only this room's
    // lines.
    open.room = stay.room;
    open.Discard(context.fdm);
    // The buyout replaces the period's lines: it counts from the period's start.
    return buyOut(context, stay, stay.periodStart);
}

// A buyout from start: all four clocks move to its end and the locked buyout line is booked
// at its start.
int BasicBuyoutPass::buyOut(SweepContext& context, const RoomStay& stay, const QDateTime& start)
{
    // Mdtime is in hours: 3 from a start at 20:00 ends the buyout at 23:00.
    const QDateTime end = PlusMinutes(start, 60LL * stay.Int("Mdtime"));
    SetStayColumns(context.fdm, stay.id,
                   {{"KFmd", 1}, {"Jssj", end}, {"Fr_sj", end}, {"FrTsj", end}, {"Kfsdsj", end}});
    TimedCharge charge = RoomCharge(context, stay, stay.Code("Mdbm"), ChargeMode::Period);
    charge.bookingTime = start;
    charge.locked = true;
    return Book(context, charge);
}
