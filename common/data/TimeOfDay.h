#pragma once
#include <QDateTime>
#include <QTime>
#include <QVariant>

// Times of day kept in date-time columns sit on the zero date 1899-12-30; only the time counts.
QDateTime TimeOfDayValue(int hour, int minute);
// The time of day a stored value holds (its date ignored); invalid for NULL.
QTime TimeOfDayOf(const QVariant& stored);
