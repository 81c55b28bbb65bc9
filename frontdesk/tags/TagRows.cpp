/*
 * Reads and changes Sph rows and group membership for the tag dialogs. A group exists only as tags
 * naming the same main tag in Deskzsp and open lines carrying that tag in xfhb, so the moves here
 * update both tables. Tags the back office stopped are kept out of guest groups, by one rule
 * written twice: in C++ for single tags and in SQL for sets. The functions open no transaction of
 * their own; those that write in several steps need the caller's transaction and locks.
 */
#include "TagRows.h"
#include "data/Fdm.h"
#include "data/Money.h"
#include "data/RowLocks.h"
#include "data/TableDef.h"
#include "schema/Tables.h"
#include <QSqlRecord>

namespace {
// The state a tag stands for and its caption: a locked tag by the state its lock saved.
struct GuestState {
    int status = TagState::Free;
    QString text;
    bool stopped() const { return status == TagState::Held && text == TagState::StoppedText; }
};

std::optional<GuestState> guestState(TFdm& fdm, const QString& tag)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskstatus, Deskusing, ReDeskstatus, ReDeskusing FROM Sph WHERE Deskcode = ?"),
                          {tag.trimmed()});
    if (!q.next()) return std::nullopt;
    GuestState state{q.value(0).toInt(), q.value(1).toString().trimmed()};
    if (state.status == TagState::Locked) {
        // A lock without a saved status counts as in use. With Deskstatus 2, ReDeskstatus 4 and
        // the saved text 停用, the tag is judged as held and stopped.
        state.status = q.value(2).isNull() ? TagState::InUse : q.value(2).toInt();
        state.text = q.value(3).toString().trimmed();
    }
    return state;
}

// GuestState::stopped() in SQL over Sph's own columns, with stoppedParams() as its parameters.
const QString StoppedCondition =
    QStringLiteral("((COALESCE(Deskstatus, 0) = 4 AND COALESCE(Deskusing, '') = ?) OR "
                   "(COALESCE(Deskstatus, 0) = 2 AND COALESCE(ReDeskstatus, 1) = 4 AND COALESCE(ReDeskusing, '') = ?))");
SqlParams stoppedParams() { return {TagState::StoppedText.toString(), TagState::StoppedText.toString()}; }
}  // namespace

bool TagServesGuest(TFdm& fdm, const QString& tag)
{
    const std::optional<GuestState> state = guestState(fdm, tag);
    return state && (state->status == TagState::InUse || (state->status == TagState::Held && !state->stopped()));
}

QStringList StoppedTagsAmong(TFdm& fdm, const QStringList& tags)
{
    // An empty IN list is not valid SQL on common databases, so it is answered without a query.
    if (tags.isEmpty()) return {};
    SqlParams params;
    for (const QString& tag : tags) params << tag.trimmed();
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskcode IN (%1) AND ").arg(KeyMarks(tags.size())) +
                              StoppedCondition,
                          params + stoppedParams());
    QStringList stopped;
    while (q.next()) stopped << q.value(0).toString().trimmed();
    return stopped;
}

bool TagMayJoinGroups(TFdm& fdm, const QString& tag)
{
    const std::optional<GuestState> state = guestState(fdm, tag);
    // Free tags pass as well; only a missing or stopped tag is turned down.
    return state && !state->stopped();
}

std::optional<TagRow> ReadTagRow(TFdm& fdm, const QString& tag)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskcode, Deskzsp, Deskkind, DeskDepart, Deskusing, Deskstatus, "
                                         "Deskstart, yzsj, gyfsj, DeskFee, Deskyj FROM Sph WHERE Deskcode = ?"),
                          {tag.trimmed()});
    if (!q.next()) return std::nullopt;
    // Values are taken by position, so the numbers below must follow the column order of the
    // SELECT. A NULL status reads as 0.
    TagRow row;
    row.code = q.value(0).toString().trimmed();
    row.mainTag = q.value(1).toString().trimmed();
    row.kind = q.value(2).toString().trimmed();
    row.area = q.value(3).toString().trimmed();
    row.usingText = q.value(4).toString().trimmed();
    row.status = q.value(5).toInt();
    row.start = dateTimeFromSql(q.value(6));
    row.surchargeAt = dateTimeFromSql(q.value(7));
    row.overnightAt = dateTimeFromSql(q.value(8));
    row.minimumCharge = q.value(9).toInt() != 0;
    row.depositWarning = q.value(10).toInt() != 0;
    return row;
}

QStringList InUseGroupMembers(TFdm& fdm, const QString& areaCode, const QString& mainTag)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskzsp = ? AND Deskzsp <> Deskcode "
                                         "AND Deskstatus = 1 AND DeskDepart = ? ORDER BY Deskid"),
                          {mainTag.trimmed(), areaCode.trimmed()});
    QStringList codes;
    while (q.next()) codes << q.value(0).toString().trimmed();
    return codes;
}

// Moves this one tag and the lines booked on it (fth). Tags that name it stay where they are, so
// for a main tag MoveGroupToMain has to run first, or the group would become two levels deep.
void MoveTagToGroup(TFdm& fdm, const QString& tag, const QString& mainTag)
{
    fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = ? WHERE Deskcode = ?"), {mainTag, tag});
    fdm.Run(QStringLiteral("UPDATE TLbxf SET xfhb = ? WHERE fth = ?"), {mainTag, tag});
}

void MoveGroupToMain(TFdm& fdm, const QString& oldMain, const QString& newMain)
{
    // Must come first: once the members name newMain, a search by oldMain would no longer find the
    // stopped ones. If 20 heads 21 and a stopped 22, then 22 becomes its own main tag, and 20 and
    // 21 go to newMain.
    LeaveStoppedMembers(fdm, oldMain);
    fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = ? WHERE Deskzsp = ?"), {newMain, oldMain});
    fdm.Run(QStringLiteral("UPDATE TLbxf SET xfhb = ? WHERE xfhb = ?"), {newMain, oldMain});
}

void LeaveStoppedMembers(TFdm& fdm, const QString& mainTag)
{
    const QString code = mainTag.trimmed();
    // Leaves out mainTag itself, which may be stopped too. Only Sph changes here; lines keep their
    // xfhb.
    fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = Deskcode WHERE Deskzsp = ? AND Deskcode <> ? AND ") + StoppedCondition,
            SqlParams{code, code} + stoppedParams());
}

QString HandGroupToNextTag(TFdm& fdm, const QString& mainTag)
{
    const QString code = mainTag.trimmed();
    // A tag in use with Deskid 9 is chosen before a held one with Deskid 3; Deskid decides only
    // between tags of the same rank.
    QSqlQuery next =
        fdm.Run(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskzsp = ? AND Deskcode <> ? AND NOT ") + StoppedCondition +
                    QStringLiteral(" ORDER BY CASE WHEN Deskstatus = 1 THEN 0 ELSE 1 END, Deskid"),
                SqlParams{code, code} + stoppedParams());
    if (!next.next()) {
        LeaveStoppedMembers(fdm, code);
        return QString();
    }
    const QString successor = next.value(0).toString().trimmed();
    // The successor is copied out already, so the query is closed before the updates touch the
    // rows it read.
    next.finish();
    // The old main tag now names the successor like any other member, until the caller moves it
    // on.
    MoveGroupToMain(fdm, code, successor);
    return successor;
}

bool HoldsRoom(TFdm& fdm, const QString& tag)
{
    const QString code = tag.trimmed();
    // Either sign is enough: a row in TBFXf under the tag, or a room named after it with status 1.
    // The value selected is a constant, so a valid result means just that a row was found.
    return fdm.Scalar(QStringLiteral("SELECT 1 FROM TBFXf WHERE Bfsph = ?"), {code}).isValid() ||
           fdm.Scalar(QStringLiteral("SELECT 1 FROM BFH WHERE bf_mc = ? AND BF_Status = 1"), {code}).isValid();
}

bool ClearHandedBackDeposits(TFdm& fdm, const QString& tag)
{
    // Deposits of 200 and -200 add up to zero and are released; 200 and -150 leave 50, and false
    // is returned before anything is written. The tag is compared as given, so pass the trimmed
    // code, as ReturnTag does.
    const QVariant open =
        fdm.Scalar(QStringLiteral("SELECT SUM(Yfk_je) FROM BFYfk WHERE Yfk_Sph = ? AND Yfk_Zdh = '*'"), {tag});
    if (!Money::fromVariant(open).isZero()) return false;
    // Archived with no bill, as the settle archives a bill's: the handover sheets that took them
    // and gave them back read them there, printed and reprinted.
    fdm.Run(QStringLiteral("UPDATE BFYfk SET Yfk_Zdh = ? WHERE Yfk_Sph = ? AND Yfk_Zdh = '*'"), {ReleasedDepositBill, tag});
    const QString released = QStringLiteral("Yfk_Sph = ? AND Yfk_Zdh = ?");
    // Marking, copying and deleting must keep this order: the archived copies carry the new bill
    // number, and the delete picks its rows by the same condition as the copy, after they have
    // been copied.
    fdm.Run(copyRowsSql(RoomDepositTable(), QStringLiteral("Jz_BFyfk"), QStringLiteral("BFYfk"), released),
            {tag, ReleasedDepositBill});
    fdm.Run(QStringLiteral("DELETE FROM BFYfk WHERE ") + released, {tag, ReleasedDepositBill});
    return true;
}
