/*
 * Drives a RoomBoard over rooms stored in a test database and checks what it shows and which
 * signals it sends. The rooms are written first, BuildRoomBoard then loads them into panels, and
 * later changes in the database reach the board only through a refresh or a rebuild. Clicks and
 * key presses are simulated on the real widgets, with signal spies and prepared dialog answers
 * catching the outcome.
 */
#include "BoardTestData.h"
#include "boards/BoardEntry.h"
#include "boards/BoardPanel.h"
#include "boards/RoomBoard.h"
#include "boards/StatusColours.h"
#include "support/DbFixture.h"
#include "support/ModalHelper.h"
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// Gives the tests four rooms in area 01 and one in area 02, with the board set to area 01. The
// board is not built here, so a test can still change or add rooms before it calls BuildRoomBoard.
class BoardRoomTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp only leaves that function, so without this
        // check the inserts below would still run.
        if (IsSkipped() || HasFatalFailure()) return;
        AddRoomType(*fdm, "T1", "豪华间");
        AddRoomType(*fdm, "T2", "标准间");
        AddRoom(*fdm, "801", 0, "T1", QString(), "01", 1);
        AddRoom(*fdm, "802", 1, "T2", "A05", "01", 2);
        AddRoom(*fdm, "803", 4, "T1", QString(), "01", 3);
        AddRoom(*fdm, "804", 1, "T1", "A06", "01", 4);
        AddRoom(*fdm, "901", 0, "T1", QString(), "02", 5);  // another area
        fdm->Run(QStringLiteral("insert into TBFXf(BFid,BFbm,Bfsph) values(?,?,?)"),
                 {QStringLiteral("2601010001"), QStringLiteral("802"), QStringLiteral("A05 ")});
        board = std::make_unique<RoomBoard>(*fdm);
        board->SetAreaCode(QStringLiteral("01"));
    }
    // RoomCodes, RoomStatuses and the panels share one index. A code that is not on the board
    // gives -1, so PanelOf is only for rooms currently shown.
    int IndexOf(const QString& code) const { return int(board->RoomCodes.indexOf(code)); }
    BoardPanel* PanelOf(const QString& code) const { return board->Panel(IndexOf(code)); }
    // Writes to the database only and leaves the board as it was. Leaving out the tag also wipes
    // the one stored: 804 loses A06 this way.
    void SetRoomState(const QString& code, int state, const QString& tag = QString())
    {
        fdm->Run(QStringLiteral("update BFH set BF_Status=?,bf_mc=? where BF_bm=?"), {state, tag, code});
    }

    std::unique_ptr<RoomBoard> board;
};
DB_TEST_SUITE(BoardRoomTest);

TEST_P(BoardRoomTest, ShowsTheAreaRoomsWithStatesAndCounts)
{
    // -1 loads the rooms without a state filter. 901 stays out because it belongs to area 02.
    ASSERT_TRUE(board->BuildRoomBoard(-1));
    EXPECT_EQ(board->RoomCodes, QStringList({"801", "802", "803", "804"}));
    EXPECT_EQ(board->RoomStatuses, QVector<int>({0, 1, 4, 1}));
    EXPECT_EQ(PanelOf("801")->Caption(), QStringLiteral("801\r豪华间"));
    EXPECT_EQ(PanelOf("802")->Caption(), QStringLiteral("802 A05\r标准间"));
    EXPECT_EQ(PanelOf("801")->Colour(), StatusColours.Free);
    EXPECT_EQ(PanelOf("802")->Colour(), StatusColours.InUse);
    EXPECT_EQ(PanelOf("803")->Colour(), StatusColours.Repair);
    EXPECT_EQ(PanelOf("803")->toolTip(), QStringLiteral("备注803"));

    // One free, two in use and one under repair add up to the four of the first button.
    EXPECT_EQ(board->Butsyfj->text(), QStringLiteral("所有(4)"));
    EXPECT_EQ(board->Butkxfj->text(), QStringLiteral("空闲(1)"));
    EXPECT_EQ(board->Butzyfj->text(), QStringLiteral("占用(2)"));
    EXPECT_EQ(board->Butwxfj->text(), QStringLiteral("维修(1)"));
    EXPECT_EQ(board->Butydfj->text(), QStringLiteral("预订(0)"));

    // A filter shows its state only; the counts stay over every room of the area.
    board->Butzyfj->click();
    EXPECT_EQ(board->RoomCodes, QStringList({"802", "804"}));
    EXPECT_EQ(board->Butsyfj->text(), QStringLiteral("所有(4)"));
    // The new filter replaces the one before instead of narrowing it. No room is booked, so no
    // panel is left.
    board->Butydfj->click();
    EXPECT_EQ(board->PanelCount(), 0);
    board->Butsyfj->click();
    EXPECT_EQ(board->PanelCount(), 4);
}

TEST_P(BoardRoomTest, RefreshReReadsTheNamedRoomsAndTheCounts)
{
    ASSERT_TRUE(board->BuildRoomBoard(-1));
    SetRoomState("801", 1, "A07");
    SetRoomState("804", 5);
    SetRoomState("803", 9);

    // Codes are matched whole between the bars, so 80 does not reach 801 or 804. The panels keep
    // their old states although the database has changed.
    ASSERT_TRUE(board->RefreshRooms(QStringLiteral("|80|")));
    EXPECT_EQ(board->RoomStatuses, QVector<int>({0, 1, 4, 1}));
    EXPECT_EQ(board->Butzffj->text(), QStringLiteral("脏房(1)"));  // counts are re-read all the same

    // The order of the names does not matter; the statuses stay in board order, 801 to 804.
    ASSERT_TRUE(board->RefreshRooms(QStringLiteral("|801||804|803|")));
    EXPECT_EQ(board->RoomStatuses, QVector<int>({1, 1, 0, 5}));
    // The comparison is exact: two spaces stand before the tag here, where the built caption of
    // 802 has one.
    EXPECT_EQ(PanelOf("801")->Caption(), QStringLiteral("801  A07\r豪华间"));
    EXPECT_EQ(PanelOf("804")->Caption(), QStringLiteral("804\r豪华间"));
    EXPECT_EQ(PanelOf("804")->Colour(), StatusColours.Dirty);
    EXPECT_EQ(PanelOf("803")->Colour(), StatusColours.Free);  // an unknown state reads as free
    // Still two, but other rooms: 801 came in while 804 left for dirty.
    EXPECT_EQ(board->Butzyfj->text(), QStringLiteral("占用(2)"));
    EXPECT_EQ(board->Butwxfj->text(), QStringLiteral("维修(0)"));

    board->MarkBusyElsewhere(QStringLiteral("|801|"));
    EXPECT_EQ(PanelOf("801")->Colour(), StatusColours.BusyElsewhere);
    // The stored status changes along with the colour, so the two keep saying the same.
    EXPECT_EQ(board->RoomStatuses[IndexOf("801")], RoomState::BusyElsewhere);
}

TEST_P(BoardRoomTest, DoubleClickAsksForWhatTheRoomStateCallsFor)
{
    // These changes come before the build, so the board loads them without a refresh.
    SetRoomState("804", 6);
    AddRoom(*fdm, "805", 5, "T2", QString(), "01", 6);
    AddRoom(*fdm, "806", 7, "T2", QString(), "01", 7);
    ASSERT_TRUE(board->BuildRoomBoard(-1));
    board->show();
    // A spy records only what is sent after it is attached, so both are set up before the first
    // click.
    QSignalSpy order(board.get(), &RoomBoard::RoomOrderRequested);
    QSignalSpy opening(board.get(), &RoomBoard::RoomOpeningRequested);

    QTest::mouseDClick(PanelOf("802"), Qt::LeftButton);
    ASSERT_EQ(order.count(), 1);
    // An order request carries the room and its tag, while an opening request below carries the
    // room and its type name.
    EXPECT_EQ(order.at(0), QVariantList({QStringLiteral("802"), QStringLiteral("A05")}));
    EXPECT_EQ(board->SelectedRoomCode(), QStringLiteral("802"));

    // Booked and special rooms send neither signal, so the sum stays at the one order from 802.
    for (const char* quiet : {"804", "806"}) QTest::mouseDClick(PanelOf(QString::fromLatin1(quiet)), Qt::LeftButton);
    EXPECT_EQ(order.count() + opening.count(), 1);

    QString seen;
    // The answer is prepared before the click, because a modal dialog holds up the call that
    // opened it until it is closed.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    QTest::mouseDClick(PanelOf("803"), Qt::LeftButton);
    EXPECT_EQ(seen, QStringLiteral("该手牌号正在被维修！"));
    EXPECT_EQ(order.count() + opening.count(), 1);

    QTest::mouseDClick(PanelOf("805"), Qt::LeftButton);  // dirty
    QTest::mouseDClick(PanelOf("801"), Qt::LeftButton);  // free
    ASSERT_EQ(opening.count(), 2);
    EXPECT_EQ(opening.at(0), QVariantList({QStringLiteral("805"), QStringLiteral("标准间")}));
    EXPECT_EQ(opening.at(1), QVariantList({QStringLiteral("801"), QStringLiteral("豪华间")}));
    EXPECT_TRUE(board->RoomActionGate(QStringLiteral("801")));
}

TEST_P(BoardRoomTest, EnterOnATypedRoomNumber)
{
    ASSERT_TRUE(board->BuildRoomBoard(-1));
    board->show();
    QSignalSpy opening(board.get(), &RoomBoard::RoomOpeningRequested);
    // The spaces around the number are ignored, and the field is emptied once the room is
    // accepted.
    board->RzEdit2->setText(QStringLiteral(" 801 "));
    QTest::keyClick(board->RzEdit2, Qt::Key_Return);
    ASSERT_EQ(opening.count(), 1);
    EXPECT_EQ(opening.at(0).at(0).toString(), QStringLiteral("801"));
    EXPECT_TRUE(board->RzEdit2->text().isEmpty());

    board->RzEdit2->setText(QStringLiteral("901"));  // another area's room
    // No dialog answer is prepared for this Enter: a room outside the area is passed over without
    // a message. The next Enter, with nothing typed in between, does bring one.
    QTest::keyClick(board->RzEdit2, Qt::Key_Return);
    EXPECT_EQ(opening.count(), 1);

    QString seen;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    QTest::keyClick(board->RzEdit2, Qt::Key_Return);
    EXPECT_EQ(seen, QStringLiteral("请输入正确的房号！"));

    board->RzEdit2->setFocus();
    // Typed characters other than digits are dropped, so "8-0.1" leaves 801. Typing adds to what
    // the field holds, so it has to be empty at this point.
    QTest::keyClicks(board->RzEdit2, QStringLiteral("8-0.1"));
    EXPECT_EQ(board->RzEdit2->text(), QStringLiteral("801"));
}
}  // namespace
