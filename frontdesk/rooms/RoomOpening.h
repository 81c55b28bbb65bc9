#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class TFdm;

inline constexpr QStringView RoomOpenFailedText = u"开房失败！";
// After the tag's number: a tag neither free nor a guest's (stopped by the back office, lost).
inline constexpr QStringView RoomTagStateText = u"手牌当前状态不能开房！";

// Who opens the rooms and where.
struct RoomOpeningContext {
    QString OperatorCode;
    QString StationCode;
};

// One row of the opening's group list: a hand tag and the room it opens (empty: none).
struct RoomOpeningRow {
    QString tag;
    QString room;
};

// Everything the opening form hands over. Row 0 is the group's main tag.
struct RoomOpeningRequest {
    QList<RoomOpeningRow> rows;
    QString voucher;         // TBFXf.djh
    QString staffNumber;     // TBFXf.BFFwGh
    QString staffName;       // TBFXf.BFFwxm
    QString guestName;       // TBFXf.BfKH
    QString idKind;          // TBFXf.KHZJ
    QString idNumber;        // TBFXf.KHZJHM
    QString telephone;       // TBFXf.KHTEL
    QString remark;          // TBFXf.BFBZ and BFH.Bf_Remark
    QString scheme;          // Time_Fee.Time_code for every room of the group
    QString plannedLeave;    // "yyyy-MM-dd hh:mm:ss"; read only with the reminder on
    QString reminderMinutes; // a whole number
    bool buyOut = false;
    bool stage1 = false;     // basic time jbtime
    bool stage2 = false;     // middle time zj_time
    bool stage3 = false;     // buy-out time Mdtime
    bool reminderOn = false;
};

struct RoomOpeningResult {
    bool ok = false;
    QString message;          // for the operator; empty on success
    QString error;            // the database's own text for the log
    QStringList lineIds;      // admission and first-charge lines booked, in order
    QStringList stayIds;      // BFid of each stay inserted, in row order
    explicit operator bool() const { return ok; }
};

// Opens guest rooms for a group of hand tags in one transaction. Every free tag is issued
// into the group of the main tag (the group it belongs to, when it is already in use) with
// its kind's admission items; a tag already in use is left as it is. Every row naming a room
// occupies it (tag, scheme, planned-leave reminder), books its first timed charge from the
// scheme, billed with the tag's group, and inserts its stay; the tag's open lines join the
// room. The rooms and the tags' groups are locked first and checked under the lock:
// a missing tag, a missing room or a room that is neither free nor dirty (another station may
// just have opened it) refuses the whole opening, naming it. Stay numbers are drawn from the
// line series, so no two stays share one.
RoomOpeningResult OpenRoomWithTags(TFdm& fdm, const RoomOpeningContext& context, const RoomOpeningRequest& request);

// The name of a service staff member (ygzl.ygxm), empty when the number is unknown.
QString StaffName(TFdm& fdm, const QString& staffNumber);
