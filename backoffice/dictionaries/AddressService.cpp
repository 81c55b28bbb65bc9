/*
 * Reads and changes a tree of addresses stored as rows that name their parent's code. Both add
 * operations validate their starting node and then share insertUnder; the writing methods check
 * the right ygsz first. The root exists only as the constant Root, so code that looks up a node
 * has to treat it separately.
 */
#include "AddressService.h"
#include "login/OperatorRights.h"
#include "data/CodeSeries.h"
#include "data/Fdm.h"
#include "settings/RunChange.h"
#include "text/ChineseToPinyin.h"

namespace {
const QString PickText = QStringLiteral("请在下面选择要添加的地址！");
// The result is stored in PP_jp beside the name, so each write of pp_mc has to renew it too.
QString initials(const QString& name) { return ChineseToPinyin(name, 2, 255); }
}  // namespace

QList<AddressNode> AddressService::Children(const QString& parent)
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT pp_code, pp_mc, PP_Parent FROM PP_Addres WHERE PP_Parent = ? ORDER BY pp_code"),
                            {parent.trimmed()});
    QList<AddressNode> list;
    while (q.next())
        list << AddressNode{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()};
    return list;
}

// Gives nullopt for an unknown code and, since the root is no row, for Root as well.
std::optional<AddressNode> AddressService::find(const QString& code)
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT pp_code, pp_mc, PP_Parent FROM PP_Addres WHERE pp_code = ?"), {code.trimmed()});
    if (!q.next()) return std::nullopt;
    return AddressNode{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()};
}

// Climbs from the node to the root, putting each name in front: for B below top-level A it
// collects "B", then "AB". Root itself gives an empty text, and a parent that is missing ends the
// climb with the names found so far.
QString AddressService::PickedAddress(const QString& code)
{
    QString address;
    QString current = code.trimmed();
    // A parent loop written by hand would never end: a node is visited at most once.
    QStringList seen;
    while (current != Root && !seen.contains(current)) {
        seen << current;
        const std::optional<AddressNode> node = find(current);
        if (!node) break;
        address.prepend(node->Name);
        current = node->Parent;
    }
    return address;
}

SettingsResult AddressService::insertUnder(const QString& parent, QString* newCode)
{
    QString code;
    const QString name = QStringLiteral("新地址");
    const SettingsResult written = RunChange(m_fdm, [&] {
        code = ProposeDayCode(m_fdm, QStringLiteral("pp_code"), QStringLiteral("PP_Addres"));
        m_fdm.Run(QStringLiteral("INSERT INTO PP_Addres (pp_code, pp_mc, PP_Parent, PP_jp) VALUES (?, ?, ?, ?)"),
                  {code, name, parent, initials(name)});
        return SettingsResult::Done();
    });
    if (!written) return written;
    // Set only after RunChange has succeeded, so a failed insert leaves the caller's variable
    // untouched.
    if (newCode) *newCode = code;
    return SettingsResult::Done();
}

SettingsResult AddressService::AddChild(const QString& input, QString* newCode)
{
    if (!m_who.OperatorRights.ygsz) return SettingsResult::Refused(NoRightText);
    const QString parent = input.trimmed();
    // Root is let through without a lookup, because find would not see it and top-level nodes
    // could not be added.
    if (parent.isEmpty() || (parent != Root && !find(parent))) return SettingsResult::Refused(PickText);
    return insertUnder(parent, newCode);
}

SettingsResult AddressService::AddSibling(const QString& code, QString* newCode)
{
    if (!m_who.OperatorRights.ygsz) return SettingsResult::Refused(NoRightText);
    // Root is refused here, as it has no row and hence no siblings; the parent found may well be
    // Root, which makes a new top-level node.
    const std::optional<AddressNode> node = find(code);
    if (!node) return SettingsResult::Refused(PickText);
    return insertUnder(node->Parent, newCode);
}

SettingsResult AddressService::Rename(const QString& code, const QString& input)
{
    if (!m_who.OperatorRights.ygsz) return SettingsResult::Refused(NoRightText);
    if (code.trimmed() == Root) return SettingsResult::Refused(QStringLiteral("系统默认的目录不能被修改！"));
    const QString name = input.trimmed();
    // Counts as success, so a caller sees no error and the old name stays.
    if (name.isEmpty()) return SettingsResult::Done();
    return RunChange(m_fdm, [&] {
        // An update that hits no row raises no SQL error by itself, so the affected count is what
        // reveals a node deleted meanwhile.
        if (m_fdm.Run(QStringLiteral("UPDATE PP_Addres SET pp_mc = ?, PP_jp = ? WHERE pp_code = ?"),
                      {name, initials(name), code.trimmed()})
                .numRowsAffected() != 1)
            throw DbError(QStringLiteral("地址%1已不存在").arg(code.trimmed()));
        return SettingsResult::Done();
    });
}

SettingsResult AddressService::Delete(const QString& input)
{
    if (!m_who.OperatorRights.ygsz) return SettingsResult::Refused(NoRightText);
    const QString code = input.trimmed();
    if (code == Root) return SettingsResult::Refused(QStringLiteral("系统默认的目录不能被删除！"));
    return RunChange(m_fdm, [&] {
        // Deleting a node that still has children would leave rows whose parent is gone, out of
        // reach of Children when walking down from the root.
        if (m_fdm.Scalar(QStringLiteral("SELECT count(*) FROM PP_Addres WHERE PP_Parent = ?"), {code}).toInt() > 0) {
            return SettingsResult::Refused(QStringLiteral("请删除当前目录下的分类！"));
        }
        if (m_fdm.Run(QStringLiteral("DELETE FROM PP_Addres WHERE pp_code = ?"), {code}).numRowsAffected() != 1) {
            return SettingsResult::Refused(PickText);
        }
        return SettingsResult::Done();
    });
}
