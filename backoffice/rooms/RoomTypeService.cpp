/*
 * Keeps the room types in BFLB and passes a type's billing scheme down to the rooms that use it.
 * Add and Change share save, which locks the type's rooms, then the scheme, and writes the type
 * row, the rooms' BF_Fee and the log entry in one RunChange callback. InUse can be asked
 * beforehand, but save asks it again under the locks for a change, because an earlier answer may
 * be out of date.
 */
#include "RoomTypeService.h"
#include "login/OperatorRights.h"
#include "data/StoredText.h"
#include "BillingSchemeService.h"
#include "data/CodeSeries.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "login/SystemLog.h"
#include "settings/RunChange.h"

namespace {
const QString ChangeInUseText = QStringLiteral("该类型有客房在使用，不能进行修改！");
const QString DeleteInUseText = QStringLiteral("该类型有客房在使用，不能进行删除！");
const QString LogCategory = QStringLiteral("SCXG");
}  // namespace

QSqlQuery RoomTypeService::All() { return m_fdm.Run(QStringLiteral("SELECT * FROM BFLB ORDER BY BFLb_id")); }

QString RoomTypeService::ProposeCode()
{
    // The leading :: is needed: inside the class the plain name means this member, which takes no
    // arguments.
    return ::ProposeCode(m_fdm, QStringLiteral("BFLb_id"), QStringLiteral("BFLB"), QStringLiteral("000"));
}

QString RoomTypeService::InUse(const QString& code, bool deleting)
{
    // A delete is stopped by a room of the type in whatever state, a change only by one with
    // status 1.
    if (deleting)
        return m_fdm.Scalar(QStringLiteral("SELECT BF_bm FROM BFH WHERE Bf_lx = ?"), {code}).isValid() ? DeleteInUseText
                                                                                                  : QString();
    return m_fdm.Scalar(QStringLiteral("SELECT BF_bm FROM BFH WHERE Bf_lx = ? AND BF_Status = 1"), {code}).isValid()
               ? ChangeInUseText
               : QString();
}

SettingsResult RoomTypeService::Add(const RoomType& type) { return save(type, true); }
SettingsResult RoomTypeService::Change(const RoomType& type) { return save(type, false); }

SettingsResult RoomTypeService::save(const RoomType& type, bool adding)
{
    if (!m_who.OperatorRights.dysz) return SettingsResult::Refused(NoRightText);
    const QString code = type.Code.trimmed(), name = type.Name.trimmed(), scheme = StoredText(type.Scheme.trimmed());
    if (code.isEmpty()) return SettingsResult::Refused(QStringLiteral("编号不能为空！"));
    if (name.isEmpty()) return SettingsResult::Refused(QStringLiteral("类别名称不能为空！"));
    const SettingsResult outcome = RunChange(m_fdm, [&] {
        // Locking the rooms first keeps their status steady until InUse has answered and the fees
        // are written; the list is also the target of the BF_Fee update.
        const QStringList rooms = LockRoomsWhere(m_fdm, QStringLiteral("Bf_lx = ?"), {code});
        // The scheme may not be deleted or changed while the type comes to name it.
        if (!scheme.isEmpty() && !LockScheme(m_fdm, scheme)) return SettingsResult::Refused(QStringLiteral("该计费方案不存在！"));
        const QVariant oldName = m_fdm.Scalar(QStringLiteral("SELECT BFLB_mc FROM BFLB WHERE BFLb_id = ?"), {code});
        const QDateTime now = m_fdm.ServerNow();
        if (adding) {
            if (oldName.isValid()) return SettingsResult::Refused(QStringLiteral("编号已经存在！"));
            m_fdm.Run(QStringLiteral("INSERT INTO BFLB (BFLb_id, BFLB_mc, BFLB_Czy, BFLB_Cj, BFLB_Jf) VALUES (?, ?, ?, ?, ?)"),
                      {code, name, m_who.OperatorCode, now, scheme});
        } else {
            if (!oldName.isValid()) return SettingsResult::Refused(QStringLiteral("没有可修改的客房信息"));
            if (const QString refusal = InUse(code, false); !refusal.isEmpty()) return SettingsResult::Refused(refusal);
            m_fdm.Run(QStringLiteral("UPDATE BFLB SET BFLB_mc = ?, BFLB_Czy = ?, BFLB_xg = ?, BFLB_Jf = ? WHERE BFLb_id = ?"),
                      {name, m_who.OperatorCode, now, scheme, code});
        }
        if (!rooms.isEmpty()) {
            // The scheme is bound first because its mark stands in SET, ahead of the IN list: two
            // rooms give three values. Without rooms the statement is skipped, as an empty IN list
            // is not valid SQL.
            SqlParams params{scheme};
            for (const QString& room : rooms) params << room;
            m_fdm.Run(QStringLiteral("UPDATE BFH SET BF_Fee = ? WHERE BF_bm IN (%1)").arg(KeyMarks(rooms.size())), params);
        }
        WriteSystemLog(m_fdm, m_who.OperatorCode,
                       QStringLiteral("修改客房 ") + (adding ? QString() : oldName.toString().trimmed()) + QStringLiteral("为") + name,
                       LogCategory);
        return SettingsResult::Done();
    });
    // An error during an add may mean that another desk took the code meanwhile; a second look
    // turns that into the ordinary message. The error of a change goes back unchanged.
    if (outcome || outcome.error.isEmpty()) return outcome;
    if (adding && m_fdm.Scalar(QStringLiteral("SELECT BFLb_id FROM BFLB WHERE BFLb_id = ?"), {code}).isValid())
        return SettingsResult::Refused(QStringLiteral("编号已经存在！"));
    return outcome;
}

SettingsResult RoomTypeService::Delete(const QString& input)
{
    if (!m_who.OperatorRights.dysz) return SettingsResult::Refused(NoRightText);
    const QString code = input.trimmed();
    return RunChange(m_fdm, [&] {
        // The list of locked rooms doubles as the test: even a free room blocks the delete, since
        // its Bf_lx would point at nothing.
        if (!LockRoomsWhere(m_fdm, QStringLiteral("Bf_lx = ?"), {code}).isEmpty()) {
            return SettingsResult::Refused(DeleteInUseText);
        }
        const QVariant name = m_fdm.Scalar(QStringLiteral("SELECT BFLB_mc FROM BFLB WHERE BFLb_id = ?"), {code});
        if (!name.isValid()) {
            return SettingsResult::Refused(QStringLiteral("没有可删除的客房类型！"));
        }
        m_fdm.Run(QStringLiteral("DELETE FROM BFLB WHERE BFLb_id = ?"), {code});
        WriteSystemLog(m_fdm, m_who.OperatorCode, QStringLiteral("删除客房类别") + name.toString().trimmed(), LogCategory);
        return SettingsResult::Done();
    });
}
