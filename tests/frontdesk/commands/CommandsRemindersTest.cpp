/*
 * Checks when wake-ups and bookings fall due, how a station's flags choose between them, how a
 * failing query is reported over successive ticks, and how the tray image blinks. The database
 * tests insert rows timed from one reading of the server's clock and then ask Reminders for a
 * count or a tick. The tray test needs no database and passes the due state to TrayReminder by
 * hand.
 */
#include "commands/Reminders.h"
#include "commands/TrayReminder.h"
#include "support/DbFixture.h"

namespace {

class CommandsRemindersTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // All planned times are offsets from this one reading. The cases stay at least two minutes
        // away from a limit, so the time a test takes to run does not change its result.
        now = fdm->ServerNow();
    }
    // A room whose planned leave lies minutesAhead from now.
    void room(const QString& code, int status, int reminderOn, int minutesAhead, int wakeMinutes)
    {
        fdm->Run(QStringLiteral("INSERT INTO BFH (BF_bm, BF_Status, BF_ylzt, Bf_yl, BF_wake, BF_syd) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {code, status, reminderOn, now.addSecs(minutesAhead * 60), wakeMinutes, QStringLiteral("99")});
    }
    // The arrival lies minutesAhead from now; a negative value puts it in the past.
    void booking(const QString& id, int status, int minutesAhead, int wakeMinutes)
    {
        fdm->Run(QStringLiteral("INSERT INTO BFYD (YDid, YDStatus, YDReach, YDwake) VALUES (?, ?, ?, ?)"),
                 {id, status, now.addSecs(minutesAhead * 60), wakeMinutes});
    }
    QDateTime now;
};
DB_TEST_SUITE(CommandsRemindersTest);

TEST_P(CommandsRemindersTest, AWakeUpIsDueWithinItsMinutesBeforeThePlannedLeave)
{
    struct Case { const char* what; int status, reminderOn, minutesAhead, wake; int due; };
    // Each later case changes one value of the first, so a single condition decides it. Leaving in
    // 10 minutes with 15 reminder minutes, the window opened 5 minutes ago; with 5 reminder
    // minutes it opens only in 5 minutes.
    const Case cases[] = {
        {"within the reminder window", 1, 1, 10, 15, 1},
        {"not yet", 1, 1, 10, 5, 0},
        {"leave time passed", 1, 1, -2, 15, 0},
        {"reminder off", 1, 0, 10, 15, 0},
        {"room not occupied", 0, 1, 10, 15, 0},
        {"no reminder minutes", 1, 1, 10, 0, 0},
    };
    Reminders reminders(*fdm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same room code is used for each case, and a row left from the case before would be
        // counted too.
        fdm->Run(QStringLiteral("DELETE FROM BFH"));
        room(QStringLiteral("801"), c.status, c.reminderOn, c.minutesAhead, c.wake);
        EXPECT_EQ(reminders.DueWakeups(), c.due);
    }
}

TEST_P(CommandsRemindersTest, ABookingIsDueWithinItsMinutesBeforeArrival)
{
    struct Case { const char* what; int status, minutesAhead, wake; int due; };
    // Status 0 is the valid one for a booking, whereas a room must have status 1 to be due.
    const Case cases[] = {
        {"within the reminder window", 0, 10, 15, 1},
        {"not yet", 0, 10, 5, 0},
        {"arrival passed", 0, -2, 15, 0},
        {"booking no longer valid", 1, 10, 15, 0},
    };
    Reminders reminders(*fdm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fdm->Run(QStringLiteral("DELETE FROM BFYD"));
        booking(QStringLiteral("YD01"), c.status, c.minutesAhead, c.wake);
        EXPECT_EQ(reminders.DueBookings(), c.due);
    }
}

TEST_P(CommandsRemindersTest, EachKindIsReportedOnlyWhenTheStationRemindsOfIt)
{
    Reminders reminders(*fdm);
    // The first flag stands for wake-ups, the second for bookings.
    const ReminderFlags none{false, false}, wakeups{true, false}, bookings{false, true}, both{true, true};

    // Until the delete below only a wake-up is due, so a station that reminds of bookings alone
    // must stay quiet.
    room(QStringLiteral("801"), 1, 1, 10, 15);
    EXPECT_TRUE(reminders.HasDueReminders(wakeups));
    EXPECT_TRUE(reminders.HasDueReminders(both));
    EXPECT_FALSE(reminders.HasDueReminders(bookings));
    EXPECT_FALSE(reminders.HasDueReminders(none));

    fdm->Run(QStringLiteral("DELETE FROM BFH"));
    booking(QStringLiteral("YD01"), 0, 10, 15);
    EXPECT_TRUE(reminders.HasDueReminders(bookings));
    EXPECT_TRUE(reminders.HasDueReminders(both));  // no wake-up due: the bookings are looked at
    EXPECT_FALSE(reminders.HasDueReminders(wakeups));
    EXPECT_FALSE(reminders.HasDueReminders(none));
}

TEST_P(CommandsRemindersTest, AFailingQueryIsReportedOnceAndTheTicksGoOn)
{
    Reminders reminders(*fdm);
    const ReminderFlags wakeups{true, false};
    room(QStringLiteral("801"), 1, 1, 10, 15);
    // Renaming makes the query fail but keeps the room's row, so the same reminder can be found
    // due once the name is restored.
    fdm->Run(QStringLiteral("ALTER TABLE BFH RENAME TO BFH_away"));

    const ReminderCheck first = reminders.Tick(wakeups);
    EXPECT_FALSE(first.ok);
    EXPECT_TRUE(first.report.startsWith("读取系统提醒失败：")) << first.report.toStdString();
    // The query still fails here, but the text was already given on the first tick, so the
    // operator is not told again each time.
    EXPECT_TRUE(reminders.Tick(wakeups).report.isEmpty());
    EXPECT_TRUE(reminders.Tick(wakeups).report.isEmpty());

    fdm->Run(QStringLiteral("ALTER TABLE BFH_away RENAME TO BFH"));
    const ReminderCheck recovered = reminders.Tick(wakeups);
    EXPECT_TRUE(recovered.ok);
    EXPECT_TRUE(recovered.due);
    EXPECT_TRUE(recovered.report.isEmpty());
}

TEST(CommandsTray, BlinkRunsThroughThreeImagesWhileRaised)
{
    TrayBlink blink;
    EXPECT_EQ(blink.Index(), 0);
    // A braced list is evaluated from left to right, so the four calls run in order and the index
    // wraps from 2 back to 0.
    EXPECT_EQ((QList<int>{blink.Next(), blink.Next(), blink.Next(), blink.Next()}), (QList<int>{1, 2, 0, 1}));

    TrayReminder tray;
    tray.Blink();
    EXPECT_EQ(tray.ImageIndex(), 0);  // nothing blinks while no reminder is raised
    tray.Apply(true);
    tray.Apply(true);
    EXPECT_TRUE(tray.IsRaised());
    EXPECT_EQ(tray.BalloonsShown(), 2);  // raised anew on every tick while due
    tray.Blink();
    tray.Blink();
    // Two blinks from image 0 lead to image 2, so the 0 expected after lowering shows a reset and
    // not an untouched index.
    EXPECT_EQ(tray.ImageIndex(), 2);
    tray.Apply(false);
    EXPECT_FALSE(tray.IsRaised());
    EXPECT_EQ(tray.ImageIndex(), 0);
    // Without a system tray no icon exists, yet the raised state, balloon count and image checked
    // above must still hold.
    if (!TrayReminder::TrayAvailable()) {
        EXPECT_EQ(tray.RzTrayIcon1(), nullptr);
    }
}

}  // namespace
