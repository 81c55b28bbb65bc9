/*
 * Keeps the tree of job titles in Zwjb, where each row names its parent's code. Reads go straight
 * to the database, while changes check the operator's right first and then write through
 * RunChange. Conditions that other stations can alter, such as staff or child titles, are tested
 * inside the transaction, so a refusal there rolls back. Both ways of adding a title meet in one
 * insert routine and differ only in the parent and level they pass.
 */
#include "JobTitleService.h"
#include "login/OperatorRights.h"
#include "data/Fdm.h"
#include "settings/RunChange.h"

namespace {
const QString FixedRenameText = QStringLiteral("系统默认的目录不能被修改！");
const QString FixedDeleteText = QStringLiteral("系统默认的目录不能被删除！");

// Reads by position, so each SELECT here must list kinid, kindname, Parent, sign, leve in this
// order.
JobTitle titleOf(const QSqlQuery& q)
{
    return JobTitle{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                    q.value(3).toInt(), q.value(4).toInt()};
}
}  // namespace

QList<JobTitle> JobTitleService::Children(const QString& parent)
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT kinid, kindname, Parent, sign, leve FROM Zwjb WHERE Parent = ? ORDER BY id"),
                            {parent.trimmed()});
    QList<JobTitle> list;
    while (q.next()) list << titleOf(q);
    return list;
}

QList<JobTitle> JobTitleService::Leaves()
{
    // The NULL filter is needed because NOT IN over a set holding a NULL is true for no row, which
    // would empty the list.
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT kinid, kindname, Parent, sign, leve FROM Zwjb WHERE kinid NOT IN "
                                           "(SELECT Parent FROM Zwjb WHERE Parent IS NOT NULL) ORDER BY id"));
    QList<JobTitle> list;
    while (q.next()) list << titleOf(q);
    return list;
}

std::optional<JobTitle> JobTitleService::find(const QString& code)
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT kinid, kindname, Parent, sign, leve FROM Zwjb WHERE kinid = ?"),
                            {code.trimmed()});
    if (!q.next()) return std::nullopt;
    return titleOf(q);
}

// Both checks run within the transaction. The root is accepted without a lookup, any other parent
// must exist, and a parent that staff hold directly is refused so that staff stay on titles
// without children.
SettingsResult JobTitleService::insertUnder(const QString& parent, int level, QString* newCode)
{
    QString code;
    const SettingsResult outcome = RunChange(m_fdm, [&] {
        if (parent != Root && !find(parent)) return SettingsResult::Refused(QStringLiteral("没有可操作的信息！"));
        if (m_fdm.Scalar(QStringLiteral("SELECT count(*) FROM ygzl WHERE ygzw = ?"), {parent}).toInt() > 0)
            return SettingsResult::Refused(QStringLiteral("当前目录已经存在员工资料,不能再添加子目录！"));
        const int highest = m_fdm.Scalar(QStringLiteral("SELECT max(id) FROM Zwjb")).toInt();
        // With highest id 41 and parent "0007ZWJB" the code is "00410007ZWJB". Four digits is a
        // minimum width, so id 12345 gives five; an empty table counts as 0 and gives "0000"
        // before the parent.
        code = QStringLiteral("%1").arg(highest, 4, 10, QLatin1Char('0')) + parent;
        m_fdm.Run(QStringLiteral("INSERT INTO Zwjb (kindname, kinid, Parent, sign, leve) VALUES (?, ?, ?, 1, ?)"),
                  {QStringLiteral("职务类别"), code, parent, level});
        return SettingsResult::Done();
    });
    // Written only after success, so a refused or failed add leaves the caller's variable as it
    // was.
    if (outcome && newCode) *newCode = code;
    return outcome;
}

SettingsResult JobTitleService::AddChild(const QString& input, QString* newCode)
{
    if (!m_who.OperatorRights.ygsz) return SettingsResult::Refused(NoRightText);
    const QString parent = input.trimmed();
    // Titles directly under the root get level 0, deeper ones their parent's level plus 1. An
    // unknown parent also yields 0 here, but insertUnder refuses it.
    const std::optional<JobTitle> title = parent == Root ? std::nullopt : find(parent);
    return insertUnder(parent, title ? title->Level + 1 : 0, newCode);
}

SettingsResult JobTitleService::AddSibling(const QString& input, QString* newCode)
{
    if (!m_who.OperatorRights.ygsz) return SettingsResult::Refused(NoRightText);
    const std::optional<JobTitle> title = find(input);
    if (!title) return SettingsResult::Refused(QStringLiteral("请选择职务类别！"));
    return insertUnder(title->Parent, title->Level, newCode);
}

// Only kindname changes; the code stays, so staff and child titles that refer to it are
// unaffected. An unknown code gets the same refusal as a fixed title.
SettingsResult JobTitleService::Rename(const QString& code, const QString& input)
{
    if (!m_who.OperatorRights.ygsz) return SettingsResult::Refused(NoRightText);
    const std::optional<JobTitle> title = find(code);
    if (!title || title->Sign == 0) return SettingsResult::Refused(FixedRenameText);
    const QString name = input.trimmed();
    if (name.isEmpty()) return SettingsResult::Done();
    return RunChange(m_fdm, [&] {
        // The title was looked up before the transaction and may be gone by now. Throwing makes
        // RunChange roll back and report a failure instead of a rename that reached no row.
        if (m_fdm.Run(QStringLiteral("UPDATE Zwjb SET kindname = ? WHERE kinid = ?"), {name, title->Code}).numRowsAffected() != 1)
            throw DbError(QStringLiteral("职务%1已不存在").arg(title->Code));
        return SettingsResult::Done();
    });
}

SettingsResult JobTitleService::Delete(const QString& code)
{
    if (!m_who.OperatorRights.ygsz) return SettingsResult::Refused(NoRightText);
    return RunChange(m_fdm, [&] {
        const std::optional<JobTitle> title = find(code);
        if (!title || title->Sign == 0) {
            return SettingsResult::Refused(FixedDeleteText);
        }
        // Children are checked before staff. Once there are none, comparing ygzw for equality is
        // enough, as no lower title's staff can be left behind.
        if (m_fdm.Scalar(QStringLiteral("SELECT count(*) FROM Zwjb WHERE Parent = ?"), {title->Code}).toInt() > 0) {
            return SettingsResult::Refused(QStringLiteral("请删除当前目录下的分类！"));
        }
        if (m_fdm.Scalar(QStringLiteral("SELECT count(*) FROM ygzl WHERE ygzw = ?"), {title->Code}).toInt() > 0) {
            return SettingsResult::Refused(QStringLiteral("请删除列表的员工信息后再删除此目录！"));
        }
        m_fdm.Run(QStringLiteral("DELETE FROM Zwjb WHERE kinid = ?"), {title->Code});
        return SettingsResult::Done();
    });
}
