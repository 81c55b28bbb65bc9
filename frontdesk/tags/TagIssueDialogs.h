#pragma once
#include "TagChange.h"
#include "booking/BookingResult.h"
#include <QStringList>
#include <QStringView>

class TFdm;

inline constexpr QStringView NoTagsToIssueText = u"请添加要发放的手牌！";
inline constexpr QStringView FillInTagText = u"请填写手牌！";
inline constexpr QStringView TagListedText = u"该手牌已存在！";

// The remarks offered by the issue dialog: four blanks first, then the trimmed texts of the
// issue remark list (bzsm lb "0") in table order. Throws DbError.
QStringList IssueRemarks(TFdm& fdm);

// A tag typed into the joint issue: by its number or by its wristband card id.
struct JointIssuePick {
    QString tag;      // the tag number; empty when refused
    QString message;  // the refusal ("手牌不存在！", "手牌正在被使用！")
};
// Finds the typed tag; it must be free. Its area is not tested. Throws DbError.
JointIssuePick FindTagToIssue(TFdm& fdm, const QString& typed);

// Issues the tags in one transaction as one group under the first of them, all at one
// server time, each with the admission items of its kind (none for a tag of another
// area). Every tag must still be free, else nothing is issued. codes lists the tags in the
// given order; lastLineId is the last line booked.
struct JointIssueResult : TagChange {
    QString lastLineId;
};
JointIssueResult IssueJointTags(TFdm& fdm, const BookingContext& context, const QStringList& tags);
