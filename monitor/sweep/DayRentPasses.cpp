#include "DayRentPasses.h"
#include "RoomLines.h"
#include "booking/LineRefunds.h"
#include "data/Fdm.h"
#include <QHash>
#include <algorithm>

namespace {
constexpr qint64 SecondsPerDay = 24 * 3600;

QTime timeOfDay(const QDateTime& t) { return t.isValid() ? QTime(t.time().hour(), t.time().minute(), t.time().second()) : QTime(0, 0); }

// The room's current lines of one or two charge modes on the stay's tag, oldest key first,
// read in one statement.
struct CurrentLine {
    QString key, mode;
    Quantity quantity;
    Money price;
    bool given = false;  // xmzs: the cashier gave it
};

std::vector<CurrentLine> currentLines(TFdm& fdm, const RoomStay& stay, const QString& mode,
                                      const QString& otherMode = QString())
{
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT Pkid, Time_mode, xssl, dqdj, xmzs FROM TLbxf WHERE Time_mode IN (?, ?) "
                                              "AND Bfbh = ? AND fth = ? ORDER BY Pkid"),
                               {mode, otherMode.isNull() ? mode : otherMode, stay.room, stay.tag});
    std::vector<CurrentLine> lines;
    while (q.next())
        lines.push_back({q.value(0).toString(), q.value(1).toString().trimmed(), Quantity::fromVariant(q.value(2)),
                         Money::fromVariant(q.value(3)), q.value(4).toBool()});
    q.finish();
    return lines;
}

std::vector<CurrentLine> linesOf(const std::vector<CurrentLine>& lines, const QString& mode)
{
    std::vector<CurrentLine> of;
    for (const CurrentLine& line : lines)
        if (line.mode == mode) of.push_back(line);
    return of;
}

void deleteLine(TFdm& fdm, const QString& pkid)
{
    DiscardChargeLines(fdm, QStringLiteral("Pkid = ?"), {pkid});
}

// Keeps one current line of the charge: the first of the lines is rewritten, any other removed;
// a line is booked when there is none. A first line with refunds stays as it is, its refunds
// were taken at its price; so does one the cashier gave: rewritten, it would carry an amount
// nobody pays. Returns the lines booked.
int keepCurrent(SweepContext& context, const std::vector<CurrentLine>& lines, const TimedCharge& charge)
{
    if (lines.empty()) return context.BookLine(charge) ? 1 : 0;
    const CurrentLine& first = lines.front();
    const bool kept = first.given || HasRefunds(context.fdm, first.key) ||
                      RewriteChargeLine(context.fdm, context.Items(), first.key, charge);
    for (auto line = lines.begin() + (kept ? 1 : 0); line != lines.end(); ++line) deleteLine(context.fdm, line->key);
    return 0;
}

void dropCurrent(TFdm& fdm, const std::vector<CurrentLine>& lines)
{
    for (const CurrentLine& line : lines) deleteLine(fdm, line.key);
}
}  // namespace

DayRentPass::Rent DayRentPass::RentAt(const QDateTime& opened, const QDateTime& now, bool fullDayFee,
                                      const QDateTime& halfDayTime, const QDateTime& fullDayTime)
{
    // Wall-clock arithmetic on dates and times of day, whole seconds.
    Rent rent;
    if (!opened.isValid() || !now.isValid()) return rent;
    const auto secondOfDay = [](const QTime& t) { return qint64(t.hour()) * 3600 + t.minute() * 60 + t.second(); };
    const qint64 openedAt = secondOfDay(opened.time());
    const qint64 elapsed = opened.date().daysTo(now.date()) * SecondsPerDay + secondOfDay(now.time()) - openedAt;
    if (elapsed < 0) return rent;
    rent.days = elapsed / SecondsPerDay;
    const qint64 partOfDay = elapsed % SecondsPerDay;
    if (fullDayFee) {
        if (partOfDay > 0) ++rent.days;
        return rent;
    }
    // The present moment moved back by whole days into the opening day, in seconds from that
    // day's midnight; the half-day and full-day times fall on the opening day.
    const qint64 shifted = openedAt + partOfDay;
    const qint64 halfFrom = secondOfDay(timeOfDay(halfDayTime));
    const qint64 fullFrom = secondOfDay(timeOfDay(fullDayTime));
    if (halfFrom <= shifted && shifted < fullFrom) rent.half = true;
    else if (shifted >= fullFrom) ++rent.days;
    return rent;
}

std::vector<StayRef> DayRentPass::Candidates(SweepContext& context)
{
    // Each open day-rent stay with its full-day and half-day lines, a row per line (one row
    // without a line), summed up here: cheaper than a grouping on the server.
    // A tag with blanks around it finds no line here and is simply charged.
    // The rooms come first (CROSS JOIN keeps SQLite to that order): their day-rent ones are told
    // by a list of the day-rent schemes read once, so only those rooms' stays are looked up,
    // rather than every open stay's room and scheme.
    QSqlQuery& q = context.fdm.RunKept(QStringLiteral(
        "SELECT s.BFid, s.BFbm, s.Bfsph, s.KFsj, f.QrzFee, f.Brzsj, f.Qrzsj, l.Time_mode, l.xssl "
        "FROM BFH h CROSS JOIN TBFXf s JOIN Time_Fee f ON f.Time_code = h.BF_Fee "
        "LEFT JOIN TLbxf l ON l.fth = s.Bfsph AND l.Bfbh = s.BFbm AND l.Time_mode IN ('QRZ', 'BRZ') "
        "WHERE s.BFbm = h.BF_bm AND h.BF_Status <> 0 AND f.FeeBZ = 1 "
        "AND h.BF_Fee IN (SELECT Time_code FROM Time_Fee WHERE FeeBZ = 1)"));
    struct Seen {
        StayRef ref;
        Rent rent;
        int fullDayLines = 0;
        bool fullDayLinesRight = true;  // every one holds the days charged
        int halfDayLines = 0;
    };
    QHash<QString, Seen> seen;
    while (q.next()) {
        const QString id = q.value(0).toString();
        auto stay = seen.find(id);
        if (stay == seen.end()) {
            const Rent rent = RentAt(dateTimeFromSql(q.value(3)), context.now, q.value(4).toInt() != 0,
                                     dateTimeFromSql(q.value(5)), dateTimeFromSql(q.value(6)));
            stay = seen.insert(id, {{id, q.value(1).toString().trimmed(), q.value(2).toString().trimmed()}, rent});
        }
        const QString mode = q.value(7).toString().trimmed();
        if (mode == ChargeMode::DayRent) {
            ++stay->fullDayLines;
            if (Quantity::fromVariant(q.value(8)) != Quantity::fromInt(stay->rent.days)) stay->fullDayLinesRight = false;
        } else if (mode == ChargeMode::HalfDayRent) {
            ++stay->halfDayLines;
        }
    }
    q.finish();
    std::vector<StayRef> candidates;
    for (const Seen& stay : std::as_const(seen)) {
        const bool dayLineRight = stay.rent.days < 1 || (stay.fullDayLines > 0 && stay.fullDayLinesRight);
        const bool halfLineRight = !stay.rent.half && stay.halfDayLines == 0;
        if (!dayLineRight || !halfLineRight) candidates.push_back(stay.ref);
    }
    std::sort(candidates.begin(), candidates.end(), InRoomOrder);
    return candidates;
}

int DayRentPass::ChargeRoom(SweepContext& context, const RoomStay& stay)
{
    const Rent rent = RentAt(stay.opened, context.now, stay.Int("QrzFee") != 0, stay.Time("Brzsj"), stay.Time("Qrzsj"));
    const qint64 days = rent.days;
    const std::vector<CurrentLine> lines =
        currentLines(context.fdm, stay, ChargeMode::DayRent, ChargeMode::HalfDayRent);
    int booked = 0;
    if (days >= 1) {
        const auto dayLine = std::find_if(lines.begin(), lines.end(),
                                          [](const CurrentLine& l) { return l.mode == ChargeMode::DayRent; });
        if (dayLine == lines.end()) {
            TimedCharge charge = RoomCharge(context, stay, stay.Code("Mdbm"), ChargeMode::DayRent);
            charge.quantity = Quantity::fromInt(days);
            charge.markNotTransferred = false;
            booked += Book(context, charge);
        } else if (dayLine->quantity != Quantity::fromInt(days)) {
            // The line keeps its own price: a later change of the item's price does not reach it.
            context.fdm.RunKept(QStringLiteral("UPDATE TLbxf SET xssl = ?, xfje = ? WHERE Pkid = ?"),
                                {Quantity::fromInt(days).toVariant(), (dayLine->price * days).toVariant(), dayLine->key})
                .finish();
        }
    }
    const std::vector<CurrentLine> halfDayLines = linesOf(lines, ChargeMode::HalfDayRent);
    if (rent.half)
        booked += keepCurrent(context, halfDayLines, RoomCharge(context, stay, stay.Code("Jbbm"), ChargeMode::HalfDayRent));
    else dropCurrent(context.fdm, halfDayLines);
    return booked;
}

QDateTime BasicThenDayRentPass::NextDay(const QDateTime& opened, const QDateTime& dayStart)
{
    qint64 days = dayStart.isValid() && opened < dayStart ? opened.secsTo(dayStart) / SecondsPerDay : 0;
    while (opened.addDays(days) <= dayStart) ++days;
    return opened.addDays(std::max<qint64>(days, 1));
}

bool BasicThenDayRentPass::Due(SweepContext& context, const RoomStay& stay)
{
    return stay.opened.isValid() && MinutesCrossed(stay.opened, context.now) >= stay.Int("fjbmin");
}

int BasicThenDayRentPass::ChargeRoom(SweepContext& context, const RoomStay& stay)
{
    const QDateTime now = context.now;
    if (!Due(context, stay)) return 0;
    std::vector<CurrentLine> basicLines =
        linesOf(currentLines(context.fdm, stay, ChargeMode::BasicBeforeDays), ChargeMode::BasicBeforeDays);
    // A day whose basic time and grace (fJbfee holds minutes for this kind) are over switches
    // to its full-day line. A monitor that was not running across a day's end catches up day
    // by day, so that every day is billed once.
    QDateTime dayStart = stay.paidUntil;
    int booked = 0;
    while (dayStart <= now) {
        const int past = MinutesCrossed(dayStart, now) - 60 * stay.Int("jbtime") - stay.Int("fJbfee");
        if (past < 0) {
            booked += keepCurrent(context, basicLines, RoomCharge(context, stay, stay.Code("Jbbm"), ChargeMode::BasicBeforeDays));
            break;
        }
        dropCurrent(context.fdm, basicLines);
        basicLines.clear();
        booked += Book(context, RoomCharge(context, stay, stay.Code("CSbm"), ChargeMode::DayAfterBasic));
        dayStart = NextDay(stay.opened, dayStart);
    }
    if (dayStart != stay.paidUntil) SetStayColumns(context.fdm, stay.id, {{"Jssj", dayStart}});
    return booked;
}
