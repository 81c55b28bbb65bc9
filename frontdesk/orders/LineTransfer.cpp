/*
 * Moves consumption lines from one tag to another and, in the two full modes, clears the source
 * behind them. The request is checked first without the database; the rest runs in one transaction
 * that locks rooms, then both tag groups, then checks the tags, moves the lines, frees the rooms
 * and changes the source tag. A LineRefusal thrown on the way undoes it all and carries its own
 * words out to the result.
 */
#include "LineTransfer.h"
#include "OrderLineAccess.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "tags/TagRows.h"

namespace {
// Only a room the tag still occupies: a room left dirty by a checkout keeps the old tag's number.
QStringList roomsHeldBy(TFdm& fdm, const QString& tag)
{
    QStringList rooms;
    // Called twice by TransferLines, before and after the group locks, since the first answer may
    // be out of date by then.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT BF_bm FROM BFH WHERE bf_mc = ? AND BF_Status = 1"), {tag});
    while (q.next()) rooms << q.value(0).toString().trimmed();
    return rooms;
}

void freeRoom(TFdm& fdm, const QString& room)
{
    // The copy must come before the DELETE, which removes the rows it reads. SELECT * also ties
    // the two tables together: their columns must agree in number and order.
    fdm.Run(QStringLiteral("INSERT INTO BFXf SELECT * FROM TBFXf WHERE BFbm = ?"), {room});
    fdm.Run(QStringLiteral("DELETE FROM TBFXf WHERE BFbm = ?"), {room});
    fdm.Run(QStringLiteral("UPDATE BFH SET BF_Start = NULL, BF_Status = 0, bf_mc = ?, BF_Czy = ? WHERE BF_bm = ?"),
            {QStringLiteral(""), QStringLiteral(""), room});
}

QString groupList(TFdm& fdm, const QString& source)
{
    // Each tag gets a bar on both sides, so tags 101 and 102 give "|101||102|" and a search for
    // "|10|" finds neither. A source that is held, not in use, gives an empty list, because the
    // inner query asks for status 1.
    QString list;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskstatus = 1 AND Deskzsp IN "
                                         "(SELECT Deskzsp FROM Sph WHERE Deskcode = ? AND Deskstatus = 1)"),
                          {source});
    while (q.next()) list += u'|' + q.value(0).toString().trimmed() + u'|';
    return list;
}
}  // namespace

QString MakeTransferNumber(const QString& operatorCode, const QDateTime& stationNow)
{
    // The clock part goes down to the second, so two transfers by one operator within the same
    // second share a number.
    return operatorCode + stationNow.toString(QStringLiteral("yyMMddHHmmss"));
}

TransferResult TransferLines(TFdm& fdm, const TransferRequest& request)
{
    // Trimmed once here, so that the comparison of the two tags and the queries below work on the
    // same text.
    const QString source = request.source.trimmed();
    const QString target = request.target.trimmed();
    TransferResult result;
    if (target.isEmpty()) {
        result.message = TransferNoTargetText.toString();
        return result;
    }
    if (request.mode == TransferMode::Checked && request.lineIds.isEmpty()) {
        result.message = TransferNothingCheckedText.toString();
        return result;
    }
    // The line updates below rely on the two tags being different: a moved line must no longer
    // match the source.
    if (source == target) {
        result.message = TransferSameTagText.toString();
        return result;
    }
    // Filled inside the transaction and read after it, so a refusal can be told from a database
    // failure.
    QString refusal;
    const TxResult tx = fdm.Transaction([&] {
        try {
            // The body starts from an empty list, so running it again would not name the source
            // twice.
            result.emptiedTags.clear();
            const bool full = request.mode != TransferMode::Checked;
            QStringList rooms;
            if (full) {
                rooms = roomsHeldBy(fdm, source);
                // Rooms are locked before tag groups. The first, unlocked read only serves to know
                // which rooms to lock; keep this order in step with other code that takes both
                // kinds of lock.
                LockRooms(fdm, rooms);
            }
            LockTagGroups(fdm, {source, target});
            if (full) {
                // The rooms freed below are the source's as they stand under its group's lock.
                rooms = roomsHeldBy(fdm, source);
                // Covers a room the source gained between the first read and the group lock.
                LockRooms(fdm, rooms);
            }

            QSqlQuery t = fdm.Run(QStringLiteral("SELECT Deskzsp FROM Sph WHERE Deskstatus = 1 AND Deskcode = ?"), {target});
            // The target must be in use (1); a held tag (4) is refused here, although
            // TagTakesLines accepts one as the source.
            if (!t.next()) throw LineRefusal(TransferTargetNotIssuedText.toString());
            result.targetMainTag = t.value(0).toString().trimmed();
            // Lines go to the target's group: never to one a stopped tag heads.
            if (!result.targetMainTag.isEmpty() && !TagMayJoinGroups(fdm, result.targetMainTag))
                throw LineRefusal(TransferTargetNotIssuedText.toString());
            if (!TagTakesLines(fdm, source)) throw LineRefusal(TransferLineMovedText.toString());
            // Only Leave asks for this row. Hold keeps the tag for its guest and goes ahead.
            if (request.mode == TransferMode::Leave &&
                fdm.Scalar(QStringLiteral("SELECT 1 FROM BFYfk WHERE Yfk_Sph = ? AND Yfk_Zdh = ?"), {source, QStringLiteral("*")})
                    .isValid())
                throw LineRefusal(TransferDepositText.toString());
            // Read before the source's status changes: with status 4 or 0 the source would drop
            // out of the list, and its group could no longer be found through it.
            if (full) result.groupList = groupList(fdm, source);

            QStringList lines = request.lineIds;
            if (full) {
                // A full transfer ignores the chosen ids and takes what is on the source now,
                // under the lock.
                lines.clear();
                QSqlQuery q = fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf WHERE fth = ? ORDER BY xfsj, Pkid"), {source});
                while (q.next()) lines << q.value(0).toString().trimmed();
            }
            for (const QString& id : lines) {
                // The WHERE names the source as well as the key, so a line that has meanwhile gone
                // to another tag matches no row.
                QSqlQuery u = fdm.Run(QStringLiteral("UPDATE TLbxf SET fth = ?, xfhb = ?, zdsp = ?, zzlsh = ?, xfzzbz = ? "
                                                     "WHERE fth = ? AND Pkid = ?"),
                                      {target, result.targetMainTag, source, request.transferNumber,
                                       source + QStringLiteral("转入") + target, source, id.trimmed()});
                // One miss refuses the whole transfer, including lines already updated in this
                // loop. An id listed twice does the same, for on its second turn the line is
                // already on the target.
                if (u.numRowsAffected() != 1) throw LineRefusal(TransferLineMovedText.toString());
            }
            // With no lines to move the source tag and its room stay as they are.
            if (!full || lines.isEmpty()) return;
            for (const QString& room : rooms) freeRoom(fdm, room);
            // A tag the back office stopped keeps its stop: it is neither held for a guest nor freed.
            const std::optional<TagRow> sourceRow = ReadTagRow(fdm, source);
            if (sourceRow && sourceRow->status == TagState::Held && sourceRow->usingText == TagState::StoppedText) return;
            if (request.mode == TransferMode::Hold) {
                fdm.Run(QStringLiteral("UPDATE Sph SET Deskstatus = 4, Deskusing = ?, sptip = ?, Remark = ? WHERE Deskcode = ?"),
                        {QStringLiteral("留牌"), QStringLiteral(""), request.transferNumber + QStringLiteral("留"), source});
            } else {
                // A main tag that leaves hands its group to the next tag, so the group stays whole.
                const QString successor = HandGroupToNextTag(fdm, source);
                // Matters when both tags share a group the source heads: if 101 leaves and its
                // lines go to 102, the main tag read above was 101, and the result has to name the
                // successor instead.
                if (!successor.isEmpty() && result.targetMainTag == source) result.targetMainTag = successor;
                fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = Deskcode, Deskstatus = 0, Deskusing = ?, Deskstart = NULL, "
                                       "ktr = ?, Remark = ? WHERE Deskcode = ?"),
                        {QStringLiteral("空闲"), QStringLiteral(""), QStringLiteral(""), source});
                result.emptiedTags << source;
            }
        } catch (const LineRefusal& e) {
            // Keeps the words, then throws on so that the transaction fails and is rolled back.
            refusal = e.message();
            throw;
        }
    });
    result.ok = tx.ok;
    if (!tx.ok) {
        // A refusal is shown in its own words with no error text; any other failure gets the
        // general text and the database error.
        result.message = refusal.isEmpty() ? tx.failureText(TransferFailedText) : refusal;
        if (refusal.isEmpty()) result.error = tx.error;
        // The body may have named the source before the commit failed, and no shoe slip may be
        // printed for a tag that was not emptied.
        result.emptiedTags.clear();
    }
    return result;
}
