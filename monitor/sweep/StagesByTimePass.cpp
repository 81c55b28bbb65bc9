/*
 * Bills by the minutes from the period start to the sweep's time, whatever the lines add up to.
 * ChargeRoom tries the jump first and turns to the surcharges only while the threshold is not
 * exceeded; Due repeats its tests beforehand, so the two must change together. Jumps and
 * surcharges write the stay's clocks before booking, and later sweeps decide by those clocks.
 */
#include "StagesByTimePass.h"
#include "RoomLines.h"
#include "data/Fdm.h"

int StagesByTimePass::ChargeRoom(SweepContext& context, const RoomStay& stay)
{
    if (stay.stage < 1 || stay.stage > 3) return 0;
    const Stage stage = Stage(stay.stage);
    const int minutes = MinutesCrossed(stay.periodStart, context.now);
    if (minutes > stay.Int(ColumnsOf(stage).threshold)) return jump(context, stay, stage);
    if (stage == Stage::Buyout) return 0;
    return surcharge(context, stay, stage, minutes);
}

bool StagesByTimePass::Due(SweepContext& context, const RoomStay& stay)
{
    if (stay.stage < 1 || stay.stage > 3) return false;
    const Stage stage = Stage(stay.stage);
    const int minutes = MinutesCrossed(stay.periodStart, context.now);
    if (minutes > stay.Int(ColumnsOf(stage).threshold)) {
        const std::optional<Stage> to = StageNamed(stay.Code(ColumnsOf(stage).jump));
        return to && (Discards(stage, *to) || stay.Int(ColumnsOf(*to).hours) > 0 || !Skipped(stay, ShortJumpStage));
    }
    if (stage == Stage::Buyout) return false;
    const Surcharges s = SurchargesOf(stay, stage);
    if (!s.Sound()) return !Skipped(stay, UnsoundStageSurcharges);
    // Mirrors the two booking branches of surcharge: the second mark is reached, or the first is
    // reached and its fee is still open.
    return minutes >= s.first && (minutes >= s.second || stay.firstMark == stay.paidUntil);
}

int StagesByTimePass::jump(SweepContext& context, const RoomStay& stay, Stage from)
{
    const std::optional<Stage> to = StageNamed(stay.Code(ColumnsOf(from).jump));
    if (!to) return 0;
    const int hours = stay.Int(ColumnsOf(*to).hours);
    RoomLines lines = RoomLines::Of(stay, ChargeMode::Period);
    TimedCharge charge = RoomCharge(context, stay, stay.Code(ColumnsOf(*to).item), ChargeMode::Period);
    if (Discards(from, *to)) {
        // Forward to a later stage: its hours count from the opening time.
        lines.openOnly = true;
        lines.Discard(context.fdm);
        // Opened at 10:00 and jumping to a 5-hour stage, the room is paid until 15:00. Kfsdsj is
        // not written, so the minutes go on counting from the same start.
        const QDateTime end = PlusMinutes(stay.opened, 60LL * hours);
        SetStayColumns(context.fdm, stay.id, {{"Jssj", end}, {"Fr_sj", end}, {"kfsdsc", int(*to)}});
        charge.locked = *to == Stage::Buyout;
        return Book(context, charge);
    }
    if (hours <= 0) {
        Skip(context, stay, ShortJumpStage);
        return 0;
    }
    lines.Lock(context.fdm);
    // Moving the period start by the same hours takes the room back under the threshold: with a
    // threshold of 130 minutes and 2 hours, minute 131 becomes minute 11.
    const QDateTime end = PlusMinutes(stay.paidUntil, 60LL * hours);
    SetStayColumns(context.fdm, stay.id,
                   {{"Kfsdsj", PlusMinutes(stay.periodStart, 60LL * hours)}, {"Jssj", end}, {"Fr_sj", end}});
    return Book(context, charge);
}

int StagesByTimePass::surcharge(SweepContext& context, const RoomStay& stay, Stage stage, int minutes)
{
    const Surcharges s = SurchargesOf(stay, stage);
    if (!s.Sound()) {
        Skip(context, stay, UnsoundStageSurcharges);
        return 0;
    }
    const QString item = stay.Code("CSbm");
    const auto book = [&](const Money& fee) {
        TimedCharge charge = RoomCharge(context, stay, item, ChargeMode::Period);
        charge.fee = fee;
        return BookSurcharge(context, stay, charge);
    };
    if (minutes >= s.second && minutes >= s.first) {
        // Paid time moves on an hour, so the stay is not due again before then. Setting Fr_sj
        // equal to it reopens the first surcharge.
        const QDateTime next = PlusMinutes(stay.paidUntil, 60);
        SetStayColumns(context.fdm, stay.id, {{"Jssj", next}, {"Fr_sj", next}});
        int booked = 0;
        // With the second mark at 30, minute 45 books the second fee alone, while from minute 60
        // the first fee is booked with it.
        if (minutes >= 2 * s.second) booked += book(s.firstFee);
        return booked + book(s.secondFee);
    }
    if (minutes >= s.first && stay.firstMark == stay.paidUntil) {
        // Once Fr_sj has moved off Jssj, the equality test above fails, which keeps later sweeps
        // from booking the first fee again in this hour.
        SetStayColumns(context.fdm, stay.id, {{"Fr_sj", PlusMinutes(stay.firstMark, s.first)}});
        return book(s.firstFee);
    }
    return 0;
}
