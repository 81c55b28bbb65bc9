/*
 * Adds, renames and deletes item categories in xmlb, a tree linked by Parent codes. AddSibling and
 * AddChild check their own conditions and then share Insert, which makes the code and writes the
 * row, while a callback sets the level marks. Rename and Delete also write to the system log. The
 * changes need the right xmflsz, and the database is asked again about the category rather than
 * trusting the tree's record alone.
 */
#include "CategoryService.h"
#include "CatalogueText.h"
#include "settings/RunChange.h"
#include "data/CodeSeries.h"
#include "data/DocNumber.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "login/SystemLog.h"

namespace {
const QString BuiltInText = QStringLiteral("系统默认不允许修改或删除！");
const QString NewName = QStringLiteral("新类别");
}  // namespace

Tcpfl Tcpfl::Root()
{
    Tcpfl root;
    root.kinid = RootCode();
    root.kindname = QStringLiteral("消费项目分类");
    // The root's sign of 0 and leve of -1 differ from rows made by Insert, which have sign 1.
    root.sign = 0;
    root.leve = -1;
    return root;
}

CategoryOperations CategoryOperations::For(int depth, const OperatorRights& rights)
{
    CategoryOperations ops;
    if (!rights.xmflsz || depth < 1) return ops;
    ops.AddChild = true;
    // Depth 1 gets AddChild alone; depth 2 and deeper get all four operations.
    ops.AddSibling = ops.Rename = ops.Remove = depth > 1;
    return ops;
}

bool CategoryService::IsBuiltIn(const Tcpfl& category)
{
    // The root is answered without a query because it has no row of its own.
    if (category.IsRoot()) return true;
    const QVariant parent = m_fdm.Scalar(QStringLiteral("SELECT Parent FROM xmlb WHERE kinid = ?"), {category.kinid});
    // A category whose row is gone counts as not built in, so Rename and Delete test for the row
    // themselves.
    return parent.isValid() && parent.toString().trimmed() == Tcpfl::TopParent();
}

SettingsResult CategoryService::Insert(Tcpfl& added, const QString& parentCode, const QString& suffix,
                                        const std::function<void(Tcpfl&, const QString&)>& marks)
{
    return RunChange(m_fdm, [&] {
        // The parent may have been deleted since the tree was loaded; without this test the new
        // row would hang under a code that no longer exists.
        if (!HasRow(m_fdm, QStringLiteral("SELECT kinid FROM xmlb WHERE kinid = ?"), {parentCode}))
            return SettingsResult::Refused(ChangeFailedText);
        const qint64 highest = m_fdm.Scalar(QStringLiteral("SELECT max(id) FROM xmlb")).toLongLong();
        Tcpfl row;
        row.kinid = DocNumberOf(QString(), highest, 4) + suffix;
        row.kindname = NewName;
        row.sign = 1;
        row.Parent = parentCode;
        // The marks are set after kinid is known, because a row may have to carry its own code in
        // Remark or SRemark.
        marks(row, row.kinid);
        // The DCJlb serial goes to the stored row only; Tcpfl has no field for it.
        const QString terminal = NextSerialCode(m_fdm, QStringLiteral("DCJlb"), QStringLiteral("xmlb"), QStringLiteral("00"));
        m_fdm.Run(QStringLiteral("INSERT INTO xmlb (kindname, kinid, Parent, sign, Remark, leve, SRemark, DCJlb) "
                                 "VALUES (?, ?, ?, 1, ?, ?, ?, ?)"),
                  {row.kindname, row.kinid, row.Parent, row.Remark, row.leve, row.SRemark, terminal});
        // A refusal or an exception before this point leaves the caller's record as it was.
        added = row;
        return SettingsResult::Done();
    });
}

SettingsResult CategoryService::AddSibling(const Tcpfl& s, Tcpfl& added)
{
    if (!m_login.OperatorRights.xmflsz) return SettingsResult::Refused(CatalogueText::NoRight);
    // No top-level category is ever made here, nor one under the root's code.
    if (IsBuiltIn(s)) return SettingsResult::Refused(BuiltInText);
    // The suffix comes from the parent's code with SPFL turned into CPL: "0001SPFL" gives
    // "0001CPL", while a code without SPFL is used unchanged. The row's Parent still gets the
    // unaltered code.
    QString suffix = s.Parent;
    suffix.replace(QStringLiteral("SPFL"), QStringLiteral("CPL"), Qt::CaseInsensitive);
    return Insert(added, s.Parent, suffix, [&](Tcpfl& row, const QString& code) {
        // SRemark holds the code of the level 0 ancestor and Remark that of the level 1 ancestor.
        // A new row at level 0 has its own code in SRemark and an empty Remark; at level 1 it has
        // its own code in Remark and copies SRemark; deeper rows copy both. AddChild keeps the
        // same scheme, counted from the parent's level.
        row.Remark = s.leve == 1 ? code : s.leve > 1 ? s.Remark : QString();
        row.SRemark = s.leve > 0 ? s.SRemark : code;
        row.leve = s.leve;
    });
}

SettingsResult CategoryService::AddChild(const Tcpfl& s, Tcpfl& added)
{
    if (!m_login.OperatorRights.xmflsz) return SettingsResult::Refused(CatalogueText::NoRight);
    // Only the root is refused here, not the top-level categories, since sub-categories may be
    // added under those.
    if (s.IsRoot()) return SettingsResult::Refused(BuiltInText);
    // Items sit in categories without children; the item dialogs offer no others. A child under a
    // category that has items would take it off their list.
    if (HasRow(m_fdm, QStringLiteral("SELECT Xmbm FROM Xfxm WHERE xmlb = ?"), {s.kinid}))
        return SettingsResult::Refused(QStringLiteral("当前目录已经存在具体的信息，不能再添加子目录！"));
    return Insert(added, s.kinid, s.kinid, [&](Tcpfl& row, const QString& code) {
        row.Remark = s.leve < 0 ? QString() : s.leve == 0 ? code : s.Remark;
        row.SRemark = s.leve < 0 ? code : s.SRemark;
        row.leve = s.leve + 1;
    });
}

SettingsResult CategoryService::Rename(Tcpfl& category, const QString& input)
{
    if (!m_login.OperatorRights.xmflsz) return SettingsResult::Refused(CatalogueText::NoRight);
    const QString name = input.trimmed();
    if (name.isEmpty()) return SettingsResult::Refused(QStringLiteral("名称不能为空！"));
    if (IsBuiltIn(category)) return SettingsResult::Refused(BuiltInText);
    SettingsResult result = RunChange(m_fdm, [&] {
        // The old name is needed for the log entry, so it is read before the update; an invalid
        // value means the row has gone.
        const QVariant old = m_fdm.Scalar(QStringLiteral("SELECT kindname FROM xmlb WHERE kinid = ?"), {category.kinid});
        if (!old.isValid()) return SettingsResult::Refused(ChangeFailedText);
        m_fdm.Run(QStringLiteral("UPDATE xmlb SET kindname = ? WHERE kinid = ?"), {name, category.kinid});
        WriteSystemLog(m_fdm, m_login.OperatorCode,
                       QStringLiteral("修改") + old.toString().trimmed() + QStringLiteral(" 为 ") + name,
                       QStringLiteral("SCXG"));
        return SettingsResult::Done();
    });
    // The caller's record takes the name only after a successful change, so the tree doesn't show
    // a name that was not stored.
    if (result) category.kindname = name;
    return result;
}

SettingsResult CategoryService::CheckDelete(const Tcpfl& category)
{
    if (!m_login.OperatorRights.xmflsz) return SettingsResult::Refused(CatalogueText::NoRight);
    if (IsBuiltIn(category)) return SettingsResult::Refused(BuiltInText);
    // Sub-categories are tested before items, so a category with both is refused for its
    // sub-categories first.
    if (HasRow(m_fdm, QStringLiteral("SELECT kinid FROM xmlb WHERE Parent = ?"), {category.kinid}))
        return SettingsResult::Refused(QStringLiteral("请删除当前目录下的分类！"));
    if (HasRow(m_fdm, QStringLiteral("SELECT Xmbm FROM Xfxm WHERE xmlb = ?"), {category.kinid}))
        return SettingsResult::Refused(QStringLiteral("当前目录已经存在具体的项目，请删除列表的信息后再删除此目录！"));
    return SettingsResult::Done();
}

SettingsResult CategoryService::Delete(const Tcpfl& category)
{
    return RunChange(m_fdm, [&] {
        SettingsResult check = CheckDelete(category);
        if (!check) return check;
        // Read before the DELETE, as the log entry afterwards still needs the name.
        const QVariant name = m_fdm.Scalar(QStringLiteral("SELECT kindname FROM xmlb WHERE kinid = ?"), {category.kinid});
        if (!name.isValid()) return SettingsResult::Refused(ChangeFailedText);
        m_fdm.Run(QStringLiteral("DELETE FROM xmlb WHERE kinid = ?"), {category.kinid});
        WriteSystemLog(m_fdm, m_login.OperatorCode, QStringLiteral("删除") + name.toString().trimmed(),
                       QStringLiteral("SCXG"));
        return SettingsResult::Done();
    });
}
