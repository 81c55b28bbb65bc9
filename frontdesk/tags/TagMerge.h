#pragma once
#include "TagChange.h"
#include <QList>
#include <QStringList>
#include <QStringView>

class TFdm;

inline constexpr QStringView NothingToMergeText = u"没有要合并的手牌！";
inline constexpr QStringView AlreadyInMergeText = u"该手牌已经在合并区！";
inline constexpr QStringView MergeGroupQuestion = u"该手牌已合并,如继续该手牌的组也将被合并？";
inline constexpr QStringView MergeQuestion = u"真的要合并右边一组手牌吗？";
inline constexpr QStringView MergeFailedText = u"操作失败！";
inline constexpr QStringView TagToMergeNotIssuedText = u"该手牌不存在或没有发出！";

// One row of the merge grid.
struct MergeCandidate {
    QString tag;
    QString remark;
};
// The area's tags in use whose number, wristband card id or pinyin initials contain the
// text (all of them for an empty text), in board order; "%" and "_" match themselves.
// Throws DbError.
QList<MergeCandidate> SearchTagsToMerge(TFdm& fdm, const QString& areaCode, const QString& text);

// The group a picked tag brings into the merge: its main tag and the main tag's members in
// use. Empty mainTag when the tag is not in use in the area. Throws DbError.
struct MergeGroup {
    QString mainTag;
    QStringList members;
};
MergeGroup GroupToMerge(TFdm& fdm, const QString& areaCode, const QString& tag);

// One tag of a group tree as the dialog read it: the tag and the main tag it named then.
struct TreeTag {
    QString tag;
    QString mainTag;
};

// Puts every tag of the tree under the first tag's group, with the open lines booked on
// them, in one transaction; a main tag of the tree brings along every tag of its group that
// the tree does not show (held, or of another area) with its lines. The first tag must head
// its group, every tag must still be in use in the area and name the main tag it named when
// read, and no tag may have joined a merged group meanwhile; else nothing is written (stale).
TagChange MergeTags(TFdm& fdm, const QString& areaCode, const QList<TreeTag>& tree);

// A tag typed into the checkout's merge box, and what merging it into the checkout group
// means: the tag alone, or the whole group it belongs to (incoming, as read now).
struct TagToMerge {
    enum Kind { NotFound, AlreadyInGroup, Lone, OfGroup };
    Kind kind = NotFound;
    QString tag;        // the first tag in use of the area that the text finds
    QString fromGroup;  // OfGroup: the main tag of the group that comes along
    QList<TreeTag> incoming;
    // NotFound and AlreadyInGroup: what the cashier is told.
    QString message() const;
};
// Throws DbError.
TagToMerge FindTagToMerge(TFdm& fdm, const QString& areaCode, const QString& groupMainTag, const QString& typed);
// Merges the found tag or group into the group of groupMainTag (MergeTags). A tag that
// changed since it was found refuses the merge with "操作失败！" and nothing is written.
TagChange MergeIntoGroup(TFdm& fdm, const QString& areaCode, const QString& groupMainTag, const TagToMerge& found);
