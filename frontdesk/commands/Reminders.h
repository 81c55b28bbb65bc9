#pragma once
#include "ReportOnce.h"
#include <QString>
#include <QStringView>

class TFdm;

inline constexpr QStringView TrayHintText = u"系统事件提醒";
inline constexpr QStringView ReminderTitle = u"系统提醒";
inline constexpr QStringView ReminderText = u"有系统提醒事件,请注意查收！";

// The station's reminder switches (Syd.Sy_BF_CS and Syd.Sy_BF_YD).
struct ReminderFlags {
    bool RemindWakeups = false;
    bool RemindBookings = false;
};

// What one tick of the reminders found.
struct ReminderCheck {
    bool ok = true;    // false: the query failed; the tray stays as it was
    bool due = false;  // a wake-up or a booking is due
    QString report;    // a failure to show now (told once until a query succeeds)
};

// Room wake-ups and bookings that are due, over every area, by the server's clock:
// - a wake-up: an occupied room with its reminder on whose planned leave time lies between
//   now and now plus its BF_wake minutes;
// - a booking: a valid booking (YDStatus 0) whose arrival lies between now and now plus its
//   YDwake minutes.
class Reminders {
public:
    explicit Reminders(TFdm& fdm) : m_fdm(fdm) {}

    // Each throws DbError.
    int DueWakeups();
    int DueBookings();
    // Wake-ups when the station reminds of them; when none is due, bookings when it
    // reminds of those. Throws DbError.
    bool HasDueReminders(const ReminderFlags& flags);
    // HasDueReminders for Timer2. Never throws.
    ReminderCheck Tick(const ReminderFlags& flags);

private:
    TFdm& m_fdm;
    ReportOnce m_report;
};

// The blinking tray icon (Timer3): the image index runs 0, 1, 2, 0, ...
class TrayBlink {
public:
    int Index() const { return m_index; }
    int Next() { return m_index = (m_index + 1) % 3; }
    void Reset() { m_index = 0; }

private:
    int m_index = 0;
};
