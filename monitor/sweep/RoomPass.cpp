#include "RoomPass.h"
#include "data/Fdm.h"

namespace {
bool isDueKind(int kind) { return kind != 1; }
bool isStagedKind(int kind) { return kind >= 3; }
bool catchesUp(int kind) { return kind == 0 || kind == 4 || kind == 5; }
}  // namespace

QString RoomPass::kindCondition() const
{
    return m_kind == 0 ? QStringLiteral("f.FeeBZ <= 0") : QStringLiteral("f.FeeBZ = %1").arg(m_kind);
}

bool RoomPass::takes(const RoomStay& stay, const QDateTime& now) const
{
    if (!stay.kind || (m_kind == 0 ? *stay.kind > 0 : *stay.kind != m_kind)) return false;
    if (isDueKind(m_kind) && (!stay.paidUntil.isValid() || stay.paidUntil > now)) return false;
    if (isStagedKind(m_kind) && stay.stage <= 0) return false;
    if (m_kind == 0 && stay.capped) return false;
    return true;
}

void RoomPass::catchUp(SweepContext& context) const
{
    // An hour is over once 60 minute boundaries have been crossed since its start.
    const QDateTime minute(context.now.date(), QTime(context.now.time().hour(), context.now.time().minute()));
    const SqlDialect& d = context.fdm.Dialect();
    const QString next = d.addMinutes(QStringLiteral("Jssj"), QStringLiteral("60"));
    context.fdm.RunKept(QStringLiteral("UPDATE TBFXf SET Jssj = %1, Fr_sj = %1, FrTsj = %1 WHERE Jssj < ? "
                                       "AND Jssj <> Fr_sj AND Fr_sj <> FrTsj AND FrTsj <> Jssj%2 AND BFbm IN "
                                       "(SELECT h.BF_bm FROM BFH h JOIN Time_Fee f ON f.Time_code = h.BF_Fee "
                                       "WHERE h.BF_Status <> 0 AND %3)")
                            .arg(next, isStagedKind(m_kind) ? QStringLiteral(" AND kfsdsc > 0") : QString(),
                                 kindCondition()),
                        {minute.addSecs(-59 * 60)})
        .finish();
}

std::vector<StayRef> RoomPass::candidates(SweepContext& context) const
{
    QString sql = QStringLiteral("SELECT s.BFid, s.BFbm, s.Bfsph FROM TBFXf s JOIN BFH h ON h.BF_bm = s.BFbm "
                                 "JOIN Time_Fee f ON f.Time_code = h.BF_Fee WHERE h.BF_Status <> 0 AND ")
                  + kindCondition();
    SqlParams params;
    if (isDueKind(m_kind)) {
        sql += QStringLiteral(" AND s.Jssj <= ?");
        params << context.now;
    }
    if (isStagedKind(m_kind)) sql += QStringLiteral(" AND s.kfsdsc > 0");
    if (m_kind == 0) sql += QStringLiteral(" AND s.BFjfzt = 0");
    sql += QStringLiteral(" ORDER BY s.BFbm, s.BFid");
    QSqlQuery& q = context.fdm.RunKept(sql, params);
    std::vector<StayRef> refs;
    while (q.next())
        refs.push_back({q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
    q.finish();
    return refs;
}

void RoomPass::Run(SweepContext& context)
{
    if (catchesUp(m_kind)) catchUp(context);
    for (const StayRef& ref : MayChange(context, candidates(context))) {
        context.Charge(QStringLiteral("客房%1%2").arg(ref.room, Name()), [&] {
            const std::optional<RoomStay> stay = LockAndReadStay(context.fdm, ref);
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
