#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

// What the desk's booking services need of the login: who books, at which station's area,
// and whether bookings keep the stock (xtcs "QT_KFGL").
struct BookingContext {
    QString OperatorCode;
    QString AreaCode;
    bool StockKeeping = false;
};

// The outcome of a booking service. On failure nothing was written; message is the text
// for the operator, error the database's own text for the log (empty on a refusal). On success
// message is empty, or says the change was found saved after the lost link took its answer.
struct BookingResult {
    bool ok = false;
    QString message;
    QString error;
    QStringList lineIds;  // the lines booked, in order

    explicit operator bool() const { return ok; }
    // The last line booked; empty when none was.
    QString lastLineId() const { return lineIds.isEmpty() ? QString() : lineIds.constLast(); }
};

// The take-out window books on this pseudo tag, which has no Sph row.
inline constexpr QStringView TakeoutTag = u"外卖窗口";
