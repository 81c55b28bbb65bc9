#pragma once
#include "data/Fdm.h"
#include <QStringList>
#include <functional>

// Runs the statement forward only and hands each row to eachRow.
void ForEachRow(TFdm& fdm, const QString& sql, const SqlParams& params, const std::function<void(QSqlQuery&)>& eachRow);

// Runs the statement once per slice of the codes, the slice bound in place of "%1" as a list
// of placeholders, so that long code lists stay within the driver's limit of bound values.
void ForCodeSlices(TFdm& fdm, const QString& sqlWithIn, const QStringList& codes,
                   const std::function<void(QSqlQuery&)>& eachRow);

inline QString TrimmedText(const QVariant& v) { return v.toString().trimmed(); }
