#pragma once
#include <QString>
#include <QStringList>

class TFdm;

// The lock rule. Two stations (or a station and the billing monitor) acting on the same tag
// group, room, bill or member card must give exactly one result, so every change that relies on
// such rows works like this:
//
//  1. It runs inside TFdm::Transaction (all or nothing).
//  2. Before it reads the state it decides on, it locks the rows it relies on with the routines
//     below, in this order of kinds: rooms (BFH), tags (Sph), bills (Jzzd), member cards (hy),
//     agreement customers (Cus_Gz); inside one kind in ascending key order (the routines sort).
//     A number series is locked last, by TFdm::NextDocNumber / DrawLineId while drawing.
//  3. It then re-reads that state under the lock and refuses when it has changed
//     ("手牌正在被使用！" and the like). A check made before the transaction (to ask the
//     operator a question) is only a hint: the decision is the one made under the lock.
//  4. Whatever joins a tag group or books on one locks the group first: the tag being
//     issued together with the main tag of the group it joins (LockTagGroups), the tag
//     being booked on (LockTagGroup). Freeing a group locks it, then checks that it has no
//     lines and no open room stay; so a line or a tag committed meanwhile is either seen
//     by the release or waits and finds the tag free.
//
// On PostgreSQL the locks are SELECT ... FOR UPDATE row locks held to the end of the
// transaction. On SQLite TFdm::Transaction starts with BEGIN IMMEDIATE, which already admits one
// writer at a time, so the routines only read. A deadlock between two PostgreSQL changes that
// broke the order is detected by the server, which rolls one back whole.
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
