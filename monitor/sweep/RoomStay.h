#pragma once
#include "data/Money.h"
#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class TFdm;

// A billing scheme's row (Time_Fee): its values by column name in any case, found by a hash
// rather than by a walk over the row's many columns, since the sweep asks for them per room.
class SchemeRow {
public:
    SchemeRow() = default;
    // The query's current row; columns are its column names in lower case.
    SchemeRow(const QList<QByteArray>& columns, const QSqlQuery& q);
    QVariant value(const char* column) const;

private:
    QHash<QByteArray, QVariant> m_values;  // by lower-case column name
};

// A room stay (TBFXf) with its guest room's billing scheme (Time_Fee), as read under the
// room's lock.
struct RoomStay {
    QString id;        // BFid
    QString room;      // BFbm
    QString tag;       // Bfsph trimmed: the tag the room's lines are booked on
    QString mainTag;   // the group main of the stay's tag (xfhb of its charges); read under its group's lock
    QDateTime opened;        // KFsj
    QDateTime periodStart;   // Kfsdsj
    QDateTime paidUntil;     // Jssj
    QDateTime firstMark;     // Fr_sj
    QDateTime secondMark;    // FrTsj
    int buyOut = 0;          // KFmd
    int stage = 0;           // kfsdsc
    bool capped = false;     // BFjfzt
    std::optional<int> kind; // FeeBZ
    SchemeRow scheme;        // the Time_Fee row

    QString SchemeCode() const { return Code("Time_code"); }
    // An item code or text of the scheme, trimmed.
    QString Code(const char* column) const;
    // A whole number of the scheme (minutes, hours, flags); NULL reads 0.
    int Int(const char* column) const;
    std::optional<int> OptionalInt(const char* column) const;
    // A fee or threshold in yuan, exact to the cent.
    Money Fee(const char* column) const;
    QDateTime Time(const char* column) const;
};

// The candidates of a room pass, as selected before any lock.
struct StayRef {
    QString id, room, tag;
};
// The order rooms are locked and charged in: by room, then stay.
inline bool InRoomOrder(const StayRef& a, const StayRef& b) { return std::tie(a.room, a.id) < std::tie(b.room, b.id); }

// The billing schemes (Time_Fee) by their code, read once per sweep like the price list.
class BillingSchemes {
public:
    // Throws DbError.
    static BillingSchemes Read(TFdm& fdm);
    const SchemeRow* Find(const QString& code) const;

private:
    QHash<QString, SchemeRow> m_schemes;
};

// The times of the stays as read from their texts, kept from one sweep to the next: a stay's
// clocks stay the same over many sweeps, and reading a text as a local time costs a zone
// lookup. Only the texts of the last two sweeps are kept.
class StayTimes {
public:
    // The value as dateTimeFromSql reads it, in whole seconds.
    QDateTime Read(const QVariant& value);
    // Forgets the texts the sweep before the last one read and no later one did.
    void NextSweep();

private:
    QHash<QString, QDateTime> m_current, m_previous;
};

// An occupied room's stay as the sweep's one selection of rooms saw it, before any lock: what
// the passes need to tell which rooms have something due, so that only those are locked.
class OpenStay {
public:
    OpenStay(QVariantList row, const SchemeRow& scheme, StayTimes& times);
    StayRef ref;
    std::optional<int> kind;  // FeeBZ
    bool staged = false;      // kfsdsc > 0
    bool uncapped = false;    // BFjfzt = 0
    bool hourOver = false;    // an overtime hour over with both its surcharges booked
    // The whole stay with its scheme, made at the first need (its times cost a zone lookup
    // each); the decision is made anew under the lock.
    const RoomStay& Stay() const;

private:
    QVariantList m_row;
    SchemeRow m_scheme;
    StayTimes* m_times;
    mutable std::optional<RoomStay> m_stay;
};

// Moves on, in one conditional statement run only when the selection shows one, every overtime
// hour of kinds 0, 4 and 5 that is over with both its surcharges booked (all of them at a later
// sweep when another station holds one of those stays); then reads, without a
// lock, the stays of occupied rooms that are due at now (Jssj passed), in room order. A stay
// whose guest room names no known scheme is left out. Throws DbError.
std::vector<OpenStay> ReadOpenStays(TFdm& fdm, const QDateTime& now, const BillingSchemes& schemes, StayTimes& times);

// Locks the rooms and reads each stay anew under its room's lock, with the scheme its guest
// room names now; then locks the groups of the stays' tags. The order is the lock rule's: the
// rooms one after the other as given (ascending), then all the tags in one ascending pass.
// One entry per ref, empty when the stay has gone (closed, moved to another room or tag), its
// guest room is free or names no scheme. Throws DbError.
std::vector<std::optional<RoomStay>> LockAndReadStays(TFdm& fdm, const std::vector<StayRef>& refs,
                                                      const BillingSchemes& schemes);

// The clocks of a stay the passes move. Every value is written as given, whole seconds.
using ClockValue = std::pair<const char*, QVariant>;
void SetStayColumns(TFdm& fdm, const QString& stayId, const std::vector<ClockValue>& values);

// Minute boundaries crossed from a to b (b later gives a positive count); an empty time
// counts as a itself, so the count is 0.
int MinutesCrossed(const QDateTime& from, const QDateTime& to);
QDateTime WholeSeconds(const QDateTime& t);
inline QDateTime PlusMinutes(const QDateTime& t, qint64 minutes) { return t.addSecs(minutes * 60); }
