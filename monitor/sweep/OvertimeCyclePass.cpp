#include "OvertimeCyclePass.h"
#include "RoomLines.h"
#include "data/Fdm.h"

int OvertimeCyclePass::ChargeRoom(SweepContext& context, const RoomStay& stay)
{
    RoomLines open = RoomLines::Of(stay, ChargeMode::Overtime);
    open.openOnly = true;
    open.ownOnly = true;
    if (open.Sum(context.fdm) >= stay.Fee("jb_tztime")) {
        const int hours = stay.Int("jbtime");
        if (hours <= 0) {
            Skip(context, stay, QStringLiteral("基本时长不足1小时，不能循环"));
            return 0;
        }
        open.Discard(context.fdm);
        const QDateTime start = PlusMinutes(stay.periodStart, 60LL * hours);
        const QDateTime end = PlusMinutes(start, 60LL * hours);
        SetStayColumns(context.fdm, stay.id,
                       {{"Kfsdsj", start}, {"Jssj", end}, {"Fr_sj", end}, {"FrTsj", end}, {"kfsdsc", 1}});
        TimedCharge charge = RoomCharge(context, stay, stay.Code("Jbbm"), ChargeMode::Period);
        charge.bookingTime = start;
        return Book(context, charge);
    }
    const Surcharges s{stay.Int("jb_fcs"), stay.Fee("jb_ffee"), stay.Int("jb_scs"), stay.Fee("jb_sfee")};
    if (!s.Sound()) {
        Skip(context, stay, QStringLiteral("超时加收的分钟数不合理"));
        return 0;
    }
    return ChargeSurcharge(context, stay, s, stay.Code("CSbm"), ChargeMode::Overtime);
}
