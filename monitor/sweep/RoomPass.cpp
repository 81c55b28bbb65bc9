/*
 * Finds the rooms of one billing kind with something due, locks them batch by batch and has the
 * derived pass charge each. Candidates judges the unlocked selection; Run applies takes() again to
 * the stay read under the lock before ChargeRoom decides. The surcharge helpers use the stay's
 * clocks as their memory: a moved mark is what keeps a surcharge from falling due twice.
 */
#include "RoomPass.h"
#include "data/Fdm.h"

namespace {
bool isDueKind(int kind) { return kind != 1; }
bool isStagedKind(int kind) { return kind >= 3; }
}  // namespace

bool RoomPass::takes(const RoomStay& stay, const QDateTime& now) const
{
    // Pass 0 takes zero and negative kinds alike; a scheme without a kind belongs to no pass.
    if (!stay.kind || (m_kind == 0 ? *stay.kind > 0 : *stay.kind != m_kind)) return false;
    if (isDueKind(m_kind) && (!stay.paidUntil.isValid() || stay.paidUntil > now)) return false;
    if (isStagedKind(m_kind) && stay.stage <= 0) return false;
    if (m_kind == 0 && stay.capped) return false;
    return true;
}

std::vector<StayRef> RoomPass::Candidates(SweepContext& context)
{
    std::vector<StayRef> refs;
    for (const OpenStay& open : context.OpenStays()) {
        const std::optional<int> kind = open.kind;
        // The tests on the raw row come first, since open.Stay() has to build the whole stay,
        // clocks included.
        if (!kind || (m_kind == 0 ? *kind > 0 : *kind != m_kind)) continue;
        if (isStagedKind(m_kind) && !open.staged) continue;
        // A null BFjfzt is not uncapped, so such a stay is left out here, although takes() alone
        // would let it through.
        if (m_kind == 0 && !open.uncapped) continue;
        if (!takes(open.Stay(), context.now) || !Due(context, open.Stay())) continue;
        refs.push_back(open.ref);
    }
    return refs;
}

void RoomPass::Run(SweepContext& context)
{
    const std::vector<StayRef> due = Candidates(context);
    std::vector<std::optional<RoomStay>> locked;  // the current batch's stays
    int lockedFirst = 0;
    context.ChargeInBatches(
        int(due.size()), [&](int i) { return QStringLiteral("客房%1%2").arg(due[i].room, Name()); },
        [&](int first, int n) {
            locked = LockAndReadStays(context.fdm, {due.begin() + first, due.begin() + first + n}, context.Schemes());
            lockedFirst = first;
        },
        [&](int i) {
            // i counts through all of due while locked holds one batch: in a batch starting at 20,
            // room 23 is locked[3]. An empty entry is a stay that changed before its lock was
            // held.
            const std::optional<RoomStay>& stay = locked[i - lockedFirst];
            if (!stay || !takes(*stay, context.now)) return 0;
            return ChargeRoom(context, *stay);
        });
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
    return context.BookLine(charge) ? 1 : 0;
}

int DueSurcharge(const RoomStay& stay, const Surcharges& s, const QDateTime& now)
{
    // With Jssj 13:00 and marks at 10 and 30 minutes, 13:10 gives 1 and Fr_sj moves to 13:10;
    // 13:30 then gives 2 and FrTsj moves to 13:30, after which nothing is due until the clocks
    // move on. A first look at 13:45 still gives 1, and the second follows at a later look.
    const int overtime = MinutesCrossed(stay.paidUntil, now);
    const int firstMark = MinutesCrossed(stay.paidUntil, stay.firstMark);
    const int secondMark = MinutesCrossed(stay.paidUntil, stay.secondMark);
    if (secondMark != 0) return 0;
    if (overtime >= s.first && firstMark == 0) return 1;
    if (overtime >= s.second && firstMark == s.first) return 2;
    return 0;
}

int RoomPass::ChargeSurcharge(SweepContext& context, const RoomStay& stay, const Surcharges& s, const QString& item,
                              const QString& mode)
{
    const int due = DueSurcharge(stay, s, context.now);
    if (due == 0) return 0;
    const int minutes = due == 1 ? s.first : s.second;
    // The mark is the due time, not the sweep's time: the second surcharge requires Fr_sj to lie
    // exactly s.first minutes past Jssj.
    const QDateTime at = PlusMinutes(stay.paidUntil, minutes);
    SetStayColumns(context.fdm, stay.id, {{due == 1 ? "Fr_sj" : "FrTsj", at}});
    TimedCharge charge = RoomCharge(context, stay, item, mode);
    charge.fee = due == 1 ? s.firstFee : s.secondFee;
    charge.bookingTime = at;
    return BookSurcharge(context, stay, charge);
}

int RoomPass::BookSurcharge(SweepContext& context, const RoomStay& stay, const TimedCharge& charge)
{
    // The mark has already been moved by ChargeSurcharge, so a missing item forfeits this
    // surcharge instead of coming up again at the next sweep.
    if (!context.Items().Find(charge.item.trimmed())) {
        Skip(context, stay, QStringLiteral("超时项目%1不存在").arg(charge.item));
        return 0;
    }
    return Book(context, charge);
}

bool RoomPass::SurchargeDue(const RoomStay& stay, const Surcharges& s, const QDateTime& now,
                            const QString& unsound) const
{
    // Unsound values count as due until noted, which lets the room reach ChargeRoom once to have
    // the note written.
    return s.Sound() ? DueSurcharge(stay, s, now) != 0 : !Skipped(stay, unsound);
}

bool RoomPass::Skipped(const RoomStay& stay, const QString& why) const
{
    return m_noted.contains(stay.id + u'\n' + why);
}

void RoomPass::Skip(SweepContext& context, const RoomStay& stay, const QString& why)
{
    if (Skipped(stay, why)) return;
    // The key joins stay and reason, so a second reason for the same stay is still reported.
    m_noted.insert(stay.id + u'\n' + why);
    context.report.notes << QStringLiteral("客房%1（%2）%3，此项不计费").arg(stay.room, stay.SchemeCode(), why);
}
