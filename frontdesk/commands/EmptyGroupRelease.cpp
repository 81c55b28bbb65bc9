#include "EmptyGroupRelease.h"
#include "data/Fdm.h"
#include "data/Money.h"
#include "data/RowLocks.h"
#include "tags/TagRows.h"

namespace {
QString groupCodes(TFdm& fdm, const QString& mainTag, QString* firstRemark)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskcode, Remark FROM Sph WHERE Deskzsp = ? ORDER BY Deskid"),
                          {mainTag});
    QString codes;
    bool first = true;
    while (q.next()) {
        codes += u'|' + q.value(0).toString().trimmed() + u'|';
        if (first && firstRemark) *firstRemark = q.value(1).toString().trimmed();
        first = false;
    }
    return codes;
}

bool groupHasOpenLines(TFdm& fdm, const QString& mainTag)
{
    return fdm.Scalar(QStringLiteral("SELECT 1 FROM TLbxf WHERE xfhb = ? LIMIT 1"), {mainTag}).isValid();
}

// A tag of the group holds a room (the tag of an open stay): the group is checked out, never
// simply freed.
bool groupHoldsARoom(TFdm& fdm, const QString& mainTag)
{
    return fdm.Scalar(QStringLiteral("SELECT 1 FROM TBFXf f JOIN Sph s ON s.Deskcode = f.Bfsph "
                                     "WHERE s.Deskzsp = ? OR s.Deskcode = ? LIMIT 1"),
                      {mainTag, mainTag})
        .isValid();
}

// A tag of the group holds open deposits that do not add up to zero: they are handed back
// at the checkout, never dropped with the tag.
bool groupHoldsDeposits(TFdm& fdm, const QString& mainTag)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT SUM(Yfk_je) FROM BFYfk WHERE Yfk_Zdh = '*' AND Yfk_Sph IN "
                                         "(SELECT Deskcode FROM Sph WHERE Deskzsp = ?) GROUP BY Yfk_Sph"),
                          {mainTag});
    while (q.next())
        if (!Money::fromVariant(q.value(0)).isZero()) return true;
    return false;
}

// The scratch table as a tag list: one column Fth.
void writeGroupToScratch(TFdm& fdm, const QString& scratchTableName, const QString& mainTag)
{
    fdm.CreateScratchTable(scratchTableName, QStringLiteral("Fth %1").arg(fdm.Dialect().text(20)));
    fdm.Run(QStringLiteral("INSERT INTO %1 (Fth) SELECT Deskcode FROM Sph WHERE Deskzsp = ?").arg(scratchTableName),
            {mainTag});
}
}  // namespace

TagGroupInfo ReadTagGroup(TFdm& fdm, const QString& tag)
{
    TagGroupInfo info;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskzsp FROM Sph WHERE Deskcode = ?"), {tag.trimmed()});
    if (!q.next()) return info;
    info.found = true;
    info.mainTag = q.value(0).toString().trimmed();
    info.codes = groupCodes(fdm, info.mainTag, &info.remark);
    info.hasOpenLines = groupHasOpenLines(fdm, info.mainTag);
    info.holdsARoom = groupHoldsARoom(fdm, info.mainTag);
    info.holdsDeposits = groupHoldsDeposits(fdm, info.mainTag);
    return info;
}

GroupReleaseResult FreeEmptyTagGroup(TFdm& fdm, const QString& scratchTableName, const QString& mainTag)
{
    const QString main = mainTag.trimmed();
    GroupReleaseResult result;
    QString refusal;
    const TxResult tx = fdm.Transaction([&] {
        // The group is locked, then read again: what the operator was asked about may have
        // changed (a line booked, a room opened, the group changed by another station).
        const QStringList tags = LockTagGroup(fdm, main);
        const QString mainOfMain =
            fdm.Scalar(QStringLiteral("SELECT Deskzsp FROM Sph WHERE Deskcode = ?"), {main}).toString().trimmed();
        if (mainOfMain != main) refusal = GroupChangedText.toString();
        else if (groupHasOpenLines(fdm, main)) refusal = GroupHasLinesText.toString();
        else if (groupHoldsARoom(fdm, main)) refusal = GroupHoldsRoomText.toString();
        else if (groupHoldsDeposits(fdm, main)) refusal = GroupHoldsDepositsText.toString();
        if (!refusal.isEmpty()) throw DbError(refusal);
        // Deposits handed back in full go with the tags.
        for (const QString& tag : tags) ClearHandedBackDeposits(fdm, tag);
        // A tag the back office stopped keeps its stop, alone.
        LeaveStoppedMembers(fdm, main);
        result.codes = groupCodes(fdm, main, nullptr);
        writeGroupToScratch(fdm, scratchTableName, main);
        fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = Deskcode, Deskstatus = 0, Deskusing = ?, Deskstart = NULL, "
                               "ktr = ?, Remark = ? WHERE Deskzsp = ? AND NOT (Deskstatus = ? AND Deskusing = ?)"),
                {QStringLiteral("空闲"), QStringLiteral(""), QStringLiteral(""), main, TagState::Held,
                 TagState::StoppedText.toString()});
    });
    result.ok = tx.ok;
    if (!tx.ok) {
        result.codes.clear();
        result.message = refusal.isEmpty() ? tx.failureText(FreeGroupFailedText) : refusal;
        if (refusal.isEmpty()) result.error = tx.error;
    }
    return result;
}

void ListGroupForShoeSlips(TFdm& fdm, const QString& scratchTableName, const QString& mainTag)
{
    const TxResult tx = fdm.Transaction([&] { writeGroupToScratch(fdm, scratchTableName, mainTag.trimmed()); });
    if (!tx.ok) throw DbError(tx.message, tx.error);
}
