/*
 * Takes an issued tag back by testing it under its group's lock, passing on a group it heads,
 * freeing its row and deleting its admission lines. The tests that only read come first; from the
 * deposits on, steps write, and a later refusal counts on the transaction to undo them.
 */
#include "TagReturn.h"
#include "TagRows.h"
#include "booking/LineRefunds.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "messages/StationMessage.h"

QString ReturnTooLateText(int minutes)
{
    return QStringLiteral("该手牌已超过") + QString::number(minutes) + QStringLiteral("分,不能进行退手牌！");
}

TagChange ReturnTag(TFdm& fdm, const QString& typed)
{
    const QString tag = typed.trimmed();
    if (tag.isEmpty()) return RefusedChange(FillInTagNumberText.toString());
    TagChangeRun run(fdm, ReturnFailedText.toString());
    TagChange result = run([&] {
        const QStringList group = LockTagGroup(fdm, tag);
        const std::optional<TagRow> row = ReadTagRow(fdm, tag);
        if (!row) run.refuse(NoSuchTagText.toString());
        if (row->status == TagState::Free) run.refuse(NotIssuedNoReturnText.toString());
        if (row->status == TagState::Held) run.refuse(TagLockedText.toString());
        // Looks for one line whose item is not marked as an admission item (xmmp = 1); a valid
        // value means such a line exists.
        const bool hasOtherLines =
            fdm.Scalar(QStringLiteral("SELECT 1 FROM TLbxf l WHERE l.fth = ? AND NOT EXISTS "
                                      "(SELECT 1 FROM Jbxmsz j WHERE j.xmmp = 1 AND j.jbxmbm = l.Xmbm)"),
                       {row->code})
                .isValid();
        if (hasOtherLines) run.refuse(TagHasConsumptionText.toString());
        QSqlQuery limit = fdm.Run(QStringLiteral("SELECT Intvalue FROM xtcs WHERE code = ?"), {QStringLiteral("SPTD")});
        // Without an SPTD row there is no time limit. With 30, a tag issued at 14:00:00 can be
        // returned up to and including 14:30:00 by the server's clock.
        if (limit.next()) {
            const int minutes = limit.value(0).toInt();
            // A tag without an issue time is past any limit.
            const QDateTime start = row->start;
            if (!start.isValid() || fdm.ServerNow() > start.addSecs(qint64(minutes) * 60))
                run.refuse(ReturnTooLateText(minutes));
        }
        if (HoldsRoom(fdm, row->code)) run.refuse(RoomHolderText.toString());
        if (!ClearHandedBackDeposits(fdm, row->code)) run.refuse(TagHasDepositText.toString());

        // A tag the back office stopped is not handed the group: it is left alone.
        LeaveStoppedMembers(fdm, row->code);
        QSqlQuery members = fdm.Run(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskzsp = ? AND Deskcode <> Deskzsp "
                                                   "ORDER BY Deskid"),
                                    {row->code});
        // A tag that is only a member has no others naming it, so this step is skipped for it.
        if (members.next()) {
            const QString heir = members.value(0).toString().trimmed();
            fdm.Run(QStringLiteral("UPDATE TLbxf SET xfhb = ? WHERE xfhb = ?"), {heir, row->code});
            // Must run before the tag is freed below. If 10 heads 11 and 12, all three name 11
            // after this, and the next update makes 10 its own main tag again; in the reverse
            // order the freed 10 would end up under 11.
            fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = ? WHERE Deskzsp = ?"), {heir, row->code});
        }
        fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = Deskcode, Deskstatus = 0, Deskusing = ?, Deskstart = NULL, "
                               "ktr = ?, Remark = ? WHERE Deskcode = ?"),
                {QStringLiteral("空闲"), QStringLiteral(""), QStringLiteral(""), row->code});
        // The lines are picked by the tag they are booked on (fth), so the change of xfhb above
        // does not hide them. The group is the one locked at the start, against which refunds on
        // other tags are judged.
        const LineDeletion deleted = DeleteOpenLinesWithTheirRefunds(fdm, group, QStringLiteral("fth = ?"), {row->code});
        if (deleted == LineDeletion::RefundSettled) run.refuse(TagHasConsumptionText.toString());
        if (deleted == LineDeletion::RefundElsewhere) run.refuse(TagRefundElsewhereText.toString());
    });
    if (result) result.codes = BarList(tag);
    return result;
}
