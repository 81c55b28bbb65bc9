/*
 * Inserts log rows into xtrz; WriteSystemLog adds the server's clock as the time and leaves the
 * insert to WriteSystemLogAt, so the rule for an empty category holds for both.
 */
#include "SystemLog.h"
#include "data/Fdm.h"

void WriteSystemLog(TFdm& fdm, const QString& operatorCode, const QString& text, const QString& category)
{
    WriteSystemLogAt(fdm, operatorCode, text, category, fdm.ServerNow());
}

void WriteSystemLogAt(TFdm& fdm, const QString& operatorCode, const QString& text, const QString& category,
                      const QDateTime& time)
{
    fdm.Run(QStringLiteral("INSERT INTO xtrz (xtrz_Czy, xtrz_sj, xtrz_nr, xtrz_lb) VALUES (?, ?, ?, ?)"),
            {operatorCode, time, text, category.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(category)});
}
