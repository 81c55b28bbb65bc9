/*
 * Replaces the plain passwords in hy and Cus_Gz with their hashes, row by row.
 */
#include "schema/PasswordHashMigration.h"
#include "data/Fdm.h"
#include "data/PasswordHash.h"

namespace {
// table, keyColumn and column are fixed names of this file.
void hashColumn(TFdm& fdm, const QString& table, const QString& keyColumn, const QString& column)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT %2, %3 FROM %1").arg(table, keyColumn, column));
    // Collected first, so that no update touches the table while it is still being read.
    QList<QPair<QVariant, QString>> plain;
    while (q.next()) {
        const QString stored = q.value(1).toString().trimmed();
        // Skipping empty and already hashed values means a second run hashes nothing twice.
        if (!stored.isEmpty() && !IsPasswordHash(stored)) plain.append({q.value(0), stored});
    }
    for (const auto& [key, text] : plain)
        fdm.Run(QStringLiteral("UPDATE %1 SET %3 = ? WHERE %2 = ?").arg(table, keyColumn, column), {HashPassword(text), key});
}
}  // namespace

void HashMemberAndCustomerPasswords(TFdm& fdm)
{
    hashColumn(fdm, QStringLiteral("hy"), QStringLiteral("Id"), QStringLiteral("hymm"));
    hashColumn(fdm, QStringLiteral("Cus_Gz"), QStringLiteral("Cusid"), QStringLiteral("CusPass"));
}
