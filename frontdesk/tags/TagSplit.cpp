/*
 * Finds the group behind a typed tag and takes tags out of groups. DissolveTags and RegroupTags
 * share takeOut and differ in the new main tag they hand it; SplitOutOfGroup moves a single tag
 * and also copes with that tag being the main one. Each change goes through a TagChangeRun in the
 * same order: lock, read the rows afresh, check, then move. The result's own fields are filled in
 * after the run, and only if it succeeded.
 */
#include "TagSplit.h"
#include "TagMerge.h"
#include "TagRows.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "messages/StationMessage.h"

SplitTarget GroupToSplit(TFdm& fdm, const QString& areaCode, const QString& typed)
{
    const QString tag = typed.trimmed();
    if (tag.isEmpty()) return {QString(), EnterTagToSplitText.toString()};
    const std::optional<TagRow> row = ReadTagRow(fdm, tag);
    if (!row || row->status != TagState::InUse || row->area != areaCode.trimmed())
        return {QString(), TagNotIssuedText.toString()};
    if (!row->isMain()) return {row->mainTag, QString()};
    // A main tag with no other member in use falls through to the "no need to split" answer.
    if (!InUseGroupMembers(fdm, areaCode, row->code).isEmpty()) return {row->code, QString()};
    return {QString(), NoNeedToSplitText.toString()};
}

namespace {
// newMain empty: each tag becomes its own main tag.
TagChange takeOut(TFdm& fdm, const QString& areaCode, const QString& mainTag, const QStringList& tags,
                  const QString& newMain, const QString& failedText)
{
    QStringList codes;
    for (const QString& t : tags) codes << t.trimmed();
    const QString main = mainTag.trimmed();
    // Refused before the run starts: the other members name this tag, so moving it away would
    // leave them pointing into a group it no longer heads.
    if (codes.contains(main)) return RefusedChange(MainTagCannotSplitText.toString());
    TagChangeRun run(fdm, failedText);
    TagChange result = run([&] {
        LockTags(fdm, codes + QStringList{main});
        // Every tag is checked before the first one moves, so a stale tag at the end of the list
        // stops the change before any write.
        for (const QString& code : codes) {
            const std::optional<TagRow> row = ReadTagRow(fdm, code);
            if (!row || row->status != TagState::InUse || row->area != areaCode.trimmed() || row->mainTag != main)
                run.refuseStale();
        }
        // With tags 12 and 15, an empty newMain gives 12 under 12 and 15 under 15; newMain 12 puts
        // both under 12.
        for (const QString& code : codes) MoveTagToGroup(fdm, code, newMain.isEmpty() ? code : newMain);
    });
    if (result) result.codes = BarList(codes);
    return result;
}
}  // namespace

TagChange DissolveTags(TFdm& fdm, const QString& areaCode, const QString& mainTag, const QStringList& tags)
{
    if (tags.isEmpty()) return RefusedChange(NothingToSplitText.toString());
    return takeOut(fdm, areaCode, mainTag, tags, QString(), DissolveFailedText.toString());
}

TagChange RegroupTags(TFdm& fdm, const QString& areaCode, const QString& mainTag, const QStringList& tags)
{
    if (tags.isEmpty()) return RefusedChange(NothingToRegroupText.toString());
    return takeOut(fdm, areaCode, mainTag, tags, tags.first().trimmed(), RegroupFailedText.toString());
}

TagChange SplitOutOfGroup(TFdm& fdm, const QString& mainTag, const QString& tag, const QString& joinMainTag)
{
    const QString group = mainTag.trimmed();
    const QString code = tag.trimmed();
    const QString join = joinMainTag.trimmed();
    TagChangeRun run(fdm, MergeFailedText.toString());
    // These defaults hold when nothing special applies: the rest keeps its main tag and the tag
    // stands alone. The lambda overwrites them by reference.
    QString groupAfter = group;
    QString joined = code;
    TagChange result = run([&] {
        LockTagGroups(fdm, join.isEmpty() ? QStringList{group} : QStringList{group, join});
        const std::optional<TagRow> row = ReadTagRow(fdm, code);
        if (!row || row->status != TagState::InUse || row->mainTag != group) run.refuseStale(MergeFailedText.toString());
        // The group split out before is joined only while it is still a group of its own
        // (not merged back meanwhile): a tag never names a tag that names another.
        if (!join.isEmpty() && join != code) {
            const std::optional<TagRow> head = ReadTagRow(fdm, join);
            if (head && head->isMain() && head->code != group &&
                (head->status == TagState::InUse || head->status == TagState::Held) && TagMayJoinGroups(fdm, join))
                joined = join;
        }
        // The group is handed over before the tag moves. With 10 heading 11 and a successor 11,
        // groupAfter turns from 10 to 11; an empty successor leaves it as it was.
        const QString successor = HandGroupToNextTag(fdm, code);
        if (!successor.isEmpty()) groupAfter = successor;
        MoveTagToGroup(fdm, code, joined);
    });
    if (result) {
        result.codes = BarList(code);
        result.mainTag = groupAfter;
        result.joinedMainTag = joined;
    }
    return result;
}
