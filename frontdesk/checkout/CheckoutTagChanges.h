#pragma once
#include "tags/TagMerge.h"
#include <QString>
#include <QStringView>

class TFdm;

inline constexpr QStringView CheckoutTagNotIssuedText = u"该手牌不存在或没有发出！";
inline constexpr QStringView TagAlreadyMergedText = u"该手牌已经在合并区！";
inline constexpr QStringView TagChangeFailedText = u"操作失败！";
inline constexpr QStringView CheckoutTagNotSplitText = u"正在结帐手牌，不允许被拆分出去！";
inline constexpr QStringView NoMergeRightText = u"您没有合并手牌的权限！";

// The tag a cashier typed into the checkout's merge box, and what merging it means.
struct CheckoutMergeCandidate {
    enum Kind { NotFound, AlreadyInGroup, Lone, OfGroup };
    Kind kind = NotFound;
    QString tag;        // the tag found
    QString fromGroup;  // OfGroup: the main tag of the group that comes along
    // NotFound and AlreadyInGroup: what the cashier is told.
    QString message() const;
};

// Looks for an issued tag of the area whose number, wristband card or short code contains
// the typed text (literally, case ignored). Throws DbError.
CheckoutMergeCandidate FindMergeCandidate(TFdm& fdm, const QString& groupMainTag, const QString& typed, const QString& areaCode);

struct TagChangeResult {
    bool ok = false;
    QString message;       // for the cashier when refused or failed; empty: say nothing
    QString error;         // the database's text
    QString groupMainTag;  // the checkout group's main tag afterwards
    explicit operator bool() const { return ok; }
};

// Merges the candidate (Lone or OfGroup) into the checkout group in one transaction: the tag
// alone, or its whole group, with their open lines. Checked again under the group locks:
// a tag that has changed meanwhile is refused and nothing changes. Needs the right hbsp.
TagChangeResult MergeIntoGroup(TFdm& fdm, const QString& groupMainTag, const CheckoutMergeCandidate& candidate,
                               const QString& areaCode, bool mayMerge);

// A tag split out of the checkout group. Every tag split out during one checkout joins one new
// group whose main tag is the first of them (splitOutMainTag, empty before the first split).
struct SplitRequest {
    QString groupMainTag;
    QString tag;
    QString checkoutTag;
    QString splitOutMainTag;
};

// Splits the tag out in one transaction, with its own lines. When it is the group's main tag,
// the next tag of the group (board order) becomes the main tag and takes the group's lines.
// Needs the right cfsp (without it: refused, no message); the checkout tag stays.
TagChangeResult SplitOutOfGroup(TFdm& fdm, const SplitRequest& request, bool maySplit);
