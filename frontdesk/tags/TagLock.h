#pragma once
#include "TagChange.h"
#include <QStringView>
#include <optional>

class TFdm;

inline constexpr QStringView EnterTagThenReturnText = u"请输入手牌号后回车！";
inline constexpr QStringView RemarkRequiredText = u"备注不能为空！";
inline constexpr QStringView TagNumberMissingText = u"手牌号不存在！";
inline constexpr QStringView LockFailedText = u"手牌锁定失败！";
inline constexpr QStringView UnlockFailedText = u"手牌解锁失败！";
inline constexpr QStringView DefaultLockRemark = u"手牌丢失";
inline constexpr char LockLogCategory[] = "XGSC";

// The status the lock dialog shows and decides on.
struct LoadedTagStatus {
    int status = 0;
    QString usingText;
};
// Deskstatus and trimmed Deskusing of the tag; none when it does not exist. Throws DbError.
std::optional<LoadedTagStatus> LoadTagStatus(TFdm& fdm, const QString& tag);

// Locks the tag (loadedStatus not Locked) or unlocks it (Locked), in one transaction with its
// log line, provided the tag still has the status the dialog loaded. The lock saves the status
// and its text and puts the remark into the tag note; the unlock writes the saved ones back
// and empties the remark.
TagChange LockOrUnlockTag(TFdm& fdm, const QString& operatorCode, const QString& tag, const QString& remark,
                          int loadedStatus);
