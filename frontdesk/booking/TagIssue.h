#pragma once
#include "BookingResult.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

class TFdm;

inline constexpr QStringView IssueFailedText = u"手牌发放失败！";
inline constexpr QStringView TagInUseText = u"手牌正在被使用！";
inline constexpr QStringView TagMissingText = u"手牌不存在！";
inline constexpr QStringView MainTagFreeText = u"主手牌未在使用中，不能加入该组！";
inline constexpr QStringView DirectIssueRemark = u"直接发牌";

// Issues a free hand tag in one transaction: the tag becomes InUse in the group of mainTag
// (empty: a group of its own), issued at issueTime (invalid: the server clock now) by the
// context's operator with the remark, and its bath-fee and overnight-fee clocks start
// again at the issue time; the admission items of its kind are booked on it. A tag of
// another area is issued without items. The tag and the group it joins are locked first
// (RowLocks.h) and their state is checked under the lock: a missing tag, one that is no
// longer free (another station may just have issued it) or a main tag that is free by now
// (its group was released) or that the back office stopped is refused with the message; a
// main tag that is a member of a group stands for that group's main tag, so a group keeps one
// level. Inside a transaction already open the issue joins it, and a refusal or an error
// throws DbError with the message, so that the whole outer change rolls back (a joint issue).
BookingResult IssueTag(TFdm& fdm, const BookingContext& context, const QString& tag, const QString& remark,
                       const QString& mainTag, const QDateTime& issueTime = QDateTime());

// The tag board's issue of a free tag without the issue dialog: an issue with the remark
// "直接发牌", the tag its own group. Refreshing the board and telling the other stations is
// the caller's part.
BookingResult DirectIssueTag(TFdm& fdm, const BookingContext& context, const QString& tag);

// Books the admission items configured for a tag kind (Jbxmsz rows marked xmmp) as lines on
// the tag, one new LineId each, in the order of the rows' codes; an item missing from the
// catalogue is left out. The lines carry the guest room (a null room: none named). For use
// inside a transaction. Returns the LineIds. Throws DbError.
QStringList BookAdmissionItems(TFdm& fdm, const BookingContext& context, const QString& tag, const QString& kind,
                               const QString& mainTag, const QDateTime& bookingTime, const QString& room = QString());
