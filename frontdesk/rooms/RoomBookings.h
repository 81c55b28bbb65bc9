#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

class TFdm;

inline constexpr QStringView BookingSaveFailedText = u"预订房间失败！";
inline constexpr QStringView BookingActionFailedText = u"操作失败！";
inline constexpr QStringView BookingLockedText = u"该单不允许删除！";

// A booking as the entry window gathers it.
struct BookingInput {
    QString id;  // empty: a new booking
    QString mobile, telephone, name, remark, method;
    int guests = 1;
    QDateTime arrival;
    int lapseMinutes = 0;  // YDUndo: stored and shown only
    int warnMinutes = 0;   // YDwake
    QStringList rooms;     // ticked, in list order
};

struct RoomBookingResult {
    bool ok = false;
    QString id;        // the booking saved
    QString rooms;     // the rooms whose state changed, each between two "|"
    QString message;   // refusal or failure
    QString error;
    enum class Focus { None, Mobile, Name, Arrival, Rooms } focus = Focus::None;
    explicit operator bool() const { return ok; }
};

// Saves a booking in one transaction. A new one draws its number inside it (the first ever is
// the server date "yymmdd", every later one the highest plus one). The ticked rooms become its
// rooms and go to booked (6) when still free; an edit first frees its own rooms it no longer
// holds (those still booked and held by no other valid booking).
RoomBookingResult SaveBooking(TFdm& fdm, const QString& operatorCode, const BookingInput& input);

enum class BookingAction { Delete, Cancel, Arrive };

// Deletes, cancels or marks arrived the booking in one transaction; its rooms that are still
// booked and held by no other valid booking become free again. A locked booking (YDld) cannot
// be deleted. Writes the "XGSC" log entry.
RoomBookingResult ApplyBookingAction(TFdm& fdm, const QString& operatorCode, const QString& id, BookingAction action);

// The list's statement for the status (0 valid, 1 cancelled, 2 arrived) and keyword, with its
// values; the keyword matches mobile, telephone, name, its initials and remark anywhere.
QString BookingListSql(const QString& keyword);
// The free rooms a booking may take, with its own rooms first when it is edited: code and type name.
QList<QPair<QString, QString>> BookableRooms(TFdm& fdm, const QString& bookingId);
QStringList RoomsOfBooking(TFdm& fdm, const QString& bookingId);
