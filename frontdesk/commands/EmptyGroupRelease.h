#pragma once
#include <QString>
#include <QStringView>

class TFdm;

// The checkout entry of the tag page (结账[*]) on a selected tag.
inline constexpr QStringView ChooseCheckoutTagText = u"请选择要你要结账的手牌！";
inline constexpr QStringView FreeEmptyGroupQuestion = u"该牌还没有消费，是否转为空闲？";
inline constexpr QStringView ShoeSlipQuestion = u"是否打印取鞋单？";
inline constexpr QStringView GroupHasLinesText = u"该牌已经有消费，不能转为空闲！";
inline constexpr QStringView FreeGroupFailedText = u"手牌转为空闲失败！";
inline constexpr QStringView GroupHoldsRoomText = u"该牌已开房，不能转为空闲！";
inline constexpr QStringView GroupHoldsDepositsText = u"该牌有押金未退，不能转为空闲！";
inline constexpr QStringView GroupChangedText = u"该牌已被其他站点修改，请刷新后再试！";

// The tag group of a tag as the checkout entry sees it.
struct TagGroupInfo {
    bool found = false;      // the tag has a row
    QString mainTag;         // its trimmed Deskzsp
    QString codes;           // the group's tags, each between two bars, run together: "|A01||A02|"
    QString remark;          // trimmed Remark of the group's first tag (board order)
    bool hasOpenLines = false;  // open lines booked on the group (TLbxf.xfhb)
    bool holdsARoom = false;    // a tag of the group is the tag of an open room stay (TBFXf.Bfsph)
    bool holdsDeposits = false; // a tag of the group has open deposits (BFYfk) not adding up to zero
};

// Reads the group of the tag. Throws DbError.
TagGroupInfo ReadTagGroup(TFdm& fdm, const QString& tag);

struct GroupReleaseResult {
    bool ok = false;
    QString message;  // for the operator on failure
    QString error;    // the database's text, empty on a refusal
    QString codes;    // the tags freed, "|A01||A02|": for RefreshTags and SendTagsChanged
    explicit operator bool() const { return ok; }
};

// Frees a tag group without consumption, in one transaction: the group's tags go into the
// operator's scratch table (the shoe slips list them), then each becomes free, its own group,
// with no start time, operator or remark. The group is locked first (RowLocks.h) and checked
// under the lock: a group that has open lines by then (another station booked meanwhile),
// holds a room of an open stay or open deposits not handed back, or whose main tag joined
// another group is refused and left as it was; so is everything on any error. Deposits
// handed back in full leave with the release, archived with no bill (ClearHandedBackDeposits).
GroupReleaseResult FreeEmptyTagGroup(TFdm& fdm, const QString& scratchTableName, const QString& mainTag);

// Puts the group's tags into the operator's scratch table for the shoe slips, when the
// group was not freed. Throws DbError.
void ListGroupForShoeSlips(TFdm& fdm, const QString& scratchTableName, const QString& mainTag);
