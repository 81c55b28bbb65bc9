/*
 * Applies the same conditions twice: Due tests a stay on the sweep's shared line sums, and
 * ChargeRoom decides anew on a sum taken within the charge. The two must change together, or due
 * rooms are passed over. A jump goes before any surcharge; it discards or locks the old lines,
 * then writes the clocks and the stage, then books the new stage's line.
 */
#include "StagesByFeePass.h"
#include "RoomLines.h"
#include "data/Fdm.h"

namespace {
// The room's open own stage lines, whose sum decides a jump.
RoomLines openLines(const RoomStay& stay)
{
    RoomLines open = RoomLines::Of(stay, ChargeMode::Period);
    open.openOnly = true;
    open.ownOnly = true;
    return open;
}
}  // namespace

int StagesByFeePass::ChargeRoom(SweepContext& context, const RoomStay& stay)
{
    // Any other number has to stop here, since ColumnsOf would give it the buyout columns.
    if (stay.stage < 1 || stay.stage > 3) return 0;
    const Stage stage = Stage(stay.stage);
    const StageColumns& columns = ColumnsOf(stage);
    if (stage == Stage::Buyout) {
        // The limit itself does not jump yet: with a threshold of 10 and paid time ending at
        // 12:00, the jump comes at 12:11.
        if (MinutesCrossed(stay.paidUntil, context.now) > stay.Int(columns.threshold)) return jump(context, stay, stage);
        return 0;
    }
    if (openLines(stay).Sum(context.fdm) >= stay.Fee(columns.threshold)) return jump(context, stay, stage);
    const Surcharges s = SurchargesOf(stay, stage);
    if (!s.Sound()) {
        Skip(context, stay, UnsoundStageSurcharges);
        return 0;
    }
    return ChargeSurcharge(context, stay, s, stay.Code("CSbm"), ChargeMode::Period);
}

bool StagesByFeePass::Due(SweepContext& context, const RoomStay& stay)
{
    if (stay.stage < 1 || stay.stage > 3) return false;
    const Stage stage = Stage(stay.stage);
    const StageColumns& columns = ColumnsOf(stage);
    const auto jumpDue = [&] {
        const std::optional<Stage> to = StageNamed(stay.Code(columns.jump));
        // A jump back or to the same stage with no hours cannot run, but stays due until Skipped
        // holds, so that ChargeRoom gets to its Skip call.
        return to && (Discards(stage, *to) || stay.Int(ColumnsOf(*to).hours) > 0 || !Skipped(stay, ShortJumpStage));
    };
    if (stage == Stage::Buyout) return MinutesCrossed(stay.paidUntil, context.now) > stay.Int(columns.threshold) && jumpDue();
    if (context.LineSums().Sum(openLines(stay)) >= stay.Fee(columns.threshold)) return jumpDue();
    return SurchargeDue(stay, SurchargesOf(stay, stage), context.now, UnsoundStageSurcharges);
}

int StagesByFeePass::jump(SweepContext& context, const RoomStay& stay, Stage from)
{
    const std::optional<Stage> to = StageNamed(stay.Code(ColumnsOf(from).jump));
    if (!to) return 0;
    const int hours = stay.Int(ColumnsOf(*to).hours);
    const QDateTime k = stay.periodStart;
    RoomLines lines = RoomLines::Of(stay, ChargeMode::Period);
    TimedCharge charge = RoomCharge(context, stay, stay.Code(ColumnsOf(*to).item), ChargeMode::Period);
    QDateTime start = k;
    charge.bookingTime = k;
    if (Discards(from, *to)) {
        lines.openOnly = true;
        // From the basic stage, lines moved in from another tag stay.
        lines.ownOnly = from == Stage::Basic;
        // Discarding comes before the booking, so that the new stage's own line is not among the
        // lines discarded.
        lines.Discard(context.fdm);
        charge.priceGuard = from == Stage::Basic;
        charge.locked = *to == Stage::Buyout;
    } else {
        if (hours <= 0) {
            Skip(context, stay, ShortJumpStage);
            return 0;
        }
        lines.Lock(context.fdm);
        if (from != Stage::Middle) {
            // From a buyout begun at 10:00 with Mdtime 6, a jump to a 2-hour basic stage starts at
            // 16:00 and is paid until 18:00.
            start = PlusMinutes(k, 60LL * stay.Int("Mdtime"));
            charge.bookingTime = start;
        } else if (*to == Stage::Middle) {
            start = context.now;
        }
    }
    const QDateTime end = PlusMinutes(start, 60LL * hours);
    SetStayColumns(context.fdm, stay.id,
                   {{"Kfsdsj", start}, {"Jssj", end}, {"Fr_sj", end}, {"FrTsj", end}, {"kfsdsc", int(*to)}});
    return Book(context, charge);
}
