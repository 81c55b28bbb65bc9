/*
 * Moves tags into and out of a checkout group by rewriting the group's main tag in two tables:
 * Deskzsp on the tags (Sph) and xfhb on their lines (TLbxf). FindMergeCandidate classifies a typed
 * tag without locking, and MergeIntoGroup repeats that classification under the group locks before
 * it writes. SplitOutOfGroup checks its tag under locks in the same way and may have to name a new
 * main tag for those who stay. Both tables change within one transaction, so tags and lines keep
 * naming the same group.
 */
#include "CheckoutTagChanges.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"

namespace {
QString containsPattern(const QString& text)
{
    // The backslash must be escaped first; done later, it would double the ones just added for %
    // and _. Typing 5_1 gives %5\_1%, which matches only a real underscore because the query
    // declares the backslash as its ESCAPE character.
    QString p = text;
    p.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return u'%' + p + u'%';
}

struct TagState {
    bool found = false;
    int status = 0;
    QString area;
    QString mainTag;
};

TagState readTag(TFdm& fdm, const QString& tag)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskstatus, DeskDepart, Deskzsp FROM Sph WHERE Deskcode = ?"), {tag});
    // The default state has found false and status 0, so a missing row fails the callers' checks.
    if (!q.next()) return {};
    return {true, q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()};
}

// Other tags naming the tag as their main tag.
int followers(TFdm& fdm, const QString& tag)
{
    return fdm.Scalar(QStringLiteral("SELECT COUNT(*) FROM Sph WHERE Deskzsp = ? AND Deskcode <> ?"), {tag, tag}).toInt();
}

// What merging the tag means now, from its current row.
CheckoutMergeCandidate classify(TFdm& fdm, const QString& groupMainTag, const QString& tag, const TagState& state)
{
    CheckoutMergeCandidate c;
    c.tag = tag;
    // Example for group 101: a tag 205 that is its own main tag is Lone while no other tag names
    // it. Once 206 also names 205, typing either one gives OfGroup with fromGroup 205, and both
    // come along.
    if (state.mainTag == groupMainTag) {
        c.kind = CheckoutMergeCandidate::AlreadyInGroup;
    } else if (state.mainTag == tag && followers(fdm, tag) == 0) {
        c.kind = CheckoutMergeCandidate::Lone;
    } else {
        c.kind = CheckoutMergeCandidate::OfGroup;
        c.fromGroup = state.mainTag.isEmpty() ? tag : state.mainTag;
    }
    return c;
}
}  // namespace

QString CheckoutMergeCandidate::message() const
{
    switch (kind) {
    case NotFound: return CheckoutTagNotIssuedText.toString();
    case AlreadyInGroup: return TagAlreadyMergedText.toString();
    default: return QString();
    }
}

CheckoutMergeCandidate FindMergeCandidate(TFdm& fdm, const QString& groupMainTag, const QString& typed, const QString& areaCode)
{
    const QString text = typed.trimmed();
    // An empty text would become the pattern %%, which matches any code, so it is answered as
    // NotFound without a query.
    if (text.isEmpty()) return {};
    const QString like = fdm.Dialect().likeInsensitive();
    const QString pattern = containsPattern(text);
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskcode, Deskstatus, DeskDepart, Deskzsp FROM Sph WHERE Deskstatus = 1 AND "
                                         "DeskDepart = ? AND (Deskcode %1 ? ESCAPE '\\' OR DeskCard %1 ? ESCAPE '\\' OR "
                                         "DeskJP %1 ? ESCAPE '\\') ORDER BY Deskid")
                              .arg(like),
                          {areaCode, pattern, pattern, pattern});
    // Several tags may contain the typed text; the first by Deskid is taken.
    if (!q.next()) return {};
    const QString tag = q.value(0).toString().trimmed();
    const TagState state{true, q.value(1).toInt(), q.value(2).toString().trimmed(), q.value(3).toString().trimmed()};
    return classify(fdm, groupMainTag.trimmed(), tag, state);
}

TagChangeResult MergeIntoGroup(TFdm& fdm, const QString& groupMainTag, const CheckoutMergeCandidate& candidate,
                               const QString& areaCode, bool mayMerge)
{
    TagChangeResult result;
    const QString group = groupMainTag.trimmed();
    result.groupMainTag = group;
    if (!mayMerge) {
        result.message = NoMergeRightText.toString();
        return result;
    }
    if (candidate.kind != CheckoutMergeCandidate::Lone && candidate.kind != CheckoutMergeCandidate::OfGroup) {
        result.message = candidate.message();
        return result;
    }
    // Tells a refusal by the check below from a database failure. Both end the transaction with
    // the same message, but only a real failure fills result.error.
    bool refused = false;
    const TxResult tx = fdm.Transaction([&] {
        LockTagGroup(fdm, group);
        LockTagGroup(fdm, candidate.tag);
        // The tag may have been merged, split or freed by another station since it was found.
        const TagState now = readTag(fdm, candidate.tag);
        const bool usable = now.found && now.status == 1 && now.area == areaCode.trimmed();
        const CheckoutMergeCandidate again = classify(fdm, group, candidate.tag, now);
        // The kind must be unchanged because it selects the updates below, and fromGroup because
        // it is their key. A Lone tag that has since gained a follower is refused here; moving it
        // alone would leave the follower naming a main tag that belongs to another group.
        if (!usable || again.kind != candidate.kind || again.fromGroup != candidate.fromGroup) {
            refused = true;
            throw DbError(TagChangeFailedText.toString());
        }
        if (candidate.kind == CheckoutMergeCandidate::Lone) {
            // A lone tag is moved by its own code, and its lines are found by fth. A whole group
            // is moved by its old main tag, and its lines by xfhb.
            fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = ? WHERE Deskcode = ?"), {group, candidate.tag});
            fdm.Run(QStringLiteral("UPDATE TLbxf SET xfhb = ? WHERE fth = ?"), {group, candidate.tag});
        } else {
            fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = ? WHERE Deskzsp = ?"), {group, candidate.fromGroup});
            fdm.Run(QStringLiteral("UPDATE TLbxf SET xfhb = ? WHERE xfhb = ?"), {group, candidate.fromGroup});
        }
    });
    result.ok = tx.ok;
    if (!tx.ok) {
        result.message = TagChangeFailedText.toString();
        if (!refused) result.error = tx.error;
    }
    return result;
}

TagChangeResult SplitOutOfGroup(TFdm& fdm, const SplitRequest& request, bool maySplit)
{
    TagChangeResult result;
    const QString group = request.groupMainTag.trimmed();
    const QString tag = request.tag.trimmed();
    result.groupMainTag = group;
    if (!maySplit || tag.isEmpty()) return result;
    if (tag == request.checkoutTag.trimmed()) {
        result.message = CheckoutTagNotSplitText.toString();
        return result;
    }
    // The first tag split out becomes the main tag of the new group; later ones join it. Splitting
    // 103 and then 104 out of 101 puts both under 103.
    const QString newGroup = request.splitOutMainTag.trimmed().isEmpty() ? tag : request.splitOutMainTag.trimmed();
    QString groupAfter = group;
    bool refused = false;
    const TxResult tx = fdm.Transaction([&] {
        LockTagGroup(fdm, group);
        if (newGroup != tag) LockTagGroup(fdm, newGroup);
        const TagState now = readTag(fdm, tag);
        // Comparing with group also refuses a tag that has moved to another group since the window
        // showed it.
        if (!now.found || now.status != 1 || now.mainTag != group) {
            refused = true;
            throw DbError(TagChangeFailedText.toString());
        }
        QSqlQuery next = fdm.Run(
            QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskzsp = ? AND Deskcode <> ? ORDER BY Deskid"), {tag, tag});
        // Other tags name this one only when it is the main tag, so an ordinary member skips this
        // block and the group keeps its main tag.
        if (next.next()) {
            const QString successor = next.value(0).toString().trimmed();
            fdm.Run(QStringLiteral("UPDATE TLbxf SET xfhb = ? WHERE xfhb = ?"), {successor, tag});
            // This also moves the departing tag to the successor, so the two updates after the
            // block must come last to take it and its own lines out again. Splitting 101 from 101,
            // 102, 103: all three go to 102 first, then 101 returns to its own group and
            // groupAfter is 102.
            fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = ? WHERE Deskzsp = ?"), {successor, tag});
            groupAfter = successor;
        }
        fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = ? WHERE Deskcode = ?"), {newGroup, tag});
        fdm.Run(QStringLiteral("UPDATE TLbxf SET xfhb = ? WHERE fth = ?"), {newGroup, tag});
    });
    result.ok = tx.ok;
    if (tx.ok) {
        // The new main tag is reported only after a successful transaction; on failure the caller
        // keeps the old group.
        result.groupMainTag = groupAfter;
    } else {
        result.message = TagChangeFailedText.toString();
        if (!refused) result.error = tx.error;
    }
    return result;
}
