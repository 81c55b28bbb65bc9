#pragma once
#include <QDateTime>
#include <QVariant>

// A date-time read from either backend with its fields under a UTC spec: built without the C
// library's zone lookup, so much cheaper over many rows than dateTimeFromSql. Only for times
// that are shown or compared with one another, never with a local-time QDateTime nor converted.
QDateTime wallTimeFromSql(const QVariant& v);
