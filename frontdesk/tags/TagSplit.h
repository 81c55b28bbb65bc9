#pragma once
#include "TagChange.h"
#include <QStringList>
#include <QStringView>

class TFdm;

inline constexpr QStringView EnterTagToSplitText = u"请输入要拆分的手牌号！";
inline constexpr QStringView TagNotIssuedText = u"该号不存在或没有发出！";
inline constexpr QStringView NoNeedToSplitText = u"该手牌号不需要拆分！";
inline constexpr QStringView MainTagCannotSplitText = u"主手牌不能被拆分！";
inline constexpr QStringView NothingToSplitText = u"没有发现要拆分的手牌！";
inline constexpr QStringView NothingToRegroupText = u"没有发现要重组的手牌！";
inline constexpr QStringView DissolveQuestion = u"确认需要拆分右边区域的手牌吗？";
inline constexpr QStringView RegroupQuestion = u"确认需要重组右边区域的手牌吗？";
inline constexpr QStringView DissolveFailedText = u"拆分手牌失败！";
inline constexpr QStringView RegroupFailedText = u"重组手牌失败！";

// The split entry: the main tag of the typed tag's group, or the refusal when the tag is not
// in use in the area or is alone in its group. Throws DbError.
struct SplitTarget {
    QString mainTag;
    QString message;
};
SplitTarget GroupToSplit(TFdm& fdm, const QString& areaCode, const QString& typed);

// Takes the tags out of mainTag's group in one transaction, each with the open lines booked
// on it. Dissolve: each becomes a group of its own. Regroup: they form a new group under the
// first of them. Every tag must still be a member in use of mainTag's group in the area;
// else nothing is written (stale).
TagChange DissolveTags(TFdm& fdm, const QString& areaCode, const QString& mainTag, const QStringList& tags);
TagChange RegroupTags(TFdm& fdm, const QString& areaCode, const QString& mainTag, const QStringList& tags);

// The checkout's split: takes the tag out of mainTag's group into the group of joinMainTag
// (empty: a group of its own), with the open lines booked on it, in one transaction. When the
// tag is the group's main tag, the next tag of the group (HandGroupToNextTag) becomes the main tag
// of the rest and takes the group's lines; mainTag of the result is the rest's main tag.
// joinMainTag no longer heading a group of its own (merged back meanwhile, freed, or stopped by
// the back office) is not joined: the tag becomes a group of its own; joinedMainTag of the
// result tells which.
// A tag no longer in use in the group is refused with "操作失败！" and nothing is written.
TagChange SplitOutOfGroup(TFdm& fdm, const QString& mainTag, const QString& tag, const QString& joinMainTag);
