#include "RowLocks.h"
#include "Fdm.h"
#include <algorithm>

namespace {
QStringList sortedUnique(QStringList keys)
{
    for (QString& k : keys) k = k.trimmed();
    keys.removeAll(QString());
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// table and keyColumn are fixed names of this file, never outside input.
void lockRows(TFdm& fdm, const QString& table, const QString& keyColumn, const QStringList& keys)
{
    if (!fdm.InTransaction() || keys.isEmpty() || !fdm.Dialect().isPostgres()) return;
    const QString marks = QStringList(keys.size(), QStringLiteral("?")).join(u',');
    SqlParams params;
    for (const QString& k : keys) params << k;
    // Kept prepared: the billing monitor and the cashiers lock rows many times a second.
    fdm.RunKept(QStringLiteral("SELECT %2 FROM %1 WHERE %2 IN (%3) ORDER BY %2%4")
                    .arg(table, keyColumn, marks, fdm.Dialect().forUpdate()),
                params)
        .finish();
}

// The tags of the groups of the given tags: each tag, the tags sharing its main tag, its main tag.
// Each part is a lookup by index (a condition per tag joined by OR made the server scan every
// tag, for each of them).
QStringList groupsOf(TFdm& fdm, const QStringList& tags, bool locks)
{
    const QString marks = QStringList(tags.size(), QStringLiteral("?")).join(u',');
    SqlParams params;
    for (int part = 0; part < 3; ++part)
        for (const QString& tag : tags) params << tag;
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT s.Deskcode FROM Sph s WHERE s.Deskcode IN ("
                                              "SELECT t.Deskcode FROM Sph t WHERE t.Deskcode IN (%1) "
                                              "UNION ALL SELECT m.Deskcode FROM Sph t JOIN Sph m ON m.Deskzsp = t.Deskzsp "
                                              "WHERE t.Deskcode IN (%1) "
                                              "UNION ALL SELECT t.Deskzsp FROM Sph t WHERE t.Deskcode IN (%1)) "
                                              "ORDER BY s.Deskcode%2")
                                   .arg(marks, locks ? fdm.Dialect().forUpdate() : QString()),
                               params);
    QStringList codes;
    while (q.next()) codes << q.value(0).toString();
    q.finish();
    return sortedUnique(codes);
}
}  // namespace

void LockTags(TFdm& fdm, QStringList deskcodes)
{
    lockRows(fdm, QStringLiteral("Sph"), QStringLiteral("Deskcode"), sortedUnique(deskcodes));
}

QStringList LockTagGroup(TFdm& fdm, const QString& anyTagOfGroup)
{
    return LockTagGroups(fdm, {anyTagOfGroup});
}

QStringList LockTagGroups(TFdm& fdm, const QStringList& anyTagsOfGroups)
{
    const QStringList tags = sortedUnique(anyTagsOfGroups);
    if (tags.isEmpty()) return {};
    // The groups as they stand are locked by the statement that reads them, in ascending order.
    // Where nothing is locked (SQLite's one writer, or no transaction) that read is the answer.
    const bool locks = fdm.InTransaction() && fdm.Dialect().isPostgres();
    QStringList locked = groupsOf(fdm, tags, locks);
    if (!locks) return locked;
    // A group may change while we wait for a lock: lock again until what we hold covers it.
    for (;;) {
        const QStringList groups = groupsOf(fdm, tags, false);
        const bool covered =
            std::all_of(groups.begin(), groups.end(), [&](const QString& c) { return locked.contains(c); });
        if (covered) return groups;
        locked = sortedUnique(locked + groups);
        LockTags(fdm, locked);
    }
}

void LockRooms(TFdm& fdm, QStringList roomCodes)
{
    lockRows(fdm, QStringLiteral("BFH"), QStringLiteral("BF_bm"), sortedUnique(roomCodes));
}

void LockBills(TFdm& fdm, QStringList billNumbers)
{
    lockRows(fdm, QStringLiteral("Jzzd"), QStringLiteral("Zdh"), sortedUnique(billNumbers));
}

void LockMembers(TFdm& fdm, QStringList memberIds)
{
    lockRows(fdm, QStringLiteral("hy"), QStringLiteral("Id"), sortedUnique(memberIds));
}

void LockAgreementCustomers(TFdm& fdm, QStringList customerCodes)
{
    lockRows(fdm, QStringLiteral("Cus_Gz"), QStringLiteral("CusCode"), sortedUnique(customerCodes));
}
