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

struct KindTable {
    const char* table;
    const char* keyColumn;
};
// Fixed names of this file, never outside input; in the ledger's order of kinds.
constexpr KindTable KindTables[LockLedger::KindCount] = {
    {"BFH", "BF_bm"}, {"Sph", "Deskcode"}, {"Jzzd", "Zdh"}, {"hy", "Id"}, {"Cus_Gz", "CusCode"}};

bool locksRows(TFdm& fdm) { return fdm.InTransaction() && fdm.Dialect().locksSingleRows(); }

QStringList minus(const QStringList& keys, const QStringList& taken)
{
    QStringList out;
    for (const QString& k : keys)
        if (!std::binary_search(taken.begin(), taken.end(), k)) out << k;
    return out;
}

void lockRowsNow(TFdm& fdm, LockLedger::Kind kind, const QStringList& keys)
{
    // Many rows (the bills of a period) go in ascending slices: a statement binds only so many values.
    constexpr qsizetype Slice = 1000;
    if (keys.size() > Slice) {
        for (qsizetype from = 0; from < keys.size(); from += Slice) lockRowsNow(fdm, kind, keys.mid(from, Slice));
        return;
    }
    if (keys.isEmpty()) return;
    const QString table = QString::fromLatin1(KindTables[kind].table);
    const QString keyColumn = QString::fromLatin1(KindTables[kind].keyColumn);
    // Kept prepared: the billing monitor and the cashiers lock rows many times a second.
    fdm.RunKept(QStringLiteral("SELECT %2 FROM %1 WHERE %2 IN (%3) ORDER BY %4%5")
                    .arg(table, keyColumn, KeyMarks(keys.size()), fdm.Dialect().codeOrder(keyColumn),
                         fdm.Dialect().forUpdate()),
                KeyParams(keys))
        .finish();
}

// True when locking these keys of the kind now keeps the one ascending pass: no number is drawn
// and no later kind is held yet, and no key lies below one of the kind already held.
bool inOrder(const LockLedger& ledger, LockLedger::Kind kind, const QStringList& keys)
{
    if (keys.isEmpty()) return true;
    if (ledger.seriesTaken) return false;
    if (ledger.highestKind > kind) return false;
    const QStringList& held = ledger.held[kind];
    return held.isEmpty() || keys.first() > held.last();
}

// Out of order: this try is given up; the next one locks every row this one held or wanted,
// each kind in one pass at its turn.
[[noreturn]] void restartWith(LockLedger& ledger, LockLedger::Kind kind, const QStringList& keys)
{
    for (int k = 0; k < LockLedger::KindCount; ++k)
        ledger.planned[k] = sortedUnique(ledger.planned[k] + ledger.held[k] + (k == kind ? keys : QStringList()));
    ledger.restartAsked = true;
    throw LockOrderRestart();
}

void markHeld(LockLedger& ledger, LockLedger::Kind kind, const QStringList& keys)
{
    ledger.held[kind] = sortedUnique(ledger.held[kind] + keys);
    ledger.highestKind = std::max(ledger.highestKind, int(kind));
}

// Takes what the earlier tries planned for the kinds up to this one, and then keys, in order.
void lockInOrder(TFdm& fdm, LockLedger::Kind kind, const QStringList& keys)
{
    LockLedger& ledger = fdm.Locks();
    for (int k = 0; k <= kind; ++k) {
        const auto kk = LockLedger::Kind(k);
        const QStringList wanted = minus(sortedUnique(ledger.planned[k] + (k == kind ? keys : QStringList())),
                                         ledger.held[k]);
        if (wanted.isEmpty()) continue;
        if (!inOrder(ledger, kk, wanted)) restartWith(ledger, kind, keys);
        lockRowsNow(fdm, kk, wanted);
        markHeld(ledger, kk, wanted);
    }
}

void lockRows(TFdm& fdm, LockLedger::Kind kind, const QStringList& keys)
{
    if (!locksRows(fdm) || keys.isEmpty()) return;
    lockInOrder(fdm, kind, keys);
}

// The tags of the groups of the given tags: each tag, the tags sharing its main tag, its main tag.
// Each part is a lookup by index (a condition per tag joined by OR made the server scan every
// tag, for each of them). It never locks: with FOR UPDATE, a row committed anew while the
// statement waited for it is checked again against the join, which fails where the server joins
// by index lookups (a site of many tags); the row then stays locked but is left out of the answer,
// so the ledger would not know it is held, and a tag later asked for below it breaks the order.
QStringList groupsOf(TFdm& fdm, const QStringList& tags)
{
    const QString marks = KeyMarks(tags.size());
    const SqlParams params = KeyParams(tags) + KeyParams(tags) + KeyParams(tags);
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT s.Deskcode FROM Sph s WHERE s.Deskcode IN ("
                                              "SELECT t.Deskcode FROM Sph t WHERE t.Deskcode IN (%1) "
                                              "UNION ALL SELECT m.Deskcode FROM Sph t JOIN Sph m ON m.Deskzsp = t.Deskzsp "
                                              "WHERE t.Deskcode IN (%1) "
                                              "UNION ALL SELECT t.Deskzsp FROM Sph t WHERE t.Deskcode IN (%1))")
                                   .arg(marks),
                               params);
    QStringList codes;
    while (q.next()) codes << q.value(0).toString();
    q.finish();
    return sortedUnique(codes);
}
}  // namespace

void LockTags(TFdm& fdm, QStringList deskcodes)
{
    lockRows(fdm, LockLedger::Tags, sortedUnique(deskcodes));
}

QStringList LockTagGroup(TFdm& fdm, const QString& anyTagOfGroup)
{
    return LockTagGroups(fdm, {anyTagOfGroup});
}

QStringList LockTagGroups(TFdm& fdm, const QStringList& anyTagsOfGroups)
{
    const QStringList tags = sortedUnique(anyTagsOfGroups);
    if (tags.isEmpty()) return {};
    // Where nothing is locked (SQLite's one writer, or no transaction) the read is the answer.
    if (!locksRows(fdm)) return groupsOf(fdm, tags);
    LockLedger& ledger = fdm.Locks();
    // The groups as they stand, locked by their keys, so the ledger holds every row locked.
    lockInOrder(fdm, LockLedger::Tags, groupsOf(fdm, tags) + tags);
    // A group may change while we wait for a lock. A tag that joined it since is locked now
    // where that keeps the ascending order, else the transaction runs again with it.
    for (;;) {
        const QStringList groups = groupsOf(fdm, tags);
        const QStringList missing = minus(groups, ledger.held[LockLedger::Tags]);
        if (missing.isEmpty()) return groups;
        lockInOrder(fdm, LockLedger::Tags, missing);
    }
}

namespace {
QStringList keysWhere(TFdm& fdm, LockLedger::Kind kind, const QString& condition, const SqlParams& params)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT %2 FROM %1 WHERE %3")
                              .arg(QString::fromLatin1(KindTables[kind].table),
                                   QString::fromLatin1(KindTables[kind].keyColumn), condition),
                          params);
    QStringList keys;
    while (q.next()) keys << q.value(0).toString();
    return sortedUnique(keys);
}

QStringList lockWhere(TFdm& fdm, LockLedger::Kind kind, const QString& condition, const SqlParams& params)
{
    QStringList keys = keysWhere(fdm, kind, condition, params);
    if (!locksRows(fdm)) return keys;
    for (;;) {
        lockInOrder(fdm, kind, keys);
        const QStringList again = keysWhere(fdm, kind, condition, params);
        if (minus(again, fdm.Locks().held[kind]).isEmpty()) return again;
        keys = again;
    }
}
}  // namespace

QStringList LockTagsWhere(TFdm& fdm, const QString& condition, const SqlParams& params)
{
    return lockWhere(fdm, LockLedger::Tags, condition, params);
}

QStringList LockRoomsWhere(TFdm& fdm, const QString& condition, const SqlParams& params)
{
    return lockWhere(fdm, LockLedger::Rooms, condition, params);
}

QStringList LockBillsWhere(TFdm& fdm, const QString& condition, const SqlParams& params)
{
    return lockWhere(fdm, LockLedger::Bills, condition, params);
}

QStringList LockMembersWhere(TFdm& fdm, const QString& condition, const SqlParams& params)
{
    return lockWhere(fdm, LockLedger::Members, condition, params);
}

QStringList LockAgreementCustomersWhere(TFdm& fdm, const QString& condition, const SqlParams& params)
{
    return lockWhere(fdm, LockLedger::AgreementCustomers, condition, params);
}

QString KeyMarks(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(u',');
}

SqlParams KeyParams(const QStringList& keys)
{
    SqlParams params;
    params.reserve(keys.size());
    for (const QString& key : keys) params << key;
    return params;
}

void LockRooms(TFdm& fdm, QStringList roomCodes)
{
    lockRows(fdm, LockLedger::Rooms, sortedUnique(roomCodes));
}

void LockBills(TFdm& fdm, QStringList billNumbers)
{
    lockRows(fdm, LockLedger::Bills, sortedUnique(billNumbers));
}

void LockMembers(TFdm& fdm, QStringList memberIds)
{
    lockRows(fdm, LockLedger::Members, sortedUnique(memberIds));
}

void LockAgreementCustomers(TFdm& fdm, QStringList customerCodes)
{
    lockRows(fdm, LockLedger::AgreementCustomers, sortedUnique(customerCodes));
}

void LockBeforeNumberSeries(TFdm& fdm)
{
    if (!locksRows(fdm)) return;
    LockLedger& ledger = fdm.Locks();
    if (ledger.seriesTaken) return;
    lockInOrder(fdm, LockLedger::Kind(LockLedger::KindCount - 1), {});
    ledger.seriesTaken = true;
}

void RestartUnlessLocked(TFdm& fdm, LockLedger::Kind kind, QStringList keys)
{
    if (!locksRows(fdm)) return;
    LockLedger& ledger = fdm.Locks();
    const QStringList missing = minus(sortedUnique(std::move(keys)), ledger.held[kind]);
    if (!missing.isEmpty()) restartWith(ledger, kind, missing);
}
