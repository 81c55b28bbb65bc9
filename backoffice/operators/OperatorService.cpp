/*
 * Reads and changes operators across three tables tied by the operator's code: Users for the name,
 * UserQx for the rights and ZKQx for the discount grants. Each change first checks the caller's
 * right and then does its SQL inside RunChange, so that the rows of one operator change together.
 * Codes are trimmed on the way in and out, which lets callers compare them as plain strings.
 * Rights travel by column name, taken from OperatorRights both for reading and for writing.
 */
#include "OperatorService.h"
#include "login/OperatorRights.h"
#include "data/Fdm.h"
#include "login/SystemLog.h"
#include "settings/RunChange.h"
#include <QSqlRecord>

namespace {
// The row must come from a query over operatorColumns(), since FromRecord takes the rights out of
// the same row.
OperatorRecord recordFrom(const QSqlRecord& row)
{
    return {row.value(QStringLiteral("user_bh")).toString().trimmed(),
            row.value(QStringLiteral("user_mc")).toString().trimmed(),
            row.value(QStringLiteral("user_ztmc")).toString().trimmed(), OperatorRights::FromRecord(row)};
}

// The columns the lists read: the operator without his password, and his rights.
QString operatorColumns()
{
    return QStringLiteral("user_bh, user_mc, user_ztmc, ") + OperatorRights::Columns().join(QStringLiteral(", "));
}
}  // namespace

QList<OperatorRecord> OperatorService::Operators()
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT %1 FROM Users, UserQx WHERE Usercode = user_bh ORDER BY user_bh")
                                .arg(operatorColumns()));
    QList<OperatorRecord> list;
    while (q.next()) list << recordFrom(q.record());
    return list;
}

// Uses the same inner join as Operators(), so a Users row without a UserQx row also comes back as
// an empty record.
OperatorRecord OperatorService::Operator(const QString& code)
{
    QSqlQuery q = m_fdm.Run(
        QStringLiteral("SELECT %1 FROM Users, UserQx WHERE Usercode = user_bh AND user_bh = ?").arg(operatorColumns()),
        {code.trimmed()});
    return q.next() ? recordFrom(q.record()) : OperatorRecord{};
}

// The refusals are settled before RunChange starts, so a refused save writes nothing. Inside, the
// Users row comes first and the rights row is then rebuilt.
SettingsResult OperatorService::Save(const OperatorRecord& record, bool isNew)
{
    if (!mayChange()) return SettingsResult::Refused(NoRightText);
    const QString code = record.Code.trimmed();
    if (code.isEmpty()) return SettingsResult::Refused(QStringLiteral("操作员工号不能为空！"));
    if (!isNew && code == BuiltinOperator) return SettingsResult::Refused(QStringLiteral("系统默认不能进行修改！"));
    // Counts in Users alone, so a code whose rights row is missing, and which the list therefore
    // doesn't show, is still taken.
    if (isNew && m_fdm.Scalar(QStringLiteral("SELECT count(*) FROM Users WHERE user_bh = ?"), {code}).toInt() > 0)
        return SettingsResult::Refused(QStringLiteral("该工号已经存在！"));

    return RunChange(m_fdm, [&] {
        const QString name = record.Name.trimmed();
        const QString usable = QStringLiteral("可用");
        // An update has to hit its row: if the operator was deleted while the editor was open, the
        // count is 0 and the throw stops the save before a rights row is written for nobody.
        if (isNew)
            m_fdm.Run(QStringLiteral("INSERT INTO Users (user_bh, user_mc, user_ztmc) VALUES (?, ?, ?)"),
                      {code, name, usable});
        else if (m_fdm.Run(QStringLiteral("UPDATE Users SET user_mc = ?, user_ztmc = ? WHERE user_bh = ?"),
                           {name, usable, code})
                     .numRowsAffected() != 1)
            throw DbError(QStringLiteral("操作员%1已不存在").arg(code));
        // The report right is not the editor's: it keeps its value across the rewrite.
        const QVariant reportRight =
            m_fdm.Scalar(QStringLiteral("SELECT rztj FROM UserQx WHERE Usercode = ?"), {code});
        // Delete and insert also serves a new operator and one who had no rights row. The report
        // right has to be read before this line, as the old row is gone afterwards.
        m_fdm.Run(QStringLiteral("DELETE FROM UserQx WHERE Usercode = ?"), {code});
        QStringList columns{QStringLiteral("Usercode")};
        SqlParams values{code};
        // Columns and values must grow in step, because the insert pairs them by position.
        for (const QString& column : OperatorRights::EditorColumns()) {
            columns << column;
            values << (record.Rights.Has(column) ? 1 : 0);
        }
        columns << QStringLiteral("rztj");
        // A missing row, a null and a 0 all give 0; any other number is stored as 1.
        values << (reportRight.isValid() && !reportRight.isNull() && reportRight.toInt() != 0 ? 1 : 0);
        // One mark for each column: the code, sixty editor rights and the report right make 62.
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        m_fdm.Run(QStringLiteral("INSERT INTO UserQx (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')), values);
        return SettingsResult::Done();
    });
}

SettingsResult OperatorService::Delete(const QString& code)
{
    if (!mayChange()) return SettingsResult::Refused(NoRightText);
    const QString trimmed = code.trimmed();
    if (trimmed == BuiltinOperator) return SettingsResult::Refused(QStringLiteral("系统默认不能进行删除！"));
    // The grants go too, or a later operator given the same code would inherit them. The log row
    // is part of the same change as the deletes.
    return RunChange(m_fdm, [&] {
        m_fdm.Run(QStringLiteral("DELETE FROM UserQx WHERE Usercode = ?"), {trimmed});
        m_fdm.Run(QStringLiteral("DELETE FROM Users WHERE user_bh = ?"), {trimmed});
        m_fdm.Run(QStringLiteral("DELETE FROM ZKQx WHERE ZKgh = ?"), {trimmed});
        WriteSystemLog(m_fdm, m_who.OperatorCode, m_who.OperatorCode + QStringLiteral("删除操作员") + trimmed,
                       QStringLiteral("XGSC"));
        return SettingsResult::Done();
    });
}

QList<GrantedScheme> OperatorService::Grants(const QString& code)
{
    // The join with Users leaves out grants whose operator no longer exists.
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT ZKbm, zkmc FROM Users, ZKQx WHERE ZKgh = user_bh AND ZKgh = ? "
                                           "ORDER BY ZKbm"),
                            {code.trimmed()});
    QList<GrantedScheme> list;
    while (q.next()) list << GrantedScheme{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return list;
}

QList<GrantedScheme> OperatorService::OfferedSchemes()
{
    // The server's date without the time. On 5 March the bound below is 6 March 00:00, exclusive:
    // a scheme that begins on the 5th at 18:00 is offered, one that begins on the 6th at 00:00 is
    // not.
    const QDateTime today = m_fdm.ServerNow(QStringLiteral("yyyy-MM-dd"));
    // A scheme begun any time today counts as begun.
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT zkfsbm, zkfsmc FROM zkfs WHERE jzxz = 1 AND djLb = ? AND zkBeg < ? "
                                           "ORDER BY zkBeg, zkfsbm"),
                            {QStringLiteral("NORMAL"), today.addDays(1)});
    QList<GrantedScheme> list;
    while (q.next()) list << GrantedScheme{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return list;
}

// The scheme's name is copied into ZKQx beside its code, and Grants() reads that copy, not the
// name in zkfs. The schemes are inserted as given, without a check for duplicates.
SettingsResult OperatorService::SetGrants(const QString& code, const QList<GrantedScheme>& schemes)
{
    if (!mayChange()) return SettingsResult::Refused(NoRightText);
    const QString trimmed = code.trimmed();
    return RunChange(m_fdm, [&] {
        m_fdm.Run(QStringLiteral("DELETE FROM ZKQx WHERE ZKgh = ?"), {trimmed});
        for (const GrantedScheme& scheme : schemes)
            m_fdm.Run(QStringLiteral("INSERT INTO ZKQx (ZKgh, ZKbm, zkmc) VALUES (?, ?, ?)"),
                      {trimmed, scheme.Code, scheme.Name});
        return SettingsResult::Done();
    });
}

SettingsResult OperatorService::DeleteGrants(const QString& code)
{
    if (!mayChange()) return SettingsResult::Refused(NoRightText);
    const QString trimmed = code.trimmed();
    return RunChange(m_fdm, [&] {
        m_fdm.Run(QStringLiteral("DELETE FROM ZKQx WHERE ZKgh = ?"), {trimmed});
        WriteSystemLog(m_fdm, m_who.OperatorCode,
                       m_who.OperatorCode + QStringLiteral("删除操作员") + trimmed + QStringLiteral("的折扣权限"),
                       QStringLiteral("XGSC"));
        return SettingsResult::Done();
    });
}
