/*
 * Reads and writes the staff rows in ygzl. The list queries return open result sets for the
 * window's grid to load. Add and Change share one check of the right and the required fields, then
 * write in a transaction, and pass the outcome through a step that puts the database's own words
 * in the message. Values are trimmed on the way in, and each write records the operator and the
 * server's time.
 */
#include "StaffService.h"
#include "login/OperatorRights.h"
#include "data/CodeSeries.h"
#include "data/Fdm.h"
#include "data/LikePattern.h"
#include "settings/RunChange.h"
#include "text/ChineseToPinyin.h"

namespace {
QVariant birthDate(const QDate& d)
{
    // An invalid date becomes a NULL that still carries the date-time type; a valid one is stored
    // as midnight of that day.
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
}
}  // namespace

QString StaffPinyin(const QString& name) { return ChineseToPinyin(name, 1, 255).toUpper(); }

QSqlQuery StaffService::All()
{
    return m_fdm.Run(QStringLiteral("SELECT * FROM ygzl ORDER BY zjsj, yggh"));
}

QSqlQuery StaffService::One(const QString& number)
{
    return m_fdm.Run(QStringLiteral("SELECT * FROM ygzl WHERE yggh = ?"), {number});
}

QSqlQuery StaffService::WithTitle(const QString& titleCode)
{
    // A title's code ends with its parent's code, so searching for "0007ZWJB" also finds staff
    // holding "00410007ZWJB", a title below it.
    return m_fdm.Run(QStringLiteral("SELECT * FROM ygzl WHERE ygzw LIKE ? ESCAPE '\\' ORDER BY zjsj, yggh"),
                     {ContainsPattern(titleCode)});
}

QSqlQuery StaffService::Search(const QString& text)
{
    const QString p = ContainsPattern(text.trimmed());
    // arg() replaces every %1 at once, so the dialect's case-insensitive operator lands in all
    // three comparisons. The pattern itself is bound three times, once for each question mark.
    return m_fdm.Run(QStringLiteral("SELECT * FROM ygzl WHERE yggh %1 ? ESCAPE '\\' OR ygxm %1 ? ESCAPE '\\' "
                                    "OR ygjp %1 ? ESCAPE '\\' ORDER BY zjsj, yggh")
                         .arg(m_fdm.Dialect().likeInsensitive()),
                     {p, p, p});
}

// Only a suggestion: another station may store the same number first, which is why Add tests for
// it again.
QString StaffService::ProposeNumber()
{
    return ProposeCode(m_fdm, QStringLiteral("yggh"), QStringLiteral("ygzl"), QStringLiteral("0000"));
}

SettingsResult StaffService::MayAdd()
{
    if (m_fdm.Scalar(QStringLiteral("SELECT count(*) FROM Zwjb")).toInt() == 0)
        return SettingsResult::Refused(QStringLiteral("请添加职务分类！"));
    return SettingsResult::Done();
}

// Stops at the first problem, the right before the fields. Blanks alone count as empty, matching
// the trimmed values that are written.
SettingsResult StaffService::check(const StaffRecord& s)
{
    if (!m_who.OperatorRights.ygsz) return SettingsResult::Refused(NoRightText);
    if (s.Number.trimmed().isEmpty()) return SettingsResult::Refused(QStringLiteral("工号不能为空！"));
    if (s.Name.trimmed().isEmpty()) return SettingsResult::Refused(QStringLiteral("姓名不能为空！"));
    if (s.Title.trimmed().isEmpty()) return SettingsResult::Refused(QStringLiteral("职务级别不能为空！"));
    return SettingsResult::Done();
}

// A failed save of a staff record shows the database's own words.
SettingsResult StaffService::shownAsStored(SettingsResult result)
{
    // Only a failure carries error text; refusals and successes pass through with their own
    // message.
    if (!result.error.isEmpty()) result.message = result.error;
    return result;
}

SettingsResult StaffService::Add(const StaffRecord& s)
{
    // A SettingsResult converts to its ok flag, so !refused means the check did not pass.
    if (SettingsResult refused = check(s); !refused) return refused;
    return shownAsStored(RunChange(m_fdm, [&] {
        // Tested in the same transaction as the insert; a valid value means the number is taken.
        if (m_fdm.Scalar(QStringLiteral("SELECT yggh FROM ygzl WHERE yggh = ?"), {s.Number.trimmed()}).isValid())
            return SettingsResult::Refused(QStringLiteral("员工工号已存在！"));
        // The values are bound by position to the fourteen columns, so a new column must be added
        // at the same place in both lists.
        m_fdm.Run(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygzw, ygxb, lxdz, ygxl, ygphone, ygtel, ygjp, ygbz, dqzt, "
                                 "zjr, zjsj, ygsr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {s.Number.trimmed(), s.Name.trimmed(), s.Title.trimmed(), s.Sex.trimmed(), s.Address.trimmed(),
                   s.Education.trimmed(), s.Mobile.trimmed(), s.Phone.trimmed(), s.Pinyin.trimmed(), s.Remark.trimmed(),
                   s.State.trimmed(), m_who.OperatorCode, m_fdm.ServerNow(), birthDate(s.BirthDate)});
        return SettingsResult::Done();
    }));
}

// The number selects the row and is itself never changed. The entry's zjr and zjsj are left alone;
// xgr and xgsj take the operator and time of this change.
SettingsResult StaffService::Change(const StaffRecord& s)
{
    if (SettingsResult refused = check(s); !refused) return refused;
    return shownAsStored(RunChange(m_fdm, [&] {
        const int changed =
            m_fdm.Run(QStringLiteral("UPDATE ygzl SET ygxm = ?, ygzw = ?, ygxb = ?, dqzt = ?, lxdz = ?, ygxl = ?, ygsr = ?, "
                                     "ygphone = ?, ygtel = ?, ygjp = ?, ygbz = ?, xgr = ?, xgsj = ? WHERE yggh = ?"),
                      {s.Name.trimmed(), s.Title.trimmed(), s.Sex.trimmed(), s.State.trimmed(), s.Address.trimmed(),
                       s.Education.trimmed(), birthDate(s.BirthDate), s.Mobile.trimmed(), s.Phone.trimmed(),
                       s.Pinyin.trimmed(), s.Remark.trimmed(), m_who.OperatorCode, m_fdm.ServerNow(),
                       s.Number.trimmed()})
                .numRowsAffected();
        // No row matched, so the staff member was removed meanwhile. The throw rolls back, and
        // shownAsStored then puts this text before the operator.
        if (changed != 1) throw DbError(QStringLiteral("员工%1已不存在").arg(s.Number.trimmed()));
        return SettingsResult::Done();
    }));
}

SettingsResult StaffService::Delete(const QString& input)
{
    if (!m_who.OperatorRights.ygsz) return SettingsResult::Refused(NoRightText);
    const QString number = input.trimmed();
    return RunChange(m_fdm, [&] {
        // The number may stand in either of two columns of a consumption line, and one hit in jsgh
        // or fwygh is enough to refuse. The count and the delete share a transaction.
        if (m_fdm.Scalar(QStringLiteral("SELECT count(*) FROM TLbxf WHERE jsgh = ? OR fwygh = ?"), {number, number})
                .toInt() > 0) {
            return SettingsResult::Refused(QStringLiteral("该员工有未结账的消费记录，不能删除！"));
        }
        // A number that is not stored deletes nothing and still returns Done.
        m_fdm.Run(QStringLiteral("DELETE FROM ygzl WHERE yggh = ?"), {number});
        return SettingsResult::Done();
    }, QStringLiteral("删除失败！"));
}
