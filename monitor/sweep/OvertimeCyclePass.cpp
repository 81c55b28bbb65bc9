/*
 * Bills at most one step per look: the next surcharge of the running overtime hour or, once the
 * open surcharges add up to jb_tztime, a new basic period in their place. Due chooses from sums
 * read without a lock; ChargeRoom chooses again from a fresh sum under it. Both must test the same
 * conditions in the same order.
 */
#include "OvertimeCyclePass.h"
#include "RoomLines.h"
#include "data/Fdm.h"

namespace {
const QString ShortCycle = QStringLiteral("基本时长不足1小时，不能循环");
const QString UnsoundSurcharges = QStringLiteral("超时加收的分钟数不合理");

// The room's open own overtime lines, whose sum starts the next cycle.
RoomLines openLines(const RoomStay& stay)
{
    RoomLines open = RoomLines::Of(stay, ChargeMode::Overtime);
    open.openOnly = true;
    open.ownOnly = true;
    return open;
}

Surcharges surchargesOf(const RoomStay& stay)
{
    return {stay.Int("jb_fcs"), stay.Fee("jb_ffee"), stay.Int("jb_scs"), stay.Fee("jb_sfee")};
}
}  // namespace

bool OvertimeCyclePass::Due(SweepContext& context, const RoomStay& stay)
{
    if (context.LineSums().Sum(openLines(stay)) >= stay.Fee("jb_tztime"))
        return stay.Int("jbtime") > 0 || !Skipped(stay, ShortCycle);
    return SurchargeDue(stay, surchargesOf(stay), context.now, UnsoundSurcharges);
}

int OvertimeCyclePass::ChargeRoom(SweepContext& context, const RoomStay& stay)
{
    const RoomLines open = openLines(stay);
    if (open.Sum(context.fdm) >= stay.Fee("jb_tztime")) {
        const int hours = stay.Int("jbtime");
        if (hours <= 0) {
            Skip(context, stay, ShortCycle);
            return 0;
        }
        open.Discard(context.fdm);
        // With Kfsdsj 10:00 and jbtime 3, the new period runs 13:00 to 16:00 whatever the time is
        // now. Both marks are set equal to Jssj, so zero minutes lie between them and the next
        // overtime hour begins with its first surcharge.
        const QDateTime start = PlusMinutes(stay.periodStart, 60LL * hours);
        const QDateTime end = PlusMinutes(start, 60LL * hours);
        SetStayColumns(context.fdm, stay.id,
                       {{"Kfsdsj", start}, {"Jssj", end}, {"Fr_sj", end}, {"FrTsj", end}, {"kfsdsc", 1}});
        TimedCharge charge = RoomCharge(context, stay, stay.Code("Jbbm"), ChargeMode::Period);
        charge.bookingTime = start;
        return Book(context, charge);
    }
    const Surcharges s = surchargesOf(stay);
    if (!s.Sound()) {
        Skip(context, stay, UnsoundSurcharges);
        return 0;
    }
    return ChargeSurcharge(context, stay, s, stay.Code("CSbm"), ChargeMode::Overtime);
}
