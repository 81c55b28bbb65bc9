#pragma once
#include <QDateTime>
#include <QString>

class TFdm;

// Writes one xtrz row (operator, server time, text, category). Throws DbError: inside a
// caller's transaction a failure rolls the whole change back.
void WriteSystemLog(TFdm& fdm, const QString& operatorCode, const QString& text, const QString& category);
// The same with a given time; an empty category is stored as NULL.
void WriteSystemLogAt(TFdm& fdm, const QString& operatorCode, const QString& text, const QString& category,
                      const QDateTime& time);
