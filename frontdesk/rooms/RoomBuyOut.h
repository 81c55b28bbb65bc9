#pragma once
#include <QString>
#include <QStringView>

class TFdm;

inline constexpr QStringView BuyOutNotOpenText = u"该房还没有开房！";
inline constexpr QStringView BuyOutAlreadyText = u"该房已经设置为买断状态！";
inline constexpr QStringView BuyOutRefundSettledText = u"该房间的房费已有退单结账,不能设置买断！";
inline constexpr QStringView BuyOutRefundElsewhereText = u"该房间的房费已有退单在其他手牌组,不能设置买断！";

struct RoomCommandResult {
    bool ok = false;
    QString message;  // for the operator (also on success, where the command reports one)
    QString error;    // the database's own text for the log
    explicit operator bool() const { return ok; }
};

// Why the room cannot be bought out now (not open, already bought out); empty when it can.
// The question to the operator follows; BuyOutRoom decides again under the lock.
QString BuyOutRefusal(TFdm& fdm, const QString& room);

// Sets the open stay of the room to bought out in one transaction: the stay's clocks run to
// its opening plus the buy-out hours of the room type's scheme, the basic-time lines the
// billing passes booked on the stay's tag go with their open refunds and the buy-out line is
// booked. Refused when a refund of such a line was settled or sits outside the tag's group. The room is
// locked and re-checked (open, not yet bought out), so two stations book one buy-out line.
RoomCommandResult BuyOutRoom(TFdm& fdm, const QString& operatorCode, const QString& room);
