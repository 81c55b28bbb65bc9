/*
 * Checks how bookings are saved, edited, ended and searched, and how the rooms follow them. Saving
 * turns a free room's BF_Status from 0 to 6, while an occupied or dirty room is linked to the
 * booking but keeps its own state. Ending a booking gives a room back once no other booking holds
 * it. The tests therefore compare three things: the result returned, the row in BFYD and the state
 * of the rooms.
 */
#include "../RoomFixture.h"
#include "rooms/RoomBookings.h"
#include <QSqlQuery>

namespace {

class RoomBookingTest : public RoomTest {
protected:
    // Builds an input that passes the checks, so a test changes just the field it is about. The
    // arrival lies two hours (7200 seconds) ahead by the server's clock, because a time already
    // past is refused.
    BookingInput booking(const QStringList& rooms, const char* mobile = "13900000000") const
    {
        BookingInput in;
        in.mobile = QString::fromUtf8(mobile);
        in.name = QStringLiteral("王先生");
        in.method = QStringLiteral("电话预订");
        in.arrival = fdm->ServerNow().addSecs(7200);
        in.rooms = rooms;
        return in;
    }
    int status(const char* room) const { return roomRow(QString::fromLatin1(room)).value("BF_Status").toInt(); }
};
DB_TEST_SUITE(RoomBookingTest);

TEST_P(RoomBookingTest, SavingBooksTheFreeRoomsUnderARunningNumber)
{
    // The result lists the rooms in the order given, each between bars, while RoomsOfBooking()
    // below returns them sorted.
    const RoomBookingResult first = SaveBooking(*fdm, "001", booking({"101", "501", "301"}));
    ASSERT_TRUE(first.ok) << first.error.toStdString() << first.message.toStdString();
    EXPECT_EQ(first.id, today());
    EXPECT_EQ(first.rooms, "|101||501||301|");
    EXPECT_EQ(status("101"), 6);
    EXPECT_EQ(status("501"), 6);
    EXPECT_EQ(status("301"), 1);  // opened meanwhile: linked, not booked
    EXPECT_EQ(RoomsOfBooking(*fdm, first.id), (QStringList{"101", "301", "501"}));
    QSqlQuery row = fdm->Run("SELECT YDStatus, YDUser, Ydjp, YDld FROM BFYD WHERE YDid = ?", {first.id});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toInt(), 0);
    EXPECT_EQ(row.value(1).toString(), "001");
    // The initials are derived on saving: 王先生 is stored with WXS, which the keyword search can
    // then find.
    EXPECT_EQ(row.value(2).toString(), "WXS");
    EXPECT_EQ(row.value(3).toInt(), 0);

    // The number runs on from the highest one, whatever its day.
    fdm->Run("DELETE FROM BFYD");
    // Now the only booking, so the next number is 240101 + 1 = 240102 and not one made from
    // today's date.
    fdm->Run("INSERT INTO BFYD (YDid, YDStatus) VALUES ('240101', 2)");
    const RoomBookingResult second = SaveBooking(*fdm, "001", booking({"205"}));
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.id, "240102");
    EXPECT_EQ(status("205"), 5);  // dirty, not free

    struct Case { const char* name; BookingInput in; const char* message; };
    BookingInput noName = booking({"101"});
    // A single blank counts as no name, just as the blank mobile below counts as no mobile.
    noName.name = QStringLiteral(" ");
    BookingInput past = booking({"101"});
    past.arrival = fdm->ServerNow().addSecs(-60);
    const Case refusals[] = {
        {"no mobile", booking({"101"}, " "), "预订手机不能为空！"},
        {"no name", noName, "预订人不能为空！"},
        {"arrival passed", past, "预抵时间无效！"},
        {"no room", booking({}), "请选择预订的房间！"},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        const RoomBookingResult result = SaveBooking(*fdm, "001", c.in);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
    }
    // The two rows are 240101 and 240102, so none of the refused inputs left anything behind.
    EXPECT_EQ(count("BFYD"), 2);
}

TEST_P(RoomBookingTest, EditCancelArrivalAndDeleteReturnTheRoomsNoOtherBookingHolds)
{
    const QString a = SaveBooking(*fdm, "001", booking({"101", "501"})).id;
    // Room 501 is already booked by the first booking and is accepted again, which gives it two
    // holders for the steps below.
    const QString b = SaveBooking(*fdm, "001", booking({"501"}, "13811111111")).id;
    ASSERT_FALSE(b.isEmpty());
    // An edit lists its own rooms among the free ones and frees the one it drops.
    QStringList listed;
    for (const auto& [room, type] : BookableRooms(*fdm, a)) listed << room;
    // The booking's own two rooms come first. The other free rooms after them are not compared.
    EXPECT_EQ(listed.mid(0, 2), (QStringList{"101", "501"}));
    BookingInput edit = booking({"501"});
    // Setting the id makes this an edit of the booking, which keeps its number.
    edit.id = a;
    const RoomBookingResult edited = SaveBooking(*fdm, "001", edit);
    ASSERT_TRUE(edited.ok);
    EXPECT_EQ(edited.id, a);
    // The result names the dropped room as well as the kept one, so 101 is reported although the
    // booking no longer holds it.
    EXPECT_EQ(edited.rooms, "|101||501|");
    EXPECT_EQ(status("101"), 0);
    EXPECT_EQ(RoomsOfBooking(*fdm, a), (QStringList{"501"}));

    // 501 is held by both: the first to go leaves it booked, the second frees it.
    const RoomBookingResult cancelled = ApplyBookingAction(*fdm, "001", a, BookingAction::Cancel);
    ASSERT_TRUE(cancelled.ok);
    EXPECT_EQ(status("501"), 6);
    EXPECT_EQ(fdm->Scalar("SELECT YDStatus FROM BFYD WHERE YDid = ?", {a}).toInt(), 1);
    const RoomBookingResult arrived = ApplyBookingAction(*fdm, "001", b, BookingAction::Arrive);
    ASSERT_TRUE(arrived.ok);
    EXPECT_EQ(arrived.rooms, "|501|");
    EXPECT_EQ(status("501"), 0);
    // The log text is put together from the operator 001 and the mobile of the booking.
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM xtrz WHERE xtrz_nr = ? AND xtrz_lb = 'XGSC'",
                          {QStringLiteral("001预订抵达13811111111的预订信息！")})
                  .toInt(),
              1);

    // With YDld at 1 a booking cannot be deleted, even after it was cancelled. The other one,
    // still at 0, can.
    fdm->Run("UPDATE BFYD SET YDld = 1 WHERE YDid = ?", {a});
    const RoomBookingResult locked = ApplyBookingAction(*fdm, "001", a, BookingAction::Delete);
    EXPECT_FALSE(locked.ok);
    EXPECT_EQ(locked.message, "该单不允许删除！");
    ASSERT_TRUE(ApplyBookingAction(*fdm, "001", b, BookingAction::Delete).ok);
    EXPECT_EQ(count("BFYD"), 1);
    // Deleting a booking also removes its links to the rooms.
    EXPECT_TRUE(RoomsOfBooking(*fdm, b).isEmpty());
}

TEST_P(RoomBookingTest, KeywordMatchesAnyTextColumnAsABoundValue)
{
    BookingInput in = booking({"101"});
    in.remark = QStringLiteral("要无烟房");
    ASSERT_TRUE(SaveBooking(*fdm, "001", in).ok);
    // Each keyword hits a different column: the remark, the mobile, the initials and the name.
    for (const char* keyword : {"无烟", "139000", "WX", "王"}) {
        SCOPED_TRACE(keyword);
        // The statement takes one leading value and then the same pattern five times, so the list
        // must hold six values in that order.
        SqlParams params{0};
        for (int i = 0; i < 5; ++i) params << QStringLiteral("%") + QString::fromUtf8(keyword) + QStringLiteral("%");
        QSqlQuery q = fdm->Run(BookingListSql(QString::fromUtf8(keyword)), params);
        EXPECT_TRUE(q.next());
    }
    SqlParams quote{0};
    // Pasted into the statement, the quote would end the pattern after the first percent sign and
    // match any text. Bound as a value it is searched for literally and finds nothing.
    for (int i = 0; i < 5; ++i) quote << QStringLiteral("%' OR '1'='1%");
    EXPECT_FALSE(fdm->Run(BookingListSql(QStringLiteral("x")), quote).next());
}

}  // namespace
