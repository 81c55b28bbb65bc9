#include "DayRentPasses.h"
#include "RoomLines.h"
#include "data/Fdm.h"

namespace {
constexpr qint64 SecondsPerDay = 24 * 3600;

QTime timeOfDay(const QDateTime& t) { return t.isValid() ? QTime(t.time().hour(), t.time().minute(), t.time().second()) : QTime(0, 0); }

// The room's current lines of a charge mode on the stay's tag, oldest key first.
QStringList currentLines(TFdm& fdm, const RoomStay& stay, const QString& mode)
{
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT Pkid FROM TLbxf WHERE Time_mode = ? AND Bfbh = ? AND fth = ? ORDER BY Pkid"),
                               {mode, stay.room, stay.tag});
    QStringList keys;
    while (q.next()) keys << q.value(0).toString();
    q.finish();
    return keys;
}

void deleteLine(TFdm& fdm, const QString& pkid)
{
    fdm.RunKept(QStringLiteral("DELETE FROM TLbxf WHERE Pkid = ?"), {pkid}).finish();
}

// Keeps one current line of the charge: the first found is rewritten, any other removed; a
// line is booked when there is none. Returns the lines booked.
int keepCurrent(SweepContext& context, const RoomStay& stay, const TimedCharge& charge)
{
    QStringList keys = currentLines(context.fdm, stay, charge.mode);
    int booked = 0;
    if (keys.isEmpty()) booked = BookChargeLine(context.fdm, context.Items(), charge) ? 1 : 0;
    else if (RewriteChargeLine(context.fdm, context.Items(), keys.first(), charge)) keys.removeFirst();
    for (const QString& key : keys) deleteLine(context.fdm, key);
    return booked;
}

void dropCurrent(TFdm& fdm, const RoomStay& stay, const QString& mode)
{
    for (const QString& key : currentLines(fdm, stay, mode)) deleteLine(fdm, key);
}
}  // namespace

int DayRentPass::ChargeRoom(SweepContext& context, const RoomStay& stay)
{
    const QDateTime now = context.now;
    const QDateTime opened = stay.opened;
    if (!opened.isValid() || opened > now) return 0;
    const qint64 elapsed = opened.secsTo(now);
    qint64 days = elapsed / SecondsPerDay;
    const qint64 partOfDay = elapsed % SecondsPerDay;
    // The present moment moved back by whole days into the opening day.
    const QDateTime shifted = opened.addSecs(partOfDay);
    bool half = false;
    if (stay.Int("QrzFee") != 0) {
        if (partOfDay > 0) ++days;
    } else {
        const QDateTime halfFrom(opened.date(), timeOfDay(stay.Time("Brzsj")));
        const QDateTime fullFrom(opened.date(), timeOfDay(stay.Time("Qrzsj")));
        if (halfFrom <= shifted && shifted < fullFrom) half = true;
        else if (shifted >= fullFrom) ++days;
    }

    int booked = 0;
    if (days >= 1) {
        const QStringList keys = currentLines(context.fdm, stay, ChargeMode::DayRent);
        if (keys.isEmpty()) {
            TimedCharge charge = RoomCharge(context, stay, stay.Code("Mdbm"), ChargeMode::DayRent);
            charge.quantity = Quantity::fromInt(days);
            charge.markNotTransferred = false;
            booked += Book(context, charge);
        } else {
            // The line keeps its own price: a later change of the item's price does not reach it.
            const Quantity quantity = Quantity::fromInt(days);
            QSqlQuery& q = context.fdm.RunKept(QStringLiteral("SELECT xssl, dqdj FROM TLbxf WHERE Pkid = ?"), {keys.first()});
            const bool found = q.next();
            const Quantity was = found ? Quantity::fromVariant(q.value(0)) : Quantity();
            const Money price = found ? Money::fromVariant(q.value(1)) : Money();
            q.finish();
            if (found && was != quantity)
                context.fdm.RunKept(QStringLiteral("UPDATE TLbxf SET xssl = ?, xfje = ? WHERE Pkid = ?"),
                                    {quantity.toVariant(), (price * days).toVariant(), keys.first()})
                    .finish();
        }
    }
    if (half) booked += keepCurrent(context, stay, RoomCharge(context, stay, stay.Code("Jbbm"), ChargeMode::HalfDayRent));
    else dropCurrent(context.fdm, stay, ChargeMode::HalfDayRent);
    return booked;
}

int BasicThenDayRentPass::ChargeRoom(SweepContext& context, const RoomStay& stay)
{
    const QDateTime now = context.now;
    if (!stay.opened.isValid() || MinutesCrossed(stay.opened, now) < stay.Int("fjbmin")) return 0;
    // Minutes past the basic time and its grace (fJbfee holds minutes for this kind).
    const int past = MinutesCrossed(stay.paidUntil, now) - 60 * stay.Int("jbtime") - stay.Int("fJbfee");
    if (past < 0)
        return keepCurrent(context, stay, RoomCharge(context, stay, stay.Code("Jbbm"), ChargeMode::BasicBeforeDays));

    dropCurrent(context.fdm, stay, ChargeMode::BasicBeforeDays);
    // The next day of the stay, counted from the opening time, starts the basic time anew.
    const qint64 elapsed = stay.opened.secsTo(now);
    const qint64 day = elapsed < 0 ? 1 : elapsed / SecondsPerDay + 1;
    SetStayColumns(context.fdm, stay.id, {{"Jssj", stay.opened.addDays(day)}});
    return Book(context, RoomCharge(context, stay, stay.Code("CSbm"), ChargeMode::DayAfterBasic));
}
