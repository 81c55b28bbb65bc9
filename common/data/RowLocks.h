#pragma once
#include "LockLedger.h"
#include <QString>
#include <QStringList>
#include <QVariantList>

class TFdm;
using SqlParams = QVariantList;

// The lock rule. Two stations (or a station and the billing monitor) acting on the same tag
// group, room, bill or member card must give exactly one result, so every change that relies on
// such rows works like this:
//
//  1. It runs inside TFdm::Transaction (all or nothing).
//  2. Before it reads the state it decides on, it locks the rows it relies on with the routines
//     below, in one ascending pass over this order (the lock order):
//         rooms (BFH by BF_bm)
//       < tags (Sph by Deskcode)
//       < settled bills (Jzzd by Zdh)
//       < member cards (hy by Id)
//       < agreement customers (Cus_Gz by CusCode)
//       < number series (NumberSeries, by TFdm::NextDocNumber / DrawLineId while drawing)
//     and inside one kind in ascending order of the keys' character codes (the routines sort;
//     the statements order by SqlDialect::codeOrder, so the server and the data module agree).
//     A second call for a kind may only add keys above every key of that kind already held,
//     no call may come back to an earlier kind, and none follows a number drawn. Nothing is
//     updated or deleted that was not locked so: a statement that changes rows by a condition
//     (the rooms of a group, say) changes only rows the pass locked, so the change reads that
//     set again under the later locks and locks it once more (a no-op when it did not grow).
//  3. Where the set of rows is only known after a read (a tag group, the rooms of a group), the
//     routines lock what they read and read it again; a row that joined meanwhile is locked at
//     once when that keeps the pass ascending, else the routine throws LockOrderRestart and
//     TFdm::Transaction runs the change again from its start, this time locking every row the
//     first try held or wanted in its pass. So no two changes ever wait for each other in a
//     circle, and no change updates a row it has not locked.
//  4. It then re-reads that state under the lock and refuses when it has changed
//     ("手牌正在被使用！" and the like). A check made before the transaction (to ask the
//     operator a question) is only a hint: the decision is the one made under the lock.
//     A room's open stay (TBFXf) goes with its room: it is changed only under the room's lock,
//     and read after it, never locked in the same statement as the room (a stay that moved to
//     another room would be held without that room).
//  5. Whatever joins a tag group, books on one, regroups it or frees it locks the whole group
//     first: the tag being issued together with the main tag of the group it joins
//     (LockTagGroups), the tag being booked on (LockTagGroup); tags taken out of a group are
//     locked with its main tag, which every change of the whole group locks too. Freeing a group locks it, then checks that it has no lines and no open
//     room stay; a settle bills and frees exactly the tags and lines it read under that lock,
//     and only while its main tag still heads the group it locked. A line takes the main tag of
//     its tag's group (xfhb) as read under the group's lock, never as read before it.
//     So a line or a tag committed meanwhile is either seen by the release or waits and finds
//     the tag free.
//
// On PostgreSQL the locks are SELECT ... FOR UPDATE row locks held to the end of the
// transaction. On SQLite TFdm::Transaction starts with BEGIN IMMEDIATE, which already admits one
// writer at a time, so the routines only read. Should the server still undo a change to let
// another on (deadlock, serialisation failure; SQLite busy past its wait), TFdm::Transaction
// runs it again a few times before the operator reads "数据库正忙，请稍后重试！".
//
// Each routine throws DbError on a database error; outside a transaction it does nothing.

// Locks the named Sph rows (tags that do not exist are skipped).
void LockTags(TFdm& fdm, QStringList deskcodes);
// Locks every tag of the group of the given tag (the main tag and every tag naming it in
// Deskzsp), following the group until it no longer grows. Returns the group's tags, sorted;
// empty when the tag does not exist.
QStringList LockTagGroup(TFdm& fdm, const QString& anyTagOfGroup);
// The same for several groups at once (a tag joining another group: the tag and the main tag
// of the group it joins), so that all of them are locked in one ascending pass. Returns the
// tags of all the groups, sorted.
QStringList LockTagGroups(TFdm& fdm, const QStringList& anyTagsOfGroups);
// Locks the named guest rooms (BFH by BF_bm).
void LockRooms(TFdm& fdm, QStringList roomCodes);
// Locks the named settled bills (Jzzd by Zdh).
void LockBills(TFdm& fdm, QStringList billNumbers);
// Locks the named member cards (hy by Id).
void LockMembers(TFdm& fdm, QStringList memberIds);
// Locks the named agreement customers (Cus_Gz by CusCode); after the member cards.
void LockAgreementCustomers(TFdm& fdm, QStringList customerCodes);
// The number series come last in the lock order. Called by every draw of a number inside a
// transaction (TFdm::NextDocNumber, DrawLineId, NextSerialCode) before it takes its series: it
// locks what an earlier try of the change found it needed and has not taken yet, then closes the
// pass, so a row asked for after the draw runs the change again with that row locked first.
void LockBeforeNumberSeries(TFdm& fdm);
// For a change whose pass has moved beyond a kind (a number drawn, say) and that finds rows of
// that kind it changes by a condition but did not lock (a bill settled meanwhile): the
// transaction runs again from its start, with those rows locked at their turn. Nothing when
// every key is held, or where nothing is locked (SQLite, no transaction).
void RestartUnlessLocked(TFdm& fdm, LockLedger::Kind kind, QStringList keys);

// A change of every row a condition picks ("every tag of this kind", "the rooms of this type")
// locks them with these first: they read the rows' keys, lock them, and read again until no row
// joined (one that joined below what is held restarts the transaction). They return the keys
// as last read, sorted; the change then names exactly these rows (KeyMarks), never the
// condition, so that a row that comes to meet the condition later is not changed unlocked.
// condition: this program's own SQL text with "?" placeholders for params.
QStringList LockTagsWhere(TFdm& fdm, const QString& condition, const SqlParams& params = {});
QStringList LockRoomsWhere(TFdm& fdm, const QString& condition, const SqlParams& params = {});
QStringList LockBillsWhere(TFdm& fdm, const QString& condition, const SqlParams& params = {});
QStringList LockMembersWhere(TFdm& fdm, const QString& condition, const SqlParams& params = {});
QStringList LockAgreementCustomersWhere(TFdm& fdm, const QString& condition, const SqlParams& params = {});
// "?,?,?": the placeholders of an IN list of n keys.
QString KeyMarks(qsizetype n);
// The keys bound, in order, to those placeholders.
SqlParams KeyParams(const QStringList& keys);
