/*
 * Books single items with BookItem and then reads the tables back to check the line, the item's
 * usage count, the stock and the number series. A booking passes only if the item exists and the
 * tag may take a line; it then draws the next number, and a failure on the way undoes all of it.
 * Refusals come back as a message alone, while a failed write also fills the error text. Numbers
 * are the day followed by a four-digit counter, so several tests depend on how many bookings came
 * before.
 */
#include "../BookingFixture.h"
#include "booking/ItemBooking.h"
#include "support/HeldClock.h"
#include "support/StationThread.h"
#include <optional>

namespace {

class BookingItemTest : public BookingTest {
protected:
    // Leaves the price unset, which makes BookItem take the item's own sale price. G2 is a member
    // of the group led by G1.
    ItemBooking cola(const QString& tag = QStringLiteral("G2")) const
    {
        ItemBooking b;
        b.tag = tag;
        b.item = QStringLiteral("YL01");
        b.quantity = Quantity::fromInt(1);
        return b;
    }
    int usage(const char* item) const
    {
        return fdm->Scalar(QStringLiteral("SELECT xmUse FROM Xfxm WHERE Xmbm = ?"), {QString::fromLatin1(item)}).toInt();
    }
    Quantity stock() const
    {
        return Quantity::fromVariant(fdm->Scalar(QStringLiteral("SELECT kcxmsl FROM kcmx WHERE kcxmbm = 'YL01'")));
    }
};
DB_TEST_SUITE(BookingItemTest);

TEST_P(BookingItemTest, AnOrdinaryLineCarriesWhatWasOrdered)
{
    ItemBooking b = cola();
    // The blanks around the room, item and technician are deliberate: the line is expected to hold
    // the trimmed values.
    b.room = QStringLiteral(" 808 ");
    b.item = QStringLiteral(" YL01 ");
    b.serviceStaff = QStringLiteral("F01");
    b.technician = QStringLiteral("J07 ");
    b.note = QStringLiteral("少冰");
    b.voucher = QStringLiteral("V123");
    b.requested = true;
    const QDateTime now = fdm->ServerNow();
    // The clock is held at the time just read, so the line's time can be compared for equality;
    // reset releases it straight after the booking.
    std::optional<HeldClock> held(std::in_place, now);
    const BookingResult r = BookItem(*fdm, desk, b);
    held.reset();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The first booking of the day gets counter 0000, and the series keeps the last number given
    // out, not the next one.
    EXPECT_EQ(r.lineIds, QStringList{today() + "0000"});
    EXPECT_EQ(seriesCode(), today() + "0000");

    const QList<ConsumptionLine> lines = linesOn(QStringLiteral("G2"));
    ASSERT_EQ(lines.size(), 1);
    const ConsumptionLine& l = lines[0];
    EXPECT_EQ(l.Pkid, r.lastLineId());
    EXPECT_EQ(l.xmbm, "YL01");
    EXPECT_EQ(l.xmmc, "可乐");
    EXPECT_EQ(l.jp, "KL");
    EXPECT_EQ(l.xsdw, "瓶");
    EXPECT_EQ(l.lbbm, "YL");
    EXPECT_EQ(l.lbmc, "饮料");
    EXPECT_EQ(l.Bfbh, "808");
    EXPECT_EQ(l.fwygh, "F01");
    EXPECT_EQ(l.jsgh, "J07");
    EXPECT_EQ(l.xfbz, "少冰");
    EXPECT_EQ(l.sjdh, "V123");
    EXPECT_TRUE(l.xfdz);
    EXPECT_FALSE(l.xfjb);
    EXPECT_EQ(l.Users, "001");
    EXPECT_EQ(l.xfsj, now) << "the server's time";
    EXPECT_EQ(Money::fromString(l.dzbl), Money::fromYuan(1));
    EXPECT_EQ(l.dzzt, "");
    EXPECT_EQ(l.JZdh, "");
    EXPECT_EQ(l.khbh, "0000000000");
    EXPECT_EQ(l.khxm, "普通宾客");
    EXPECT_EQ(l.jbbc, "*");
    EXPECT_EQ(l.zdsp, "*");
    EXPECT_FALSE(l.xmzs);
    EXPECT_FALSE(l.xfld);
    EXPECT_TRUE(l.Time_mode.isNull());
    // The count starts at 5 and one booking makes it 6, while YL02, which was not booked, stays at
    // 5.
    EXPECT_EQ(usage("YL01"), 6);  // the item lists put it higher
    EXPECT_EQ(usage("YL02"), 5);
}

TEST_P(BookingItemTest, PriceTimesQuantityRoundedToCents)
{
    struct Case { std::optional<QString> price; QString quantity; qint64 priceCents; qint64 amountCents; };
    // Amounts are worked out exactly and rounded once at the end: 3.00 x 0.333 = 0.999 becomes
    // 1.00. A price of 0 counts as given and does not fall back to the sale price, and a negative
    // quantity yields a negative amount.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("2"), 600, 1200},          // the item's sale price
        {QStringLiteral("12.5"), QStringLiteral("3"), 1250, 3750},
        {QStringLiteral("3.33"), QStringLiteral("1.5"), 333, 500},  // 4.995 rounds up
        {QStringLiteral("3.00"), QStringLiteral("0.333"), 300, 100},
        {QStringLiteral("0"), QStringLiteral("4"), 0, 0},
        {QStringLiteral("6.00"), QStringLiteral("-1"), 600, -600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price.value_or(QStringLiteral("-")).toStdString() + " x " + c.quantity.toStdString());
        // Clears the lines of the previous case, so the first line found on G2 belongs to this
        // one.
        fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
        ItemBooking b = cola();
        if (c.price) b.price = Money::fromString(*c.price);
        b.quantity = Quantity::fromString(c.quantity);
        ASSERT_TRUE(BookItem(*fdm, desk, b).ok);
        // value(0) gives a default line if none was booked, so the checks fail instead of reading
        // past the list.
        const ConsumptionLine l = linesOn(QStringLiteral("G2")).value(0);
        EXPECT_EQ(l.xsdj, Money::fromCents(c.priceCents));
        EXPECT_EQ(l.dqdj, Money::fromCents(c.priceCents));
        EXPECT_EQ(l.xssl, Quantity::fromString(c.quantity));
        EXPECT_EQ(l.xfje, Money::fromCents(c.amountCents));
    }
}

TEST_P(BookingItemTest, TheLineCarriesTheMainTagOfTheGroup)
{
    // The take-out window's pseudo tag is never looked up, even where a tag row of that name exists.
    fdm->Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskzsp) VALUES (?, ?)"),
             {TakeoutTag.toString(), QStringLiteral("G1")});
    // A free tag would be refused, so A01 has to be in use before it can take the line.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 1 WHERE Deskcode = 'A01'"));  // issued alone
    struct Case { QString tag; QString main; };
    // A member takes its leader's code and the leader its own. Z99 has no row at all and is booked
    // under its own code, unlike a known tag that is free.
    for (const Case& c : {Case{QStringLiteral("G2"), QStringLiteral("G1")}, Case{QStringLiteral("G1"), QStringLiteral("G1")},
                          Case{QStringLiteral("A01"), QStringLiteral("A01")},
                          Case{TakeoutTag.toString(), TakeoutTag.toString()},
                          Case{QStringLiteral("Z99"), QStringLiteral("Z99")}}) {
        SCOPED_TRACE(c.tag.toStdString());
        ASSERT_TRUE(BookItem(*fdm, desk, cola(c.tag)).ok);
        const QList<ConsumptionLine> lines = linesOn(c.tag);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].xfhb, c.main);
    }
}

TEST_P(BookingItemTest, StockGoesDownOnlyWhenKeptAndOnlyWithTheBooking)
{
    fdm->Run(QStringLiteral("INSERT INTO kcmx (kcxmbm, kcxmsl) VALUES ('YL01', ?)"), {Quantity::fromInt(10).toVariant()});
    ItemBooking two = cola();
    two.quantity = Quantity::fromInt(2);

    // The plain context does not keep stock, so the 10 stays untouched although the booking
    // succeeds.
    ASSERT_TRUE(BookItem(*fdm, desk, two).ok);
    EXPECT_EQ(stock(), Quantity::fromInt(10));

    // Works on a copy, so desk itself goes on without stock keeping. The same booking now takes 2
    // from 10.
    BookingContext keeping = desk;
    keeping.StockKeeping = true;
    ASSERT_TRUE(BookItem(*fdm, keeping, two).ok);
    EXPECT_EQ(stock(), Quantity::fromInt(8));

    // A booking whose line cannot go in leaves stock, usage and numbering as they were.
    const QString lastKept = seriesCode();
    // The two bookings above used 0000 and 0001, so the next one draws 0002 and runs into the
    // blocked number.
    blockLineId(today() + "0002");
    // Counted after the block is in place, so that whatever the block adds is not mistaken for a
    // line of the booking.
    const int lines = lineCount();
    const BookingResult failed = BookItem(*fdm, keeping, two);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, "加单失败！");
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_TRUE(failed.lineIds.isEmpty());
    EXPECT_EQ(stock(), Quantity::fromInt(8));
    // Usage counts bookings, not pieces: 5 plus the two that succeeded is 7, although each was for
    // two bottles.
    EXPECT_EQ(usage("YL01"), 7);
    EXPECT_EQ(seriesCode(), lastKept);
    EXPECT_EQ(lineCount(), lines);

    // An item without a stock row is booked all the same.
    ItemBooking juice = cola();
    juice.item = QStringLiteral("YL02");
    // Takes the blocking row away. The failed booking gave its number back, so the next one draws
    // 0002 again.
    fdm->Run(QStringLiteral("DELETE FROM TLbxf WHERE fth = 'X99'"));
    EXPECT_TRUE(BookItem(*fdm, keeping, juice).ok);
}

TEST_P(BookingItemTest, AnItemNotInTheCatalogueIsRefused)
{
    ItemBooking b = cola();
    b.item = QStringLiteral("GONE");
    const BookingResult r = BookItem(*fdm, desk, b);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "该项目不存在！");
    EXPECT_EQ(lineCount(), 0);
    // All zeros is how the series reads while no number has been drawn.
    EXPECT_EQ(seriesCode(), "0000000000");
}

TEST_P(BookingItemTest, AFreeTagTakesNoLine)
{
    const int used = usage("YL01");
    for (const char* tag : {"A01", "F01"}) {
        SCOPED_TRACE(tag);
        const BookingResult r = BookItem(*fdm, desk, cola(QString::fromLatin1(tag)));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "该手牌未在使用中，不能加单！");
        // An empty error marks a refusal by rule; a booking that breaks off in the database
        // carries error text as well.
        EXPECT_TRUE(r.error.isEmpty());
    }
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(usage("YL01"), used);
    EXPECT_EQ(seriesCode(), "0000000000");
}

// Only a tag in use or held takes a booking; a locked (lost) tag does not.
TEST_P(BookingItemTest, OnlyATagInUseOrHeldTakesALine)
{
    struct Case { int status; bool booked; };
    for (const Case& c : {Case{2, false}, Case{3, false}, Case{4, true}, Case{1, true}}) {
        SCOPED_TRACE(c.status);
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = ? WHERE Deskcode = 'G2'"), {c.status});
        const BookingResult r = BookItem(*fdm, desk, cola(QStringLiteral("G2")));
        EXPECT_EQ(r.ok, c.booked);
        // Lines pile up on G2 because nothing clears them between cases: none after states 2 and
        // 3, one after 4, two after 1. Changing the order of the cases changes these numbers.
        EXPECT_EQ(linesOn(QStringLiteral("G2")).size(), c.status == 4 ? 1 : c.status == 1 ? 2 : 0);
        if (!c.booked) {
            EXPECT_EQ(r.message, "该手牌未在使用中，不能加单！");
        }
    }
}

TEST_P(BookingItemTest, TwoStationsBookingAtOnceDrawConsecutiveNumbers)
{
    QString first;
    BookingResult second;
    const TxResult tx1 = SecondWaitsForTheFirst(*fdm, exeDir(), [&] {
        const BookingResult r = BookItem(*fdm, desk, cola());
        // A failed ASSERT leaves only this lambda, so first would stay empty and the check on it
        // below would fail too.
        ASSERT_TRUE(r.ok);
        first = r.lastLineId();
    }, [&](TFdm& other) {
        // Another user books the same item on another tag, so the two share the item and the
        // number series but not the tag.
        second = BookItem(other, {QStringLiteral("002"), QStringLiteral("01"), false}, cola(QStringLiteral("G1")));
    });
    ASSERT_TRUE(tx1.ok) << tx1.error.toStdString();
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    EXPECT_EQ(first, today() + "0000");
    EXPECT_EQ(second.lastLineId(), today() + "0001");
    // The series ends on the second booking's number, so none was given twice and none was
    // skipped.
    EXPECT_EQ(seriesCode(), today() + "0001");
}

}  // namespace
