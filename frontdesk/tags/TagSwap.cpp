/*
 * Carries a stay from one tag to another across the tag rows, the consumption lines and the
 * deposits, all inside one run. Both groups are locked before the rows are read, and the checks
 * finish before the first write. The later statements work from the values held in from, so the
 * source row can be cleared halfway through.
 */
#include "TagSwap.h"
#include "TagRows.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "messages/StationMessage.h"

TagChange SwapTag(TFdm& fdm, const QString& sourceTyped, const QString& targetTyped)
{
    const QString source = sourceTyped.trimmed();
    const QString target = targetTyped.trimmed();
    if (source.isEmpty()) return RefusedChange(FillInSourceText.toString());
    if (target.isEmpty()) return RefusedChange(FillInTargetText.toString());
    TagChangeRun run(fdm, SwapFailedText.toString());
    TagChange result = run([&] {
        // The target joins the source's group: both groups in one ascending pass.
        LockTagGroups(fdm, {source, target});
        const std::optional<TagRow> from = ReadTagRow(fdm, source);
        // The next line dereferences the optional, so these checks rely on refuse leaving the
        // lambda instead of returning.
        if (!from) run.refuse(SourceMissingText.toString());
        if (from->status != TagState::InUse) run.refuse(SourceNotInUseText.toString());
        const std::optional<TagRow> to = ReadTagRow(fdm, target);
        if (!to) run.refuse(TargetMissingText.toString());
        if (to->status != TagState::Free || to->code == from->code) run.refuse(TargetInUseText.toString());
        if (HoldsRoom(fdm, from->code)) run.refuse(RoomHolderText.toString());

        // A row with an empty main tag is treated as heading its own group.
        const bool wasMain = from->mainTag.isEmpty() || from->isMain();
        // Swapping main tag 10 to 20 gives group 20; swapping 11, a member of 10, to 20 gives
        // group 10.
        const QString group = wasMain ? to->code : from->mainTag;
        fdm.Run(QStringLiteral("UPDATE Sph SET Deskstatus = 1, Deskusing = ?, Deskstart = ?, yzsj = ?, gyfsj = ?, "
                               "DeskFee = ?, Deskyj = ?, Deskzsp = ? WHERE Deskcode = ?"),
                {QStringLiteral("占用"), from->start, from->surchargeAt, from->overnightAt, int(from->minimumCharge),
                 int(from->depositWarning), group, to->code});
        fdm.Run(QStringLiteral("UPDATE Sph SET Deskstatus = 0, Deskusing = ?, Deskstart = NULL, DeskFee = 0, "
                               "Deskyj = 0, Deskzsp = Deskcode WHERE Deskcode = ?"),
                {QStringLiteral("空闲"), from->code});
        fdm.Run(QStringLiteral("UPDATE TLbxf SET fth = ?, xfhb = ?, zdsp = ? WHERE fth = ?"),
                {to->code, group, sourceTyped, from->code});
        // So do his open deposits: a freed tag keeps none.
        fdm.Run(QStringLiteral("UPDATE BFYfk SET Yfk_Sph = ? WHERE Yfk_Sph = ? AND Yfk_Zdh = '*'"), {to->code, from->code});
        // The source was just reset to name itself, so it matches its old code too; the Deskcode
        // condition keeps the freed tag out of the new group.
        if (wasMain) {
            // The members and the lines of the group follow the new main tag.
            fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = ? WHERE Deskzsp = ? AND Deskcode <> ?"),
                    {group, from->code, from->code});
            // Catches the lines booked on other members; the source's own lines already got the
            // group above.
            fdm.Run(QStringLiteral("UPDATE TLbxf SET xfhb = ? WHERE xfhb = ?"), {group, from->code});
        }
    });
    if (result) result.codes = BarList(QStringList{source, target});
    return result;
}
