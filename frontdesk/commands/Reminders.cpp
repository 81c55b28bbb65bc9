/*
 * Counts the wake-ups and bookings whose reminder period is running, by the database's clock. Tick
 * asks HasDueReminders, which runs only the counts its flags switch on, and turns a DbError into a
 * report.
 */
#include "Reminders.h"
#include "data/Fdm.h"

int Reminders::DueWakeups()
{
    const SqlDialect& d = m_fdm.Dialect();
    // A row counts while Bf_yl lies between now and now plus BF_wake minutes: for 07:00 with 10
    // minutes, from 06:50 to 07:00.
    return m_fdm
        .Scalar(QStringLiteral("SELECT COUNT(BF_id) AS sl FROM BFH WHERE BF_ylzt = 1 AND BF_Status = 1 "
                               "AND %1 >= Bf_yl AND %2 <= Bf_yl")
                    .arg(d.addMinutes(d.now(), QStringLiteral("BF_wake")), d.now()))
        .toInt();
}

int Reminders::DueBookings()
{
    const SqlDialect& d = m_fdm.Dialect();
    return m_fdm
        .Scalar(QStringLiteral("SELECT COUNT(YDid) AS sl FROM BFYD WHERE YDStatus = 0 "
                               "AND %1 >= YDReach AND %2 <= YDReach")
                    .arg(d.addMinutes(d.now(), QStringLiteral("YDwake")), d.now()))
        .toInt();
}

bool Reminders::HasDueReminders(const ReminderFlags& flags)
{
    // One due wake-up settles the answer, and the bookings are not queried.
    if (flags.RemindWakeups && DueWakeups() > 0) return true;
    return flags.RemindBookings && DueBookings() > 0;
}

ReminderCheck Reminders::Tick(const ReminderFlags& flags)
{
    ReminderCheck check;
    try {
        check.due = HasDueReminders(flags);
        m_report.Succeeded();
    } catch (const DbError& e) {
        check.ok = false;
        check.report = m_report.Failed(QStringLiteral("读取系统提醒失败：") + e.message());
    }
    return check;
}
