#include "TagMerge.h"
#include "TagRows.h"
#include "TagTreeCheck.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "messages/StationMessage.h"

namespace {
QString likeContaining(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return u'%' + text + u'%';
}
}  // namespace

QList<MergeCandidate> SearchTagsToMerge(TFdm& fdm, const QString& areaCode, const QString& text)
{
    const QString pattern = likeContaining(text.trimmed());
    const QString like = fdm.Dialect().likeInsensitive();
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskcode, Remark FROM Sph WHERE Deskstatus = 1 AND DeskDepart = ? "
                                         "AND (Deskcode %1 ? ESCAPE '\\' OR DeskCard %1 ? ESCAPE '\\' "
                                         "OR DeskJP %1 ? ESCAPE '\\') ORDER BY Deskid")
                              .arg(like),
                          {areaCode.trimmed(), pattern, pattern, pattern});
    QList<MergeCandidate> rows;
    while (q.next()) rows.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return rows;
}

MergeGroup GroupToMerge(TFdm& fdm, const QString& areaCode, const QString& tag)
{
    const std::optional<TagRow> row = ReadTagRow(fdm, tag);
    if (!row || row->status != TagState::InUse || row->area != areaCode.trimmed()) return {};
    const QString mainTag = row->mainTag.isEmpty() ? row->code : row->mainTag;
    return {mainTag, InUseGroupMembers(fdm, areaCode, mainTag)};
}

TagChange MergeTags(TFdm& fdm, const QString& areaCode, const QList<TreeTag>& tree)
{
    if (tree.size() < 2) return TagChange{true};
    TagChangeRun run(fdm, MergeFailedText.toString());
    const QString mainTag = tree.first().tag;
    QStringList codes;
    for (const TreeTag& t : tree) codes << t.tag;
    TagChange result = run([&] {
        LockTags(fdm, codes);
        if (!TreeStillAsRead(fdm, areaCode, tree)) run.refuseStale();
        for (const TreeTag& t : tree.mid(1)) {
            fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = ? WHERE Deskcode = ?"), {mainTag, t.tag});
            fdm.Run(QStringLiteral("UPDATE TLbxf SET xfhb = ? WHERE fth = ?"), {mainTag, t.tag});
        }
    });
    if (result) result.codes = BarList(codes);
    return result;
}
