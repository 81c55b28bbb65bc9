#pragma once
#include "booking/BookingResult.h"
#include "data/Money.h"
#include <QString>
#include <QStringView>

class TFdm;

inline constexpr QStringView SentLineText = u"改单不允许被删除！";
inline constexpr QStringView LineGoneText = u"该消费已不存在，请刷新！";
inline constexpr QStringView LineTagClosedText = u"该手牌未在使用中，不能加单！";
inline constexpr QStringView OperationFailedText = u"操作失败！";
inline constexpr QStringView RefundedNoGiftText = u"该项目已退，不能被赠送！";
inline constexpr QStringView AlreadyGivenText = u"该项目已赠送！";
inline constexpr QStringView NothingToGiveText = u"没有可赠送的项目！";
inline constexpr QStringView NotGiftableSuffix = u" 不是可赠送的项目！";
inline constexpr QStringView QuantityNotPositiveText = u"数量必须大于0！";
inline constexpr QStringView EditFailedText = u"加单失败！";
inline constexpr QStringView SentLineNoRightText = u"您没有修改已下单消费的权限！";
inline constexpr QStringView SystemLineText = u"系统消费不允许修改！";
inline constexpr QStringView RefundQuantityEmptyText = u"请填写退单数量！";
inline constexpr QStringView RefundQuantityNotNumberText = u"数量不是合法的数字！";
inline constexpr QStringView RefundQuantityNotPositiveText = u"退单数量不能小于0！";
inline constexpr QStringView RefundReasonEmptyText = u"请填写退单备注！";
inline constexpr QStringView RefundTooMuchText = u"可退的数量不足！";
inline constexpr QStringView RefundFailedText = u"退单失败！";
inline constexpr QStringView RefundLineFixedText = u"退单项目不能修改数量！";
inline constexpr QStringView BelowRefundedText = u"数量不能小于已退的数量！";
inline constexpr QStringView RefundedPriceFixedText = u"该项目已有退单，不能修改单价！";
inline constexpr QStringView RefundedNoDeleteText = u"该项目已有退单，不能删除！";

// The operator's changes of the open lines of a tag. Each runs in one transaction that first
// locks the group of the line's tag, then re-reads the line and the tag: a line lands on or
// changes only on a tag still in use or held. On a refusal or an error nothing is written;
// the result's message says why. lineIds names the line to place the list on.

// What was refunded of a line counts wherever its refunds went (open on any tag or settled):
// no change takes a line below it, so a line and its refunds never come to less than nothing.

// Quantity +1 or -1 of an unsent line that the billing monitor did not book: the amount moves
// by the charged price, the stock (with stock keeping) the other way; logged "XG" with the
// quantity before and after. -1 at a quantity of 1 or less changes nothing and is not an
// error; below what was refunded it is refused, and a refund line takes no step at all.
BookingResult StepLineQuantity(TFdm& fdm, const BookingContext& context, const QString& lineId, int step);

// Deletes an unsent line that the billing monitor did not book; the stock comes back; logged
// "SC". A line with refunds is refused; a refund line may go (the refund is undone).
BookingResult DeleteLine(TFdm& fdm, const BookingContext& context, const QString& lineId);

// Turns a line into a gift: "(赠)" added to its name, charged price and amount 0. Of a line
// partly refunded only the unrefunded rest is given: the line keeps the refunded quantity at
// its price and the rest becomes a new gift line.
BookingResult GiveLine(TFdm& fdm, const BookingContext& context, const QString& lineId);
// Whether the line may be given, as GiveLine decides it, writing nothing: the window asks its
// question only then. GiveLine checks again, for the line may change meanwhile.
BookingResult CheckGift(TFdm& fdm, const QString& lineId);

struct LineEdit {
    QString lineId;
    QString priceText;
    QString quantityText;
    QString serviceStaff;
    bool technicianPage = false;  // the line has a technician: the flags below are written
    bool requested = false;       // 点钟
    bool overtime = false;        // 加班
};
inline constexpr QStringView PriceNotNumberText = u"项目单价不是一个合法的实数！";
inline constexpr QStringView QuantityNotNumberText = u"数量不是一个合法的实数！";

// Rewrites price, quantity and service staff of a line; the operator and time become the
// editor's, the voucher number and note are cleared, the stock moves by the difference; a
// changed quantity is logged as a step is. A sent line needs mayEditSent (right xftd or an
// authorised operator). Refused for a refund line, for a quantity below what was refunded,
// and for a new price once the line has refunds.
BookingResult EditLine(TFdm& fdm, const BookingContext& context, const LineEdit& edit, bool mayEditSent);

// The refund keys of a line: its LineId + "T", then "T2", "T3", ...
QString RefundKey(const QString& lineId, int n);

// Refunds part or all of a line by a copy with negative quantity and amount, keyed by the
// refund key after the highest ever taken (open or settled); refused beyond what the line and
// all its refunds leave. The stock comes back; logged "QT". The reason is required but not
// stored.
BookingResult RefundConsumption(TFdm& fdm, const BookingContext& context, const QString& lineId,
                                const QString& quantityText, const QString& reason);

// Marks every open line the operator booked, on any tag, as sent. Throws DbError.
void MarkOperatorLinesSent(TFdm& fdm, const QString& operatorCode);
