/*
 * Makes the four pickers as children of the given parent and reads them back as two moments. The
 * struct holds plain pointers, so it must not be used after that parent is gone.
 */
#include "PeriodPickers.h"
#include "FormParts.h"
#include <QDateEdit>
#include <QTimeEdit>

namespace {
// The pickers show no milliseconds, so any a time carries are dropped: 08:30:15.700 is read as
// 08:30:15.
QTime wholeSeconds(const QTime& t) { return QTime(t.hour(), t.minute(), t.second()); }
}  // namespace

PeriodPickers MakePeriodPickers(QWidget* parent)
{
    PeriodPickers p{Named(new QDateEdit(parent), "RzDateTimePicker1"), Named(new QTimeEdit(parent), "RzDateTimePicker2"),
                    Named(new QDateEdit(parent), "RzDateTimePicker3"), Named(new QTimeEdit(parent), "RzDateTimePicker4")};
    for (QDateEdit* d : {p.fromDate, p.toDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    for (QTimeEdit* t : {p.fromTime, p.toTime}) t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return p;
}

void PeriodPickers::ShowDay(const QDate& day) const
{
    fromDate->setDate(day);
    fromTime->setTime(QTime(0, 0, 0));
    toDate->setDate(day);
    toTime->setTime(QTime(23, 59, 59));
}

QDateTime PeriodPickers::From() const { return QDateTime(fromDate->date(), wholeSeconds(fromTime->time())); }
QDateTime PeriodPickers::To() const { return QDateTime(toDate->date(), wholeSeconds(toTime->time())); }
