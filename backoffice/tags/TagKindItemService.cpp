/*
 * Stores the default items of the tag kinds in Jbxmsz. Save validates the typed fields before it
 * opens a transaction, then tests for a duplicate and writes inside it; an empty Id chooses the
 * insert, any other the update.
 */
#include "TagKindItemService.h"
#include "login/OperatorRights.h"
#include "data/CodeSeries.h"
#include "data/Fdm.h"
#include "data/Money.h"
#include "settings/RunChange.h"

SettingsResult TagKindItemService::Save(const TagKindBasicItem& item, QString* savedId)
{
    if (!m_who.OperatorRights.spsz) return SettingsResult::Refused(NoRightText);
    const QString code = item.ItemCode.trimmed(), name = item.ItemName.trimmed(), id = item.Id.trimmed();
    const QString kind = item.Kind.trimmed();
    if (code.isEmpty()) return SettingsResult::Refused(QStringLiteral("项目编码不能为空！"));
    if (name.isEmpty()) return SettingsResult::Refused(QStringLiteral("项目名称不能为空！"));
    bool ok = false;
    // The quantity arrives as typed text; parsing it here keeps a bad number from ever reaching
    // the transaction.
    const Quantity quantity = Quantity::fromEntry(item.Quantity.trimmed(), &ok);
    if (!ok) return SettingsResult::Refused(QStringLiteral("数量不是一个合法的数字！"));

    QString newId;
    const SettingsResult outcome = RunChange(m_fdm, [&] {
        // The row being edited is left out, so saving it with the same code is no duplicate. An id
        // that is a null QString would bind as SQL NULL, and xmid <> NULL holds for no row, which
        // would hide duplicates of a new item; hence the literal.
        if (m_fdm.Scalar(QStringLiteral("SELECT xmid FROM Jbxmsz WHERE splx = ? AND jbxmbm = ? AND xmid <> ?"),
                         {kind, code, id.isEmpty() ? QStringLiteral("") : id})
                .isValid()) {
            return SettingsResult::Refused(QStringLiteral("该项目已经存在,请修改数量！"));
        }
        if (!id.isEmpty()) {
            // No row hit means the item was deleted meanwhile. The exception leaves the lambda
            // before Done, so the edit is not reported as saved.
            if (m_fdm.Run(QStringLiteral("UPDATE Jbxmsz SET splx = ?, jbxmbm = ?, jbxmmc = ?, xmsl = ?, xmmp = ?, "
                                         "xmzdxf = ? WHERE xmid = ?"),
                          {kind, code, name, quantity.toVariant(), item.Ticket, item.MinimumCharge, id})
                    .numRowsAffected() != 1)
                throw DbError(QStringLiteral("基本项目%1已不存在").arg(id));
        } else {
            newId = ProposeDayCode(m_fdm, QStringLiteral("xmid"), QStringLiteral("Jbxmsz"));
            m_fdm.Run(QStringLiteral("INSERT INTO Jbxmsz (xmid, splx, jbxmbm, jbxmmc, xmsl, xmmp, xmzdxf, tjr, tjsj) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {newId, kind, code, name, quantity.toVariant(), item.Ticket, item.MinimumCharge,
                       m_who.OperatorCode, m_fdm.ServerNow()});
        }
        return SettingsResult::Done();
    });
    if (outcome && savedId) *savedId = id.isEmpty() ? newId : id;
    return outcome;
}

SettingsResult TagKindItemService::Delete(const QString& id)
{
    if (!m_who.OperatorRights.spsz) return SettingsResult::Refused(NoRightText);
    return RunChange(m_fdm, [&] {
        // The row count is not looked at: deleting an id that is already gone also ends in Done.
        m_fdm.Run(QStringLiteral("DELETE FROM Jbxmsz WHERE xmid = ?"), {id.trimmed()});
        return SettingsResult::Done();
    });
}
