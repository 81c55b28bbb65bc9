#pragma once
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QStringList>
#include "booking/TagStates.h"
#include <optional>

class TFdm;

// What the tag dialogs read of one Sph row, trimmed.
struct TagRow {
    QString code;
    QString mainTag;  // Deskzsp
    QString kind;
    QString area;
    QString usingText;
    int status = 0;
    QDateTime start;
    QDateTime surchargeAt;  // yzsj
    QDateTime overnightAt;  // gyfsj
    bool minimumCharge = false;  // DeskFee
    bool depositWarning = false;  // Deskyj
    bool isMain() const { return mainTag == code; }
};

// Whether the tag is in use by a guest: issued, or held for one, never stopped by the back
// office; a locked tag counts by the state its lock saved. False for no such tag. Throws DbError.
bool TagServesGuest(TFdm& fdm, const QString& tag);
// The tags among these that the back office stopped: held with "停用", or locked with that
// state saved. Read in one statement. Throws DbError.
QStringList StoppedTagsAmong(TFdm& fdm, const QStringList& tags);
// Whether the tag may head a guest group or join one: it exists and the back office has not
// stopped it (StoppedTagsAmong). Read under the locks of the change that asks. Throws DbError.
bool TagMayJoinGroups(TFdm& fdm, const QString& tag);
// The row of the tag by its number. Throws DbError.
std::optional<TagRow> ReadTagRow(TFdm& fdm, const QString& tag);
// The tags in use of the area that name mainTag as their group's main tag, the main tag
// itself left out, in board order. Throws DbError.
QStringList InUseGroupMembers(TFdm& fdm, const QString& areaCode, const QString& mainTag);
// Puts the tag under mainTag, with the open lines booked on it. Throws DbError.
void MoveTagToGroup(TFdm& fdm, const QString& tag, const QString& mainTag);
// Puts every tag that names oldMain (oldMain itself, and members of any state or area) under
// newMain, with every open line of that group, so that a group stays one level; a member the
// back office stopped is left alone instead (LeaveStoppedMembers). Throws DbError.
void MoveGroupToMain(TFdm& fdm, const QString& oldMain, const QString& newMain);
// Every tag the back office stopped that names mainTag as its main tag, mainTag left out,
// becomes a group of its own: a stopped tag belongs to no guest's group. Throws DbError.
void LeaveStoppedMembers(TFdm& fdm, const QString& mainTag);
// When other tags name the tag as their main tag, the first of them that the back office has
// not stopped (tags in use before held ones, then board order) becomes the main tag of the
// whole group, the tag itself included (MoveGroupToMain); the caller then decides where the
// tag goes. Returns the new main tag, empty when no such tag names it (stopped members are
// then left alone). Throws DbError.
QString HandGroupToNextTag(TFdm& fdm, const QString& mainTag);
// Whether the tag holds a guest room: an open stay on it, or an occupied room of its name.
// Throws DbError.
bool HoldsRoom(TFdm& fdm, const QString& tag);
// The bill number (Yfk_Zdh) of the deposits archived with their tag's release: none.
inline const QString ReleasedDepositBill = QStringLiteral("");  // empty, never NULL
// For a change that frees the tag, under the tag's lock: a tag is freed only with its open
// deposits handed back. False while they do not add up to zero (nothing is changed: the
// change is to be refused); otherwise the deposits, handed back in full, leave the tag with
// its release into the settled deposits (Jz_BFyfk) with no bill (ReleasedDepositBill), where
// the handover sheets still find them, and true is returned. Throws DbError.
bool ClearHandedBackDeposits(TFdm& fdm, const QString& tag);
