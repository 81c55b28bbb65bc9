#pragma once
#include <QDateTime>

class QDateEdit;
class QTimeEdit;
class QWidget;

// The four period pickers of the query, report and maintenance windows, named
// RzDateTimePicker1 to 4: from date, from time, to date, to time.
struct PeriodPickers {
    QDateEdit* fromDate = nullptr;
    QTimeEdit* fromTime = nullptr;
    QDateEdit* toDate = nullptr;
    QTimeEdit* toTime = nullptr;

    // The whole day: 00:00:00 to 23:59:59.
    void ShowDay(const QDate& day) const;
    // In whole seconds.
    QDateTime From() const;
    QDateTime To() const;
};

PeriodPickers MakePeriodPickers(QWidget* parent);
