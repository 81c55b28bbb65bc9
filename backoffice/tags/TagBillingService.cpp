/*
 * Reads and stores the fee rules for hand tags and the list of items used for the timed surcharge.
 * The rules live in two rows of xtcs, SPYZ for the surcharge and SPGYF for the overnight fee, and
 * the items in spjfxm. Load and the two list methods just read. Save, AddSurchargeItem and
 * RemoveSurchargeItem first require the operator's spsz right and then do their writing inside
 * RunChange.
 */
#include "TagBillingService.h"
#include "login/OperatorRights.h"
#include "data/Fdm.h"
#include "data/SqlDialect.h"
#include "login/SystemLog.h"
#include "settings/RunChange.h"

namespace {
// Times of day are stored on the day the readers take as "no date".
QDateTime timeOfDay(int hour, int minute) { return QDateTime(QDate(1899, 12, 30), QTime(hour, minute, 0)); }

// Hours run from 0 to 23 and minutes from 0 to 59, so 23:59 passes and 24:00 does not.
bool validTime(int hour, int minute) { return hour >= 0 && hour < 24 && minute >= 0 && minute < 60; }
}  // namespace

// A missing row is no error: the matching fields keep the defaults of TagBillingRules, so a
// database without these rows still gives a usable result.
TagBillingRules TagBillingService::Load()
{
    TagBillingRules rules;
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT Bitvalue, Intvalue, Intvalue1 FROM xtcs WHERE code = ?"),
                            {QStringLiteral("SPYZ")});
    if (q.next()) {
        rules.SurchargeOn = q.value(0).toInt() != 0;
        rules.Hours = q.value(1).toInt();
        rules.Minutes = q.value(2).toInt();
    }
    q = m_fdm.Run(QStringLiteral("SELECT Bitvalue, Bitvalue1, Zmvalue, Datevalue1, Datevalue2 FROM xtcs WHERE code = ?"),
                  {QStringLiteral("SPGYF")});
    if (q.next()) {
        rules.OvernightOn = q.value(0).toInt() != 0;
        rules.RoomWaivesOvernight = q.value(1).toInt() != 0;
        rules.OvernightItem = q.value(2).toString().trimmed();
        const QDateTime from = dateTimeFromSql(q.value(3)), to = dateTimeFromSql(q.value(4));
        // A date that cannot be read leaves the default time in place. The day is ignored: a
        // stored 1899-12-30 05:30 gives hour 5 and minute 30.
        if (from.isValid()) rules.FromHour = from.time().hour(), rules.FromMinute = from.time().minute();
        if (to.isValid()) rules.ToHour = to.time().hour(), rules.ToMinute = to.time().minute();
    }
    return rules;
}

// Codes are trimmed here and in Load, so the dialog can find the stored overnight item among them
// by plain comparison.
QList<OfferedItem> TagBillingService::OfferedItems()
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT Xmbm, xmmc FROM Xfxm WHERE xmkczt = ? AND xfjfxm = ? ORDER BY Xmbm"),
                            {false, true});
    QList<OfferedItem> items;
    while (q.next()) items << OfferedItem{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return items;
}

QList<SurchargeItem> TagBillingService::SurchargeItems()
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT spjfbm, spjfmc, spjflx FROM spjfxm ORDER BY spjflx, spjfbm"));
    QList<SurchargeItem> items;
    while (q.next())
        items << SurchargeItem{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                               q.value(2).toString().trimmed()};
    return items;
}

SettingsResult TagBillingService::Save(const TagBillingRules& r)
{
    if (!m_who.OperatorRights.spsz) return SettingsResult::Refused(NoRightText);
    if (r.SurchargeOn) {
        // The count looks at the stored items and not at the rules passed in, so at least one item
        // must have been added before the surcharge can be switched on.
        if (m_fdm.Scalar(QStringLiteral("SELECT count(*) FROM spjfxm")).toInt() == 0)
            return SettingsResult::Refused(QStringLiteral("请设定浴资项目！"));
        if (r.Hours == 0 && r.Minutes == 0) return SettingsResult::Refused(QStringLiteral("请设定浴资加收时间！"));
    }
    // Checked even when both fees are off, because the times are stored either way and timeOfDay
    // needs valid ones.
    if (r.Hours < 0 || r.Minutes < 0 || !validTime(r.FromHour, r.FromMinute) || !validTime(r.ToHour, r.ToMinute))
        return SettingsResult::Refused(QStringLiteral("保存失败！"));
    if (r.OvernightOn) {
        if (r.OvernightItem.trimmed().isEmpty()) return SettingsResult::Refused(QStringLiteral("请设定过夜费项目！"));
        // The window has to lie within one day: 22:00 to 05:00 is refused because 05:00 is
        // earlier, while 00:00 to 05:00 passes. Equal times pass too.
        if (QTime(r.ToHour, r.ToMinute) < QTime(r.FromHour, r.FromMinute))
            return SettingsResult::Refused(QStringLiteral("请正确设定过夜费加收时间段！"));
    }
    // Deleting and then inserting replaces a row whether or not it existed before. Each pair
    // belongs together: a delete without its insert would make Load fall back to the defaults.
    return RunChange(m_fdm, [&] {
        m_fdm.Run(QStringLiteral("DELETE FROM xtcs WHERE code = ?"), {QStringLiteral("SPYZ")});
        // Zmvalue has no use for the surcharge and is bound as a typed null. Intvalue holds the
        // hours and Intvalue1 the minutes, as Load expects.
        m_fdm.Run(QStringLiteral("INSERT INTO xtcs (code, Intvalue, Bitvalue, Intvalue1, Zmvalue) VALUES (?, ?, ?, ?, ?)"),
                  {QStringLiteral("SPYZ"), r.Hours, r.SurchargeOn, r.Minutes, QVariant(QMetaType(QMetaType::QString))});
        m_fdm.Run(QStringLiteral("DELETE FROM xtcs WHERE code = ?"), {QStringLiteral("SPGYF")});
        m_fdm.Run(QStringLiteral("INSERT INTO xtcs (code, Bitvalue, Bitvalue1, Zmvalue, Datevalue1, Datevalue2) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("SPGYF"), r.OvernightOn, r.RoomWaivesOvernight, r.OvernightItem.trimmed(),
                   timeOfDay(r.FromHour, r.FromMinute), timeOfDay(r.ToHour, r.ToMinute)});
        WriteSystemLog(m_fdm, m_who.OperatorCode, m_who.OperatorCode + QStringLiteral("设置手牌计费方式"),
                       QStringLiteral("SCXG"));
        return SettingsResult::Done(QStringLiteral("保存成功！"));
    }, QStringLiteral("保存失败！"));
}

SettingsResult TagBillingService::AddSurchargeItem(const SurchargeItem& item)
{
    if (!m_who.OperatorRights.spsz) return SettingsResult::Refused(NoRightText);
    const QString kind = item.Kind.trimmed(), code = item.ItemCode.trimmed();
    if (kind.isEmpty()) return SettingsResult::Refused(QStringLiteral("请选择加收类型！"));
    return RunChange(m_fdm, [&] {
        // An item counts as a duplicate when code and kind both match, so one item can be listed
        // for two kinds but not twice for the same one. A valid value from Scalar means such a row
        // was found.
        if (m_fdm.Scalar(QStringLiteral("SELECT spjfbm FROM spjfxm WHERE spjfbm = ? AND spjflx = ?"), {code, kind})
                .isValid()) {
            return SettingsResult::Refused(QStringLiteral("该项目已经存在！"));
        }
        m_fdm.Run(QStringLiteral("INSERT INTO spjfxm (spjfbm, spjfmc, spjflx) VALUES (?, ?, ?)"),
                  {code, item.ItemName.trimmed(), kind});
        return SettingsResult::Done();
    }, QStringLiteral("设置失败！"));
}

// Deletes by code and kind, leaving the item's rows for other kinds alone. The number of deleted
// rows is not looked at, so removing a pair that is already gone also counts as done.
SettingsResult TagBillingService::RemoveSurchargeItem(const QString& itemCode, const QString& kind)
{
    if (!m_who.OperatorRights.spsz) return SettingsResult::Refused(NoRightText);
    return RunChange(m_fdm, [&] {
        m_fdm.Run(QStringLiteral("DELETE FROM spjfxm WHERE spjfbm = ? AND spjflx = ?"), {itemCode.trimmed(), kind.trimmed()});
        return SettingsResult::Done();
    });
}
