#include "RoomStay.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include <algorithm>

namespace {
std::optional<int> optionalInt(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}
}  // namespace

QString RoomStay::Code(const char* column) const { return scheme.value(QLatin1String(column)).toString().trimmed(); }

int RoomStay::Int(const char* column) const { return OptionalInt(column).value_or(0); }

std::optional<int> RoomStay::OptionalInt(const char* column) const
{
    return optionalInt(scheme.value(QLatin1String(column)));
}

Money RoomStay::Fee(const char* column) const { return Money::fromVariant(scheme.value(QLatin1String(column))); }

QDateTime RoomStay::Time(const char* column) const { return dateTimeFromSql(scheme.value(QLatin1String(column))); }

namespace {
// An hour is over once 60 minute boundaries have been crossed since its start.
QDateTime hourOverBefore(const QDateTime& now)
{
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())).addSecs(-59 * 60);
}

bool catchesUp(const OpenStay& open)
{
    const std::optional<int> kind = open.stay.kind;
    return open.hourOver && kind && (*kind <= 0 || ((*kind == 4 || *kind == 5) && open.staged));
}

// The stay's columns, in the order both reads select them.
const QString StayColumns = QStringLiteral("s.BFid, s.BFbm, s.Bfsph, s.KFsj, s.Kfsdsj, s.Jssj, s.Fr_sj, s.FrTsj, s.KFmd, "
                                           "s.kfsdsc, s.BFjfzt, h.BF_Fee");
constexpr int StayColumnCount = 12;

// The stay of the query's row from its first columns; nothing when its scheme is unknown.
std::optional<RoomStay> stayOfRow(const QSqlQuery& q, const BillingSchemes& schemes)
{
    const QSqlRecord* scheme = q.value(11).isNull() ? nullptr : schemes.Find(q.value(11).toString());
    if (!scheme) return std::nullopt;
    RoomStay stay;
    stay.id = q.value(0).toString();
    stay.room = q.value(1).toString().trimmed();
    stay.mainTag = q.value(2).toString();
    stay.tag = stay.mainTag.trimmed();
    stay.opened = WholeSeconds(dateTimeFromSql(q.value(3)));
    stay.periodStart = WholeSeconds(dateTimeFromSql(q.value(4)));
    stay.paidUntil = WholeSeconds(dateTimeFromSql(q.value(5)));
    stay.firstMark = WholeSeconds(dateTimeFromSql(q.value(6)));
    stay.secondMark = WholeSeconds(dateTimeFromSql(q.value(7)));
    stay.buyOut = q.value(8).toInt();
    stay.stage = q.value(9).toInt();
    stay.capped = q.value(10).toInt() != 0;
    stay.scheme = *scheme;
    stay.kind = optionalInt(stay.scheme.value(QStringLiteral("FeeBZ")));
    return stay;
}

void catchUp(TFdm& fdm, const QDateTime& now)
{
    const QString next = fdm.Dialect().addMinutes(QStringLiteral("Jssj"), QStringLiteral("60"));
    // Kinds 4 and 5 only while staged; the room lists are read once, not per stay.
    const QString rooms = QStringLiteral("(SELECT h.BF_bm FROM BFH h JOIN Time_Fee f ON f.Time_code = h.BF_Fee "
                                         "WHERE h.BF_Status <> 0 AND %1)");
    fdm.RunKept(QStringLiteral("UPDATE TBFXf SET Jssj = %1, Fr_sj = %1, FrTsj = %1 WHERE Jssj < ? "
                               "AND Jssj <> Fr_sj AND Fr_sj <> FrTsj AND FrTsj <> Jssj AND BFbm IN %2 "
                               "AND (kfsdsc > 0 OR BFbm IN %3)")
                    .arg(next, rooms.arg(QStringLiteral("(f.FeeBZ <= 0 OR f.FeeBZ IN (4, 5))")),
                         rooms.arg(QStringLiteral("f.FeeBZ <= 0"))),
                {hourOverBefore(now)})
        .finish();
}

std::vector<OpenStay> selectOpenStays(TFdm& fdm, const QDateTime& now, const BillingSchemes& schemes)
{
    QSqlQuery& q = fdm.RunKept(
        QStringLiteral("SELECT %1, CASE WHEN s.Jssj < ? AND s.Jssj <> s.Fr_sj AND s.Fr_sj <> s.FrTsj AND s.FrTsj <> s.Jssj "
                       "THEN 1 ELSE 0 END FROM TBFXf s "
                       "JOIN BFH h ON h.BF_bm = s.BFbm JOIN Time_Fee f ON f.Time_code = h.BF_Fee "
                       "WHERE h.BF_Status <> 0 AND (f.FeeBZ = 1 OR s.Jssj <= ?) ORDER BY s.BFbm, s.BFid")
            .arg(StayColumns),
        {hourOverBefore(now), now});
    std::vector<OpenStay> stays;
    while (q.next()) {
        std::optional<RoomStay> stay = stayOfRow(q, schemes);
        if (!stay) continue;
        OpenStay open;
        open.ref = {stay->id, stay->room, stay->tag};
        open.staged = stay->stage > 0;
        open.uncapped = !q.value(10).isNull() && q.value(10).toInt() == 0;
        open.hourOver = q.value(StayColumnCount).toInt() != 0;
        open.stay = std::move(*stay);
        stays.push_back(std::move(open));
    }
    q.finish();
    return stays;
}
}  // namespace

std::vector<OpenStay> ReadOpenStays(TFdm& fdm, const QDateTime& now, const BillingSchemes& schemes)
{
    std::vector<OpenStay> stays = selectOpenStays(fdm, now, schemes);
    // Every hour the catch-up would move on is due, so the selection shows whether it has work.
    if (std::none_of(stays.begin(), stays.end(), catchesUp)) return stays;
    catchUp(fdm, now);
    return selectOpenStays(fdm, now, schemes);
}

BillingSchemes BillingSchemes::Read(TFdm& fdm)
{
    BillingSchemes schemes;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT * FROM Time_Fee"));
    while (q.next()) schemes.m_schemes.insert(q.value(QStringLiteral("Time_code")).toString(), q.record());
    return schemes;
}

const QSqlRecord* BillingSchemes::Find(const QString& code) const
{
    const auto found = m_schemes.constFind(code);
    return found == m_schemes.constEnd() ? nullptr : &*found;
}

std::vector<std::optional<RoomStay>> LockAndReadStays(TFdm& fdm, const std::vector<StayRef>& refs,
                                                      const BillingSchemes& schemes)
{
    if (refs.empty()) return {};
    // The rooms' locks and the stays' rows in one statement, in ascending room order: BFH comes
    // first in the FROM, so PostgreSQL locks each room before its stay row, which it locks too
    // so that a stay changed by the cashier we waited for is read as committed.
    SqlParams ids;
    for (const StayRef& ref : refs) ids << ref.id;
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT %1 FROM BFH h JOIN TBFXf s ON s.BFbm = h.BF_bm "
                                              "WHERE s.BFid IN (%2) AND h.BF_Status <> 0 ORDER BY h.BF_bm, s.BFid")
                                       .arg(StayColumns, QStringList(ids.size(), QStringLiteral("?")).join(u','))
                                   + (fdm.InTransaction() ? fdm.Dialect().forUpdate() : QString()),
                               ids);
    QHash<QString, RoomStay> read;
    while (q.next()) {
        std::optional<RoomStay> stay = stayOfRow(q, schemes);
        if (stay) read.insert(stay->id, std::move(*stay));
    }
    q.finish();
    std::vector<std::optional<RoomStay>> stays;
    QStringList tags;
    for (const StayRef& ref : refs) {
        const auto found = read.constFind(ref.id);
        // The stay is no longer the one selected when a room change came first.
        if (found == read.constEnd() || found->room != ref.room || found->tag != ref.tag) {
            stays.emplace_back();
            continue;
        }
        tags << found->tag;
        stays.emplace_back(*found);
    }
    LockTagGroups(fdm, tags);
    return stays;
}

void SetStayColumns(TFdm& fdm, const QString& stayId, const std::vector<ClockValue>& values)
{
    QStringList sets;
    SqlParams params;
    for (const auto& [column, value] : values) {
        sets << QLatin1String(column) + QStringLiteral(" = ?");
        params << value;
    }
    params << stayId;
    fdm.RunKept(QStringLiteral("UPDATE TBFXf SET %1 WHERE BFid = ?").arg(sets.join(QStringLiteral(", "))), params).finish();
}

int MinutesCrossed(const QDateTime& from, const QDateTime& to)
{
    if (!from.isValid() || !to.isValid()) return 0;
    const auto minuteOfDay = [](const QTime& t) { return t.hour() * 60 + t.minute(); };
    return int(from.date().daysTo(to.date()) * 1440 + minuteOfDay(to.time()) - minuteOfDay(from.time()));
}

QDateTime WholeSeconds(const QDateTime& t)
{
    if (!t.isValid()) return t;
    QDateTime cut = t;
    cut.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return cut;
}
