/*
 * Joins groups of tags in use into one group under a single main tag. The dialogs search and read
 * groups without locks and keep what they saw as a list of tags with the main tag each one named.
 * MergeTags locks the groups, compares that list with the rows and only then moves tags and lines.
 * The checkout's path goes from FindTagToMerge to MergeIntoGroup, which puts its own group in
 * front of the found one and hands both to MergeTags.
 */
#include "TagMerge.h"
#include "TagRows.h"
#include "TagTreeCheck.h"
#include "data/Fdm.h"
#include "data/LikePattern.h"
#include "data/RowLocks.h"
#include "messages/StationMessage.h"

QList<MergeCandidate> SearchTagsToMerge(TFdm& fdm, const QString& areaCode, const QString& text)
{
    const QString pattern = ContainsPattern(text.trimmed());
    const QString like = fdm.Dialect().likeInsensitive();
    // The single arg call fills all three %1 marks with the dialect's operator, while the pattern
    // has to be passed once for each of the three columns.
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
    // A tag with no main tag counts as its own. Picking member 12 of group 10 returns main tag 10,
    // with 12 among the members.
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
        LockTagGroups(fdm, codes);
        // Tested only after the locks are held, so the answer still holds while the tags are
        // moved. The first tag must name itself, or the others would be put under a tag that is
        // itself a member.
        if (tree.first().mainTag != mainTag || !TreeStillAsRead(fdm, areaCode, tree)) run.refuseStale();
        // With the tree 10, 11 under 10 and 20, 21 under 20, tag 11 is skipped, 20 first brings
        // all that name it to 10, and 21 is then set to 10 once more by its own entry.
        for (const TreeTag& t : tree.mid(1)) {
            if (t.mainTag == mainTag) continue;
            // A main tag brings its whole group, held tags and tags of other areas too, so
            // that no tag is left naming a tag that now names another.
            if (t.mainTag == t.tag) MoveGroupToMain(fdm, t.tag, mainTag);
            MoveTagToGroup(fdm, t.tag, mainTag);
        }
    });
    if (result) result.codes = BarList(codes);
    return result;
}

QString TagToMerge::message() const
{
    switch (kind) {
    case NotFound: return TagToMergeNotIssuedText.toString();
    case AlreadyInGroup: return AlreadyInMergeText.toString();
    default: return QString();
    }
}

namespace {
// The group as a merge tree: the main tag first, then its members in use, as they stand now.
QList<TreeTag> groupTree(TFdm& fdm, const QString& areaCode, const QString& tag)
{
    QList<TreeTag> tree;
    const std::optional<TagRow> row = ReadTagRow(fdm, tag);
    if (!row) return tree;
    // The main tag is kept as read, not assumed to be the tag itself, so that MergeTags can notice
    // a first tag that no longer heads its group.
    tree.append({row->code, row->mainTag});
    for (const QString& member : InUseGroupMembers(fdm, areaCode, row->code)) tree.append({member, row->code});
    return tree;
}
}  // namespace

TagToMerge FindTagToMerge(TFdm& fdm, const QString& areaCode, const QString& groupMainTag, const QString& typed)
{
    TagToMerge found;
    const QString text = typed.trimmed();
    // An empty text would match every tag in use of the area, and the first of them would be
    // taken.
    if (text.isEmpty()) return found;
    const QList<MergeCandidate> rows = SearchTagsToMerge(fdm, areaCode, text);
    if (rows.isEmpty()) return found;
    found.tag = rows.first().tag;
    const MergeGroup group = GroupToMerge(fdm, areaCode, found.tag);
    if (group.mainTag == groupMainTag.trimmed()) {
        found.kind = TagToMerge::AlreadyInGroup;
        return found;
    }
    // Only members in use in the area count here. A main tag whose other members are held is still
    // Lone, though MergeTags brings those along.
    const bool lone = group.mainTag == found.tag && group.members.isEmpty();
    found.kind = lone ? TagToMerge::Lone : TagToMerge::OfGroup;
    found.fromGroup = lone ? QString() : group.mainTag;
    found.incoming = groupTree(fdm, areaCode, group.mainTag);
    return found;
}

TagChange MergeIntoGroup(TFdm& fdm, const QString& areaCode, const QString& groupMainTag, const TagToMerge& found)
{
    if (found.kind != TagToMerge::Lone && found.kind != TagToMerge::OfGroup) return RefusedChange(found.message());
    // The checkout group is read afresh, but the incoming tags stay as they were when found, so a
    // change to them since then shows up as stale.
    const QList<TreeTag> tree = groupTree(fdm, areaCode, groupMainTag.trimmed()) + found.incoming;
    TagChange result = MergeTags(fdm, areaCode, tree);
    if (!result && result.stale) result.message = MergeFailedText.toString();
    return result;
}
