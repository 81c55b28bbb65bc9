#include "RoomPass.h"
#include "data/Fdm.h"

namespace {
bool isDueKind(int kind) { return kind != 1; }
bool isStagedKind(int kind) { return kind >= 3; }
}  // namespace

bool RoomPass::takes(const RoomStay& stay, const QDateTime& now) const
{
    if (!stay.kind || (m_kind == 0 ? *stay.kind > 0 : *stay.kind != m_kind)) return false;
    if (isDueKind(m_kind) && (!stay.paidUntil.isValid() || stay.paidUntil > now)) return false;
    if (isStagedKind(m_kind) && stay.stage <= 0) return false;
    if (m_kind == 0 && stay.capped) return false;
    return true;
}

std::vector<StayRef> RoomPass::candidates(SweepContext& context) const
{
    std::vector<StayRef> refs;
    for (const OpenStay& stay : context.OpenStays()) {
        if (!stay.kind || (m_kind == 0 ? *stay.kind > 0 : *stay.kind != m_kind)) continue;
        if (isStagedKind(m_kind) && !stay.staged) continue;
        if (m_kind == 0 && !stay.uncapped) continue;
        refs.push_back(stay.ref);
    }
    return refs;
}

void RoomPass::Run(SweepContext& context)
{
    for (const StayRef& ref : MayChange(context, candidates(context))) {
        context.Charge(QStringLiteral("客房%1%2").arg(ref.room, Name()), [&] {
            const std::optional<RoomStay> stay = LockAndReadStay(context.fdm, ref, context.Schemes());
            if (!stay || !takes(*stay, context.now)) return 0;
            return ChargeRoom(context, *stay);
        });
    }
}

TimedCharge RoomPass::RoomCharge(const SweepContext& context, const RoomStay& stay, const QString& item,
                                 const QString& mode)
{
    TimedCharge charge;
    charge.item = item;
    charge.mode = mode;
    charge.bookingTime = context.now;
    charge.origin = RoomLineOrigin;
    charge.tag = stay.tag;
    charge.mainTag = stay.mainTag;
    charge.room = stay.room;
    charge.schemeText = stay.SchemeCode();
    return charge;
}

int RoomPass::Book(SweepContext& context, const TimedCharge& charge)
{
    return BookChargeLine(context.fdm, context.Items(), charge) ? 1 : 0;
}

int RoomPass::ChargeSurcharge(SweepContext& context, const RoomStay& stay, const Surcharges& s, const QString& item,
                              const QString& mode)
{
    const int overtime = MinutesCrossed(stay.paidUntil, context.now);
    const int firstMark = MinutesCrossed(stay.paidUntil, stay.firstMark);
    const int secondMark = MinutesCrossed(stay.paidUntil, stay.secondMark);
    if (secondMark != 0) return 0;
    int minutes = 0;
    Money fee;
    const char* mark = nullptr;
    if (overtime >= s.first && firstMark == 0) {
        minutes = s.first;
        fee = s.firstFee;
        mark = "Fr_sj";
    } else if (overtime >= s.second && firstMark == s.first) {
        minutes = s.second;
        fee = s.secondFee;
        mark = "FrTsj";
    } else {
        return 0;
    }
    const QDateTime due = PlusMinutes(stay.paidUntil, minutes);
    SetStayColumns(context.fdm, stay.id, {{mark, due}});
    TimedCharge charge = RoomCharge(context, stay, item, mode);
    charge.fee = fee;
    charge.bookingTime = due;
    return Book(context, charge);
}

void RoomPass::Skip(SweepContext& context, const RoomStay& stay, const QString& why)
{
    const QString key = stay.id + u'\n' + why;
    if (m_noted.contains(key)) return;
    m_noted.insert(key);
    context.report.notes << QStringLiteral("客房%1（%2）%3，此项不计费").arg(stay.room, stay.SchemeCode(), why);
}
