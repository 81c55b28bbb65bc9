/*
 * Checks the sweep for rooms let by the day: kind 1 with a half day and a full day, and kind 2
 * with a basic period that turns into a full day. The sweep keeps a current line and rewrites it
 * in place, or replaces it when the next stage is reached, so the tests compare keys as well as
 * amounts and times. The later tests hold that rewriting against lines a cashier has touched, by
 * refund or by gift, whose amounts must not follow the item's price.
 */
#include "../RoomFixture.h"

namespace {

class DayRentRoomTest : public RoomTest {
protected:
    // The half day applies from 12:00 and the full day from 18:00. The two are stored with the
    // date of day 1, but their time of day is what counts, as they apply again on day 2. Here Mdbm
    // names the full day's item, not a buyout as for kind 0.
    void openDayRent(const QString& room, const char* opened, bool fullDayFee)
    {
        scheme(QStringLiteral("K1") + room, 1,
               {{QStringLiteral("Jbbm"), QStringLiteral("BR01")}, {QStringLiteral("Mdbm"), QStringLiteral("QR01")},
                {QStringLiteral("Brzsj"), at(1, "12:00:00")}, {QStringLiteral("Qrzsj"), at(1, "18:00:00")},
                {QStringLiteral("QrzFee"), fullDayFee ? 1 : 0}});
        open(room, QStringLiteral("K1") + room, {at(1, opened)});
    }
    // Here fJbfee works as minutes, not as money: the full day starts at the opening plus 3 hours
    // plus 30 minutes, 13:30 for a room opened at 10:00. The basic line comes after the 10 minutes
    // of fjbmin, at 10:10. CSbm names the full day's item.
    void openBasicThenDays(const QString& room)
    {
        scheme(QStringLiteral("K2") + room, 2,
               {{QStringLiteral("Jbbm"), QStringLiteral("JB01")}, {QStringLiteral("CSbm"), QStringLiteral("QR01")},
                {QStringLiteral("jbtime"), 3}, {QStringLiteral("fJbfee"), 30}, {QStringLiteral("fjbmin"), 10}});
        open(room, QStringLiteral("K2") + room, {at(1, "10:00:00")});
    }
    // "QRZ n" / "BRZ n" per current line of the room, by mode.
    QStringList dayLines(const QString& room) const
    {
        QStringList texts;
        // Sorted by mode, so BRZ stands before QRZ whichever was booked first.
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT Time_mode, xssl, xfje FROM TLbxf WHERE Bfbh = ? ORDER BY Time_mode"), {room});
        while (q.next())
            texts << QStringLiteral("%1 %2 %3")
                         .arg(q.value(0).toString())
                         .arg(Quantity::fromVariant(q.value(1)).thousandths() / 1000)
                         .arg(Money::fromVariant(q.value(2)).toString());
        return texts;
    }
};

TEST_P(DayRentRoomTest, FullDayFeeCountsAStartedDayAsAWholeDay)
{
    openDayRent(QStringLiteral("301"), "10:00:00", true);
    sweep(at(1, "10:00:01"));
    const QStringList first = keys(QStringLiteral("301"));
    EXPECT_EQ(dayLines(QStringLiteral("301")), QStringList{"QRZ 1 200.00"});
    // Exactly 24 hours are still one day; one second more starts the second, and the line goes to
    // quantity 2 and 400.00.
    sweep(at(2, "10:00:00"));
    EXPECT_EQ(dayLines(QStringLiteral("301")), QStringList{"QRZ 1 200.00"});
    sweep(at(2, "10:00:01"));
    EXPECT_EQ(dayLines(QStringLiteral("301")), QStringList{"QRZ 2 400.00"});
    // The same key as on day 1: the line was raised, not joined by another.
    EXPECT_EQ(keys(QStringLiteral("301")), first);
    const ConsumptionLine line = linesOn(QStringLiteral("R301")).first();
    EXPECT_EQ(line.zdsp, QString());
    EXPECT_EQ(line.Users, QStringLiteral("系统"));
    EXPECT_EQ(line.Time_fs, QStringLiteral("K1301"));
}

TEST_P(DayRentRoomTest, HalfDayBetweenItsTimesThenFullDays)
{
    openDayRent(QStringLiteral("302"), "10:00:00", false);
    struct Step { int day; const char* now; QStringList lines; };
    // At 18:00 the full day takes the half day's place. On day 2 the half day stands beside the
    // first full day until 18:00, when it goes and the full-day line rises to 2.
    const Step steps[] = {{1, "11:59:59", {}},
                          {1, "12:00:00", {"BRZ 1 100.00"}},
                          {1, "17:59:59", {"BRZ 1 100.00"}},
                          {1, "18:00:00", {"QRZ 1 200.00"}},
                          {2, "11:00:00", {"QRZ 1 200.00"}},
                          {2, "12:00:00", {"BRZ 1 100.00", "QRZ 1 200.00"}},
                          {2, "18:00:00", {"QRZ 2 400.00"}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(s.day).arg(QLatin1String(s.now)).toStdString());
        sweep(at(s.day, s.now));
        EXPECT_EQ(dayLines(QStringLiteral("302")), s.lines);
    }
}

// The guest was paid back for the half day the full day replaces: the refund goes with it, or
// it would take 100.00 off the bill for a line no longer on it.
TEST_P(DayRentRoomTest, TheFullDayTakesTheRefundOfTheHalfDayItReplaces)
{
    openDayRent(QStringLiteral("309"), "10:00:00", false);
    sweep(at(1, "12:00:00"));
    // Booked between the half day at 12:00 and the full day at 18:00, while the half-day line is
    // still the current one.
    refundLine(keys(QStringLiteral("309")).first(), "100.00", at(1, "12:30:00"));
    sweep(at(1, "18:00:00"));
    EXPECT_EQ(keys(QStringLiteral("309")).size(), 1);
    EXPECT_EQ(dayLines(QStringLiteral("309")), QStringList{"QRZ 1 200.00"});
}

TEST_P(DayRentRoomTest, OpenedAfterTheHalfDayTimeTheHalfDayAppliesAtOnce)
{
    openDayRent(QStringLiteral("303"), "14:00:00", false);
    // 12:00 had passed when the room was opened at 14:00, so the half day does not wait for the
    // next noon.
    EXPECT_EQ(sweep(at(1, "14:00:01")).booked, 1);
    EXPECT_EQ(dayLines(QStringLiteral("303")), QStringList{"BRZ 1 100.00"});
}

TEST_P(DayRentRoomTest, TheHalfDayLineStaysOneLineStampedAtTheLatestSweep)
{
    openDayRent(QStringLiteral("304"), "10:00:00", false);
    int booked = 0;
    // Sixty sweeps, one a minute from 12:00 to 12:59. The first books the line and the others just
    // move its time on, which does not count as booked.
    for (int minute = 0; minute < 60; ++minute) booked += sweep(at(1, "12:00:00").addSecs(60 * minute)).booked;
    EXPECT_EQ(booked, 1);
    EXPECT_EQ(lines(QStringLiteral("304")), QStringList{"BR01 BRZ 3 1 100.00 1 12:59:00"});
    // The line of an earlier stay of the room on another tag is not this stay's.
    fdm->Run(QStringLiteral("UPDATE TLbxf SET fth = 'OLD'"));
    // With the old line now on tag OLD, the sweep must not take it over as its own: its time has
    // to stay at 12:59 although this sweep runs at 13:00.
    sweep(at(1, "13:00:00"));
    EXPECT_EQ(lines(QStringLiteral("304")).size(), 1);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT xfsj FROM TLbxf WHERE fth = 'OLD'")).toDateTime().time(), QTime(12, 59));
}

TEST_P(DayRentRoomTest, BasicThenDayRentSwitchesOncePerDay)
{
    openBasicThenDays(QStringLiteral("305"));
    EXPECT_EQ(sweep(at(1, "10:09:59")).booked, 0);
    EXPECT_EQ(sweep(at(1, "10:10:00")).booked, 1);
    const QStringList basicKey = keys(QStringLiteral("305"));
    // Nothing is booked, yet the basic line is stamped anew at 13:29:59 under the same key.
    EXPECT_EQ(sweep(at(1, "13:29:59")).booked, 0);
    EXPECT_EQ(keys(QStringLiteral("305")), basicKey);
    EXPECT_EQ(lines(QStringLiteral("305")), QStringList{"JB01 JBQRZ_JB 3 1 60.00 1 13:29:59"});
    // 3 h 30 min after the opening the full day replaces the basic line, and Jssj moves to 10:00
    // on day 2. Until then the day counts as settled, so later sweeps on day 1 book nothing.
    EXPECT_EQ(sweep(at(1, "13:30:00")).booked, 1);
    EXPECT_EQ(lines(QStringLiteral("305")), QStringList{"QR01 JBQRZ_QR 3 1 200.00 1 13:30:00"});
    EXPECT_EQ(stayTime(QStringLiteral("305"), "Jssj"), at(2, "10:00:00"));
    EXPECT_EQ(sweep(at(1, "13:30:01")).booked, 0);
    EXPECT_EQ(sweep(at(1, "23:00:00")).booked, 0);

    // The second day runs the same rule once.
    EXPECT_EQ(sweep(at(2, "10:00:00")).booked, 1);
    EXPECT_EQ(sweep(at(2, "13:30:00")).booked, 1);
    EXPECT_EQ(stayTime(QStringLiteral("305"), "Jssj"), at(3, "10:00:00"));
    for (const char* now : {"13:30:01", "13:31:00", "18:00:00"}) EXPECT_EQ(sweep(at(2, now)).booked, 0);
    // Day 1's line keeps its time: once a day has switched, its line is no longer rewritten.
    EXPECT_EQ(lines(QStringLiteral("305")),
              (QStringList{"QR01 JBQRZ_QR 3 1 200.00 1 13:30:00", "QR01 JBQRZ_QR 3 1 200.00 2 13:30:00"}));
}

TEST_P(DayRentRoomTest, BasicThenDayRentCatchesUpEveryDayItMissed)
{
    // The monitor was not running across the end of a day: each day missed gets its full-day
    // line, and the day under way its basic line.
    struct Case {
        // lines and nextDay are what one single sweep at day and now must leave; nextDay is the
        // day on which Jssj then stands at 10:00.
        const char* room;
        const char* paidUntil;  // day 2 when day 1 has switched already
        int day;
        const char* now;
        QStringList lines;
        int nextDay;
    };
    // Room 306 at noon on day 2 owes day 1 in full, and day 2 is two hours old, so basic. Room 307
    // starts from day 2, so on day 3 it owes day 2 in full and a basic line. Room 308 at 14:00 on
    // day 4 is four hours into that day, past the 3 h 30 min, so it owes four full days. The lines
    // caught up carry the sweep's time, not that of the missed day.
    const Case cases[] = {
        {"306", nullptr, 2, "12:00:00", {"JB01 JBQRZ_JB 3 1 60.00 2 12:00:00", "QR01 JBQRZ_QR 3 1 200.00 2 12:00:00"}, 2},
        {"307", "10:00:00", 3, "11:00:00", {"JB01 JBQRZ_JB 3 1 60.00 3 11:00:00", "QR01 JBQRZ_QR 3 1 200.00 3 11:00:00"}, 3},
        {"308", nullptr, 4, "14:00:00",
         {"QR01 JBQRZ_QR 3 1 200.00 4 14:00:00", "QR01 JBQRZ_QR 3 1 200.00 4 14:00:00",
          "QR01 JBQRZ_QR 3 1 200.00 4 14:00:00", "QR01 JBQRZ_QR 3 1 200.00 4 14:00:00"},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const QString room = QString::fromLatin1(c.room);
        openBasicThenDays(room);
        if (c.paidUntil) fdm->Run(QStringLiteral("UPDATE TBFXf SET Jssj = ? WHERE BFbm = ?"), {at(2, c.paidUntil), room});
        sweep(at(c.day, c.now));
        QStringList booked = lines(room);
        booked.sort();
        EXPECT_EQ(booked, c.lines);
        EXPECT_EQ(stayTime(room, "Jssj"), at(c.nextDay, "10:00:00"));
        // One second later nothing more may come: the whole backlog is cleared in one sweep,
        // unlike the overtime of kind 0, which takes a step per sweep.
        EXPECT_EQ(sweep(at(c.day, c.now).addSecs(1)).booked, 0);
    }
}

// The half day's price changes while the guest holds a refund of its line: the line keeps the
// price the refund was taken at, wherever the refund sits, or the bill would give back more
// than it charges.
TEST_P(DayRentRoomTest, AHalfDayLineWithARefundKeepsItsPrice)
{
    struct Case {
        const char* room;
        const char* refundTag;  // nullptr: the line's own
    };
    for (const Case& c : {Case{"311", nullptr}, Case{"312", "T01"}}) {
        SCOPED_TRACE(c.room);
        const QString room = QString::fromLatin1(c.room);
        openDayRent(room, "10:00:00", false);
        // Sets the starting price for each case, as the case before left the item at 80.
        fdm->Run(QStringLiteral("UPDATE Xfxm SET xmxsj = 100 WHERE Xmbm = 'BR01'"));
        sweep(at(1, "12:00:00"));
        const QString key = keys(room).first();
        refundLine(key, "100.00", at(1, "12:30:00"));
        // Moves the refund to another tag. Its key is the line's key with T added, so it can still
        // be found from the line, and the sweep has to notice it there too.
        if (c.refundTag)
            fdm->Run(QStringLiteral("UPDATE TLbxf SET fth = ? WHERE Pkid = ?"), {QString::fromLatin1(c.refundTag), key + u'T'});
        // The price falls to 80 while 100.00 has been given back. Rewriting the line at 80 would
        // leave the two at -20.00 instead of 0.
        fdm->Run(QStringLiteral("UPDATE Xfxm SET xmxsj = 80 WHERE Xmbm = 'BR01'"));
        sweep(at(1, "13:00:00"));
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT xsdj, dqdj, xfje FROM TLbxf WHERE Pkid = ?"), {key});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(Money::fromVariant(q.value(0)).toString(), QStringLiteral("100.00"));
        EXPECT_EQ(Money::fromVariant(q.value(1)).toString(), QStringLiteral("100.00"));
        EXPECT_EQ(Money::fromVariant(q.value(2)).toString(), QStringLiteral("100.00"));
        EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT xfje FROM TLbxf WHERE Pkid = ?"), {key + u'T'})).toString(),
                  QStringLiteral("-100.00"));
        // The room still has its one line; no second one was booked at the new price.
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM TLbxf WHERE Bfbh = ?"), {room}).toInt(), 1);
    }
}

// The cashier gave the room's current line (赠送): the sweep keeps it as given, whatever the
// item's price does meanwhile, in either pass that keeps a current line, or the settled bill
// would carry an amount nobody paid.
TEST_P(DayRentRoomTest, AGivenCurrentLineStaysGiven)
{
    struct Case {
        const char* room;
        bool basicThenDays;
        const char* item;
        const char* booked;  // when the line is booked
        const char* later;   // a sweep while the line is still current
    };
    // One room of each kind, as each has its own way of keeping a current line. The later sweep
    // comes before the next stage, 18:00 for room 313 and 13:30 for room 314, so the line is kept
    // and not replaced.
    for (const Case& c : {Case{"313", false, "BR01", "12:00:00", "13:00:00"},
                          Case{"314", true, "JB01", "10:10:00", "11:00:00"}}) {
        SCOPED_TRACE(c.room);
        const QString room = QString::fromLatin1(c.room);
        if (c.basicThenDays) openBasicThenDays(room);
        else openDayRent(room, "10:00:00", false);
        sweep(at(1, c.booked));
        const QStringList current = keys(room);
        ASSERT_EQ(current.size(), 1);
        const QString key = current.first();
        // Puts the line as a gift leaves it: the name marked, amount and current price 0, and the
        // flag xmzs set.
        fdm->Run(QStringLiteral("UPDATE TLbxf SET xmmc = xmmc || '(赠)', xfje = 0, dqdj = 0, xmzs = ? WHERE Pkid = ?"),
                 {true, key});
        // With a new price, a sweep that rewrote the line would show 80 and not 0.00.
        fdm->Run(QStringLiteral("UPDATE Xfxm SET xmxsj = 80 WHERE Xmbm = ?"), {QString::fromLatin1(c.item)});
        sweep(at(1, c.later));
        // The same single key: the sweep neither replaces the given line nor books a paid one
        // beside it.
        EXPECT_EQ(keys(room), current);
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT xfje, dqdj, xmzs FROM TLbxf WHERE Pkid = ?"), {key});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(Money::fromVariant(q.value(0)).toString(), QStringLiteral("0.00"));
        EXPECT_EQ(Money::fromVariant(q.value(1)).toString(), QStringLiteral("0.00"));
        EXPECT_TRUE(q.value(2).toBool());
    }
}

DB_TEST_SUITE(DayRentRoomTest);

}  // namespace
