#pragma once
#include "BookingResult.h"
#include "booking/ConsumptionLine.h"
#include "data/Money.h"
#include <QString>
#include <QStringView>
#include <optional>

class TFdm;

inline constexpr QStringView BookingFailedText = u"加单失败！";
inline constexpr QStringView ItemMissingText = u"该项目不存在！";
inline constexpr QStringView TagFreeText = u"该手牌未在使用中，不能加单！";

// One item to book on a tag.
struct ItemBooking {
    QString room;          // guest room the line belongs to; may be empty
    QString tag;           // the tag, or TakeoutTag
    QString item;          // Xfxm.Xmbm
    QString serviceStaff;  // service staff number; may be empty
    QString technician;    // technician number; may be empty
    Quantity quantity;
    std::optional<Money> price;  // none: the item's sale price
    QString note;
    QString voucher;       // hand-written voucher number
    bool requested = false;  // the guest asked for this technician (点钟)
    bool overtime = false;   // overtime service (加班)
};

// Books the item as an ordinary line on the tag, in one transaction: the line carries the
// main tag of the tag's group (the take-out tag and a tag without a group carry themselves),
// the item's usage count grows by one, and with stock keeping on the item's stock goes down
// by the quantity. The amount is price x quantity rounded to cents. Refused when the item
// is not in the catalogue, and on a tag neither in use nor held, e.g. a free or a locked one
// (checked under the group's lock, so a booking never lands on a group that another station
// is freeing). A tag without a row carries itself. Inside a transaction already open it joins it, and a refusal or
// an error throws DbError.
BookingResult BookItem(TFdm& fdm, const BookingContext& context, const ItemBooking& booking);

// A line of the catalogue item as the desk books it (ConsumptionLine::Booked): its category,
// name, pinyin initials and unit, and its sale price as list and charged price. Empty when the
// item or its category is not in the catalogue. Throws DbError.
std::optional<ConsumptionLine> CatalogueLine(TFdm& fdm, const QString& itemCode);
