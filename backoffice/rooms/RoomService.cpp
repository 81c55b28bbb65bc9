/*
 * Turns the back office's room edits into rows of BFH. Add, Change, Delete and AddBatch first test
 * the dysz right and the input, then read and write inside a RunChange callback, where a Refused
 * result ends the work with a message for the user. Change, Delete and a batch that deletes old
 * rooms lock the rooms before reading their state, so the answer still holds when the write
 * follows. Add and Change also copy the billing scheme of the room's type into BF_Fee.
 */
#include "RoomService.h"
#include "login/OperatorRights.h"
#include "data/CodeSeries.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "data/StoredText.h"
#include "login/SystemLog.h"
#include "settings/RunChange.h"

QSqlQuery RoomService::All()
{
    // Rooms come in order of BF_CJ, which the inserts below fill with the server time; rooms of
    // one batch share that time, so BF_id decides among them. The left joins give NULL columns
    // where the type or area row is gone.
    return m_fdm.Run(QStringLiteral("SELECT * FROM BFH LEFT JOIN BFLB ON BFH.Bf_lx = BFLB.BFLb_id "
                                    "LEFT JOIN Area ON BFH.BF_syd = Area.qybm ORDER BY BFH.BF_CJ, BFH.BF_id"));
}

namespace {
const QString InUseText = QStringLiteral("该客房正在被使用，不能进行修改！");
const QString ExistsText = QStringLiteral("客房编号已存在！");
const QString LogCategory = QStringLiteral("SCXG");

// Gives eleven values in exactly the order of RoomColumns. Add and Change bind them by position,
// so a field added or moved here must move in RoomColumns and in Change's SET list too, or values
// land in the wrong columns.
SqlParams roomValues(const RoomRecord& room)
{
    return {StoredText(room.Type.trimmed()),       StoredText(room.Area.trimmed()),
            StoredText(room.Telephone.trimmed()),  StoredText(room.LockNumber.trimmed()),
            StoredText(room.Building.trimmed()),   StoredText(room.Floor.trimmed()),
            StoredText(room.Beds.trimmed()),       StoredText(room.ClockPrinter.trimmed()),
            StoredText(room.PrivatePrinter.trimmed()), room.DoorCard,
            StoredText(room.Remark.trimmed())};
}
const QString RoomColumns = QStringLiteral("Bf_lx, BF_syd, BF_Tel, BF_Key, BF_LD, BF_LC, BF_Bed, BF_ZF, BF_Bf, Bf_Mk, Bf_Remark");
}  // namespace

QString RoomService::ProposeNumber() { return ProposeCode(m_fdm, QStringLiteral("BF_bm"), QStringLiteral("BFH"), QStringLiteral("000")); }

SettingsResult RoomService::check(const RoomRecord& room)
{
    if (!m_who.OperatorRights.dysz) return SettingsResult::Refused(NoRightText);
    if (room.Code.trimmed().isEmpty()) return SettingsResult::Refused(QStringLiteral("客房编号不能为空！"));
    if (room.Type.trimmed().isEmpty()) return SettingsResult::Refused(QStringLiteral("客房类型不能为空！"));
    if (room.Area.trimmed().isEmpty()) return SettingsResult::Refused(QStringLiteral("收银点不能为空！"));
    return SettingsResult::Done();
}

// "*" when the type row is gone.
QString RoomService::schemeOfType(const QString& type)
{
    const QVariant scheme = m_fdm.Scalar(QStringLiteral("SELECT BFLB_Jf FROM BFLB WHERE BFLb_id = ?"), {type.trimmed()});
    return scheme.isValid() ? StoredText(scheme.toString().trimmed()) : QStringLiteral("*");
}

SettingsResult RoomService::Add(const RoomRecord& room)
{
    if (SettingsResult refused = check(room); !refused) return refused;
    const QString code = room.Code.trimmed();
    const SettingsResult outcome = RunChange(m_fdm, [&] {
        if (m_fdm.Scalar(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_bm = ?"), {code}).isValid()) {
            return SettingsResult::Refused(ExistsText);
        }
        SqlParams values = roomValues(room);
        // These five follow the eleven of roomValues and fill BF_bm, bf_mc, BF_CJ, BF_Czy and
        // BF_Fee, sixteen values for sixteen marks. BF_Status is a literal 0, so a new room starts
        // out free.
        values << code << QStringLiteral("") << m_fdm.ServerNow() << m_who.OperatorCode << schemeOfType(room.Type);
        m_fdm.Run(QStringLiteral("INSERT INTO BFH (%1, BF_bm, bf_mc, BF_CJ, BF_Czy, BF_Fee, BF_Status) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)").arg(RoomColumns),
                  values);
        return SettingsResult::Done();
    });
    // Success and a plain refusal go straight back. An error text means the transaction failed,
    // perhaps because another desk inserted the same number after the check above; if the number
    // is there now, the user gets the ordinary message instead.
    if (outcome || outcome.error.isEmpty()) return outcome;
    if (m_fdm.Scalar(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_bm = ?"), {code}).isValid())
        return SettingsResult::Refused(ExistsText);
    return outcome;
}

SettingsResult RoomService::Change(const RoomRecord& room)
{
    if (SettingsResult refused = check(room); !refused) return refused;
    const QString code = room.Code.trimmed();
    return RunChange(m_fdm, [&] {
        // The lock must come before the status is read; otherwise the room could become occupied
        // between the test and the UPDATE.
        LockRooms(m_fdm, {code});
        const QVariant state = m_fdm.Scalar(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = ?"), {code});
        if (!state.isValid()) {
            return SettingsResult::Refused(QStringLiteral("没有可修改的客房信息"));
        }
        // Only status 1 blocks a change; Delete is stricter and refuses anything but 0.
        if (state.toInt() == 1) {
            return SettingsResult::Refused(InUseText);
        }
        SqlParams values = roomValues(room);
        values << QStringLiteral("") << m_fdm.ServerNow() << m_who.OperatorCode << schemeOfType(room.Type) << code;
        m_fdm.Run(QStringLiteral("UPDATE BFH SET Bf_lx = ?, BF_syd = ?, BF_Tel = ?, BF_Key = ?, BF_LD = ?, BF_LC = ?, "
                                 "BF_Bed = ?, BF_ZF = ?, BF_Bf = ?, Bf_Mk = ?, Bf_Remark = ?, bf_mc = ?, BF_xg = ?, "
                                 "BF_Czy = ?, BF_Fee = ? WHERE BF_bm = ?"),
                  values);
        return SettingsResult::Done();
    });
}

SettingsResult RoomService::Delete(const QString& input)
{
    if (!m_who.OperatorRights.dysz) return SettingsResult::Refused(NoRightText);
    const QString code = input.trimmed();
    return RunChange(m_fdm, [&] {
        LockRooms(m_fdm, {code});
        const QVariant state = m_fdm.Scalar(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = ?"), {code});
        if (!state.isValid()) {
            return SettingsResult::Refused(QStringLiteral("没有可删除的客房信息"));
        }
        // A room can have status 0 and still have a row in TBFXf, so both are tested; the second
        // query runs only when the status is 0.
        if (state.toInt() != 0 || m_fdm.Scalar(QStringLiteral("SELECT BFid FROM TBFXf WHERE BFbm = ?"), {code}).isValid()) {
            return SettingsResult::Refused(InUseText);
        }
        m_fdm.Run(QStringLiteral("DELETE FROM BFH WHERE BF_bm = ?"), {code});
        WriteSystemLog(m_fdm, m_who.OperatorCode, QStringLiteral("删除客房") + code, LogCategory);
        return SettingsResult::Done();
    });
}

QStringList RoomService::RoomsInUse()
{
    // The conditions are joined by OR over BFH, so a room that meets two of them is listed once,
    // and a booked number without a BFH row is not listed.
    QSqlQuery q = m_fdm.Run(QStringLiteral(
        "SELECT BF_bm FROM BFH WHERE BF_Status <> 0 "
        "OR BF_bm IN (SELECT BFbm FROM TBFXf) "
        "OR BF_bm IN (SELECT r.BFYDRbm FROM BFYDRoom r JOIN BFYD b ON b.YDid = r.BFYDRid WHERE b.YDStatus = 0) "
        "ORDER BY BF_bm"));
    QStringList rooms;
    while (q.next()) rooms << q.value(0).toString().trimmed();
    return rooms;
}

SettingsResult RoomService::AddBatch(const RoomBatch& batch, QStringList* made)
{
    if (!m_who.OperatorRights.dysz) return SettingsResult::Refused(NoRightText);
    int from = 0, to = 0;
    switch (batch.Check(&from, &to)) {
    case BatchNumbering::Fault::BadStart: return SettingsResult::Refused(QStringLiteral("起始房号不是合法的数字！"));
    case BatchNumbering::Fault::BadEnd: return SettingsResult::Refused(QStringLiteral("终止房号不是合法的数字！"));
    case BatchNumbering::Fault::StartAboveEnd: return SettingsResult::Refused(QStringLiteral("起始房号不能大于终止房号！"));
    case BatchNumbering::Fault::None: break;
    }
    if (batch.Template.Type.trimmed().isEmpty()) return SettingsResult::Refused(QStringLiteral("客房类型不能为空！"));
    if (batch.Template.Area.trimmed().isEmpty()) return SettingsResult::Refused(QStringLiteral("收银点不能为空！"));
    const QStringList codes = batch.MadeCodes();
    const SettingsResult outcome = RunChange(m_fdm, [&] {
        QStringList old;  // afresh on each try
        if (batch.DeleteOld) {
            // The condition holds for every row, so the whole of BFH is locked before RoomsInUse
            // looks at it. One busy room refuses the whole batch, and the message lists such
            // rooms, as in 101、102.
            old = LockRoomsWhere(m_fdm, QStringLiteral("1 = 1"));
            if (const QStringList busy = RoomsInUse(); !busy.isEmpty()) {
                return SettingsResult::Refused(QStringLiteral("客房 %1 正在使用或已预订，不能删除以前的房号！")
                                                      .arg(busy.join(QStringLiteral("、"))));
            }
        } else {
            for (const QString& code : batch.AllCodes())
                if (m_fdm.Scalar(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_bm = ?"), {code}).isValid()) {
                    return SettingsResult::Refused(code + QStringLiteral(" 在系统已经存在,请重新设置起始和终止！"));
                }
        }
        // With no old rooms the IN list would have no marks, which is not valid SQL, so the delete
        // is skipped. Three old rooms give three marks and three values.
        if (!old.isEmpty()) {
            SqlParams params;
            for (const QString& room : old) params << room;
            m_fdm.Run(QStringLiteral("DELETE FROM BFH WHERE BF_bm IN (%1)").arg(KeyMarks(old.size())), params);
        }
        const RoomRecord& t = batch.Template;
        const QDateTime now = m_fdm.ServerNow();
        for (const QString& code : codes)
            m_fdm.Run(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, BF_CJ, BF_Czy, Bf_lx, BF_syd, BF_LD, BF_LC, BF_Bed, "
                                     "BF_ZF, BF_Bf, Bf_Mk, BF_Status) VALUES (?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                      {code, now, m_who.OperatorCode, StoredText(t.Type.trimmed()), StoredText(t.Area.trimmed()),
                       StoredText(t.Building.trimmed()), StoredText(t.Floor.trimmed()), StoredText(t.Beds.trimmed()),
                       StoredText(t.ClockPrinter.trimmed()), StoredText(t.PrivatePrinter.trimmed()), t.DoorCard});
        WriteSystemLog(m_fdm, m_who.OperatorCode, QStringLiteral("批量添加房号"), LogCategory);
        return SettingsResult::Done(QStringLiteral("批量设置完成！"));
    });
    // The optional list is set only after success, so a refused batch leaves the caller's list as
    // it was.
    if (outcome && made) *made = codes;
    return outcome;
}
