/*
 * Drives the main window's tag and room boards after a login: panels, filter buttons, double
 * clicks, keys, messages between stations and the desk's devices. A test prepares the database and
 * creates the window with LogIn, or changes the rows afterwards to play another station whose
 * change this board has not seen yet. It then compares what the panels show with what the database
 * holds. Windows and tips are modal, so AnswerModals gets the answers before the action that opens
 * them, and PendingModalActions() being 0 afterwards shows that they were used.
 */
#include "../boards/BoardTestData.h"
#include "support/FakeDevices.h"
#include "MainWindowFixture.h"
#include "boards/BoardPanel.h"
#include "boards/RoomBoard.h"
#include "boards/StatusColours.h"
#include "boards/TagBoard.h"
#include "booking/ItemBooking.h"
#include "commands/CommandGate.h"
#include "main/TFmain.h"
#include "support/ModalHelper.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace {

// The main window of a station of area "01" over the booking catalogue (tags A01, A02, F01,
// B01 free, G1 + G2 in use), after the login of Admin.
class MainWindowBoardTest : public MainWindowFixture {
protected:
    // The room is added before a test calls LogIn, so the window finds it when it builds the room
    // page.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        AddRoomType(*fdm, QStringLiteral("T1"), QStringLiteral("豪华间"));
        AddRoom(*fdm, QStringLiteral("801"), 0);
    }

    // Sets how a double click on a free tag behaves: with sy_fpqr 1 the tag is issued at once,
    // with 0 the issue dialog opens first. sy_fp is 1 in both cases.
    void IssueWithoutConfirm(bool on)
    {
        fdm->Run(QStringLiteral("UPDATE Syd SET sy_fp = 1, sy_fpqr = ? WHERE Sydbm = '0000'"), {on ? 1 : 0});
    }

    // Calls the show handler directly, which builds the tag board without putting the window on
    // the screen. Tests that need real keyboard focus call show() as well.
    std::unique_ptr<TFmain> LogIn(StationEndpoints endpoints = LoneStation())
    {
        auto main = AdminWindow(endpoints);
        main->FormShow();
        return main;
    }

    // A panel has the same number as its tag has in TagCodes. The panel is looked up at each use
    // and not kept, as the board may have been rebuilt. A tag that is not on the board gives index
    // -1, so ask only for tags it shows.
    static BoardPanel* PanelOf(TFmain& main, const QString& tag)
    {
        return main.HandTagBoard->Panel(int(main.HandTagBoard->TagCodes.indexOf(tag)));
    }

    // Reads the state from the database and not from the board, so a test can tell a booked change
    // from a merely painted one.
    int StatusOf(const QString& tag) const { return tagRow(tag).value(QStringLiteral("Deskstatus")).toInt(); }
};
DB_TEST_SUITE(MainWindowBoardTest);

// The colour a button's face is given by its style.
QColor FaceColour(QPushButton* button)
{
    // A widget that was never shown has not had its style applied yet, and its palette would still
    // hold the default colour.
    button->ensurePolished();
    return button->palette().color(QPalette::Button);
}

TEST_P(MainWindowBoardTest, LoginShowsThePanelsOfTheStationsArea)
{
    auto main = LogIn();
    EXPECT_EQ(main->HandTagBoard->AreaCode(), QStringLiteral("01"));
    EXPECT_EQ(main->HandTagBoard->TagCodes, QStringList({"A01", "A02", "F01", "B01", "G1", "G2"}));
    EXPECT_EQ(main->HandTagBoard->PanelCount(), 6);
    EXPECT_EQ(PanelOf(*main, QStringLiteral("G1"))->Colour(), StatusColours.InUse);
    // The tab captions carry the number of tags in brackets, 6 here as there are six panels.
    EXPECT_EQ(main->tabc->tabText(0), QStringLiteral("所有手牌F5(6)"));
    EXPECT_EQ(main->tabc->tabText(1), QStringLiteral("男宾手牌(4)"));
    // The two guests are the tags in use, G1 and G2.
    EXPECT_TRUE(main->labkf->text().startsWith(QStringLiteral("在店共:2位")));

    // The room page is built when it is shown, for the same area.
    EXPECT_EQ(main->GuestRoomBoard->PanelCount(), 0);
    main->RzPageControl1->setCurrentWidget(main->TabSheet2);
    EXPECT_EQ(main->GuestRoomBoard->RoomCodes, QStringList{QStringLiteral("801")});
    EXPECT_EQ(main->Butkxfj->text(), QStringLiteral("空闲(1)"));
}

// The menu only stores the chosen area. The tag board takes it over when it is built again, and
// the room page, not yet shown here, is built for it at once.
TEST_P(MainWindowBoardTest, AreaChosenInTheMenuCountsFromTheNextRebuild)
{
    fdm->Run(QStringLiteral("INSERT INTO Area (qybm, qymc) VALUES ('02', '二区')"));
    AddRoom(*fdm, QStringLiteral("902"), 0, QStringLiteral("T1"), QString(), QStringLiteral("02"));
    auto main = LogIn();
    // N12Click does not return until its dialog is closed, so the choice and the confirming click
    // are queued beforehand. The controls are found by their object names.
    AnswerModals({[](QWidget* modal) {
        modal->findChild<QComboBox*>(QStringLiteral("RzComboBox1"))->setCurrentText(QStringLiteral("二区"));
        modal->findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
    }});
    main->N12Click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(main->AreaCode, QStringLiteral("02"));
    main->BuildTagBoard(-1);
    EXPECT_EQ(main->HandTagBoard->TagCodes, QStringList{QStringLiteral("C01")});
    main->RzPageControl1->setCurrentWidget(main->TabSheet2);
    EXPECT_EQ(main->GuestRoomBoard->RoomCodes, QStringList{QStringLiteral("902")});
}

TEST_P(MainWindowBoardTest, FilterButtonsCarryTheirStatesColour)
{
    auto main = LogIn();
    // Tags and rooms share the colours for free and in use, so those two appear twice; the other
    // states have one button each here.
    const std::pair<QPushButton*, QColor> buttons[] = {
        {main->RzBitBtn24, StatusColours.Free},   {main->RzBitBtn19, StatusColours.InUse},
        {main->RzBitBtn16, StatusColours.Locked}, {main->Butkxfj, StatusColours.Free},
        {main->Butzyfj, StatusColours.InUse},     {main->Butwxfj, StatusColours.Repair},
        {main->Butzffj, StatusColours.Dirty},     {main->Butydfj, StatusColours.Booked},
        {main->Buttsfj, StatusColours.Special},
    };
    for (const auto& [button, colour] : buttons) EXPECT_EQ(FaceColour(button), colour) << button->objectName().toStdString();

    // They filter the board they stand on.
    main->RzBitBtn19->click();
    EXPECT_EQ(main->HandTagBoard->TagCodes, QStringList({"G1", "G2"}));
    // This button takes the filter off again: from the two tags in use back to the full six.
    main->RzBitBtn25->click();
    EXPECT_EQ(main->HandTagBoard->PanelCount(), 6);
}

// Follows one direct issue through its effects: the tag's row, the admission items booked on it,
// the panel, and the message to the other station.
TEST_P(MainWindowBoardTest, DirectIssueFromTheBoardBooksTheTagAndTellsTheOtherStations)
{
    IssueWithoutConfirm(true);
    const quint16 portA = FreeUdpPort();
    const quint16 portB = FreeUdpPort();
    // The other station needs no window here, a messenger is enough. It has to listen before the
    // issue, or the message would find nobody there.
    StationMessenger other(LoopbackStation(QStringLiteral("10.9.0.2"), portB, portA));
    ASSERT_TRUE(other.Listen());
    QSignalSpy told(&other, &StationMessenger::TagsChanged);
    auto main = LogIn(LoopbackStation(QStringLiteral("10.9.0.1"), portA, portB));

    QTest::mouseDClick(PanelOf(*main, QStringLiteral("A01")), Qt::LeftButton);

    EXPECT_EQ(StatusOf(QStringLiteral("A01")), 1);
    EXPECT_EQ(tagRow(QStringLiteral("A01")).value(QStringLiteral("Remark")).toString(), QStringLiteral("直接发牌"));
    const QList<ConsumptionLine> lines = linesOn(QStringLiteral("A01"));
    ASSERT_EQ(lines.size(), 3);  // the admission items of 男宾手牌 still in the catalogue
    EXPECT_EQ(lines[0].xmbm, QStringLiteral("MP01"));
    EXPECT_EQ(lines[0].Users, QStringLiteral("Admin"));
    EXPECT_EQ(main->CurrentRoom, QStringLiteral("*"));
    BoardPanel* panel = PanelOf(*main, QStringLiteral("A01"));
    EXPECT_EQ(panel->Colour(), StatusColours.InUse);
    // The caption is the tag and the name of its state, parted by a carriage return.
    EXPECT_EQ(panel->Caption(), QStringLiteral("A01\r占用"));
    // TagStatuses runs parallel to TagCodes, so entry 0 belongs to A01.
    EXPECT_EQ(main->HandTagBoard->TagStatuses[0], QStringLiteral("1"));
    // The spy records a message when the event loop delivers it, and wait() runs that loop for up
    // to three seconds.
    ASSERT_TRUE(told.wait(3000));
    // Codes travel with a bar on both sides, so one tag is "|A01|" and two codes read "|G2||801|".
    EXPECT_EQ(told.at(0).at(0).toString(), QStringLiteral("|A01|"));
}

TEST_P(MainWindowBoardTest, RefusedDirectIssueShowsWhyAndRefreshesThePanel)
{
    IssueWithoutConfirm(true);
    auto main = LogIn();
    // Another station issues A02 while this board still shows it free.
    std::unique_ptr<TFdm> second = openSecond();
    // Goes through a second connection and sends no message, so the board cannot know of the
    // change.
    second->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 1, Deskusing = '占用', sptip = '别处发的' WHERE Deskcode = 'A02'"));
    // The test stands on this stale colour: the double click has to be made on a panel that still
    // looks free for the issue to be tried and refused.
    ASSERT_EQ(PanelOf(*main, QStringLiteral("A02"))->Colour(), StatusColours.Free);

    QString seen;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    QTest::mouseDClick(PanelOf(*main, QStringLiteral("A02")), Qt::LeftButton);
    EXPECT_EQ(seen, QStringLiteral("手牌正在被使用！"));
    EXPECT_EQ(PendingModalActions(), 0);
    // The refusal must leave no admission items behind, since the tag belongs to the other
    // station's guest.
    EXPECT_TRUE(linesOn(QStringLiteral("A02")).isEmpty());
    // The refusal also reads the tag again: the panel changes from free to in use and takes over
    // the other station's remark as its hint.
    EXPECT_EQ(PanelOf(*main, QStringLiteral("A02"))->Colour(), StatusColours.InUse);
    EXPECT_EQ(PanelOf(*main, QStringLiteral("A02"))->Hint(), QStringLiteral("别处发的"));
}

// F7 opens the lock on the tag typed into the entry box, or on the tag chosen on the board when
// nothing is typed.
TEST_P(MainWindowBoardTest, TheLockOpensOnTheTypedTagOrTheChosenOne)
{
    auto main = LogIn();
    // G2 stays chosen through both rounds. With nothing typed F7 takes G2; with A01 typed the
    // entry wins over the choice.
    QTest::mouseClick(PanelOf(*main, QStringLiteral("G2")), Qt::LeftButton);
    ASSERT_EQ(main->HandTagBoard->SelectedTagCode(), QStringLiteral("G2"));
    for (const auto& [typed, openedOn] : {std::pair{"", "G2"}, std::pair{"A01", "A01"}}) {
        SCOPED_TRACE(typed);
        main->RzEdit1->setText(QString::fromLatin1(typed));
        QString shown;
        // Notes the tag the lock window shows and closes it. If the modal has no such field, shown
        // stays empty and the comparison below fails.
        AnswerModals({[&shown](QWidget* modal) {
            if (const auto* tag = modal->findChild<QLineEdit*>(QStringLiteral("RzEdit2"))) shown = tag->text();
            modal->close();
        }});
        QTest::keyClick(main->RzEdit1, Qt::Key_F7);
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_EQ(shown, QString::fromLatin1(openedOn));
    }
}

TEST_P(MainWindowBoardTest, WindowsStillToComeAreAnnouncedAfterTheirBookkeeping)
{
    // With the confirmation on, a double click on the free tag F01 opens the dialog instead of
    // issuing the tag at once.
    IssueWithoutConfirm(false);
    // Room 802 is occupied by tag G1, and the row in TBFXf below links the two as well. This is
    // how a double click on the room leads to an order window for G1.
    AddRoom(*fdm, QStringLiteral("802"), 1, QStringLiteral("T1"), QStringLiteral("G1"), QStringLiteral("01"), 1);
    fdm->Run(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, Bfsph) VALUES ('2601010001', '802', 'G1')"));
    auto main = LogIn();
    main->RzPageControl1->setCurrentWidget(main->TabSheet2);

    struct Case {
        const char* name;
        std::function<void()> ask;
        QString openedOn, currentRoom;  // the tag the window that opened shows
        QString seen = NotOpenText.toString();  // the tip, or the name of the window that opened
    };
    // The rows run in this order on one window, and CurrentRoom carries over. The occupied room
    // sets it to 802; the free room 801 in the last row does not change it, so 802 is still
    // expected there. Room index 0 is 801 and index 1 is 802.
    const QList<Case> cases{
        {"free tag: issue dialog", [&] { QTest::mouseDClick(PanelOf(*main, QStringLiteral("F01")), Qt::LeftButton); },
         QStringLiteral("F01"), QStringLiteral("*"), QStringLiteral("Fspff")},
        {"tag in use: order window", [&] { QTest::mouseDClick(PanelOf(*main, QStringLiteral("G2")), Qt::LeftButton); },
         QStringLiteral("G2"), QStringLiteral("*"), QStringLiteral("TFzjxf")},
        {"occupied room: order window", [&] { main->GuestRoomBoard->RoomDoubleClick(1); }, QStringLiteral("G1"),
         QStringLiteral("802"), QStringLiteral("TFzjxf")},
        {"free room: room opening", [&] { main->GuestRoomBoard->RoomDoubleClick(0); }, QString(),
         QStringLiteral("802"), QStringLiteral("Fkfdj")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString seen, openedOn;
        // Handles either outcome: a tip is recognised by its SpeedButton1 and gives its text,
        // while a window gives its object name and the tag it shows, and is then closed.
        AnswerModals({[&seen, &openedOn](QWidget* modal) {
            if (modal->findChild<QWidget*>(QStringLiteral("SpeedButton1")))
                return ClickButton(QStringLiteral("SpeedButton1"), &seen)(modal);
            seen = modal->objectName();
            // The windows name their tag label differently, so both names are tried. A window with
            // neither leaves openedOn empty, which is what the room opening row expects.
            for (const char* tagLabel : {"labsph", "labsp"})
                if (const auto* label = modal->findChild<QLabel*>(QString::fromLatin1(tagLabel))) openedOn = label->text().trimmed();
            modal->close();
        }});
        c.ask();
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_EQ(openedOn, c.openedOn);
        EXPECT_EQ(main->CurrentRoom, c.currentRoom);
    }
    EXPECT_EQ(StatusOf(QStringLiteral("F01")), 0);  // nothing is issued when the dialog is left
}

// F6 in the order window opens the checkout over it; once the checkout closed, left by Esc or
// settled by the cashier's keys (F1, the cash, "="), the order window closes too and the keyboard is
// back in the main window, without a click: F2 and a typed tag number land in its tag box.
TEST_P(MainWindowBoardTest, AfterTheCheckoutFromTheOrderWindowTheKeysGoBackToTheMainWindow)
{
    // Puts something on G2 that can be settled; its price is the 6.00 expected at the end.
    ItemBooking cola;
    cola.tag = QStringLiteral("G2");
    cola.item = QStringLiteral("YL01");
    cola.quantity = Quantity::fromString(QStringLiteral("1"));
    ASSERT_TRUE(BookItem(*fdm, desk, cola).ok);
    // The focus moves inside the checkout after F1, so the widget that has it is asked for again
    // before each later step, as a cashier's keys would go there.
    const auto settleByKeys = [](QWidget* checkout) {
        QTest::keyClick(checkout, Qt::Key_F1);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Equal);
    };
    const auto leave = [](QWidget* checkout) { QTest::keyClick(checkout, Qt::Key_Escape); };
    // Leaving comes first because settling frees G2, and a double click on a free tag would no
    // longer open the order window. The last field is the number of bills in Jzzd after the round.
    const struct Case {
        const char* name;
        std::function<void(QWidget*)> inCheckout;
        int bills;
    } cases[] = {{"left by Esc", leave, 0}, {"settled", settleByKeys, 1}};

    auto main = LogIn();
    main->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main->activateWindow();
        // Keyboard focus belongs to the active window, so the window must really be shown and
        // active before the keys are tested.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        QString order, checkout;
        // The two answers are nested. F6 in the first opens the checkout, which the second answers
        // while the first is still inside keyClick. The first does not close the order window,
        // because the test expects it to close by itself.
        AnswerModals({[&order](QWidget* modal) {
                          order = modal->objectName();
                          QTest::keyClick(modal, Qt::Key_F6);
                      },
                      [&checkout, &c](QWidget* modal) {
                          checkout = modal->objectName();
                          c.inCheckout(modal);
                      }});
        QTest::mouseDClick(PanelOf(*main, QStringLiteral("G2")), Qt::LeftButton);
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_EQ(order, "TFzjxf");
        EXPECT_EQ(checkout, "Fsfjz");
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Jzzd")).toInt(), c.bills);
        // The main window has to become active by itself here; calling activateWindow() would hide
        // the very thing being tested.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        QWidget* keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->window(), main.get());
        main->RzEdit1->clear();
        QTest::keyClick(keys, Qt::Key_F2);
        // Typed into whatever has the focus and not straight into RzEdit1, so the test fails if F2
        // does not lead to the tag box.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A01"));
        EXPECT_EQ(main->RzEdit1->text(), "A01");
        main->RzEdit1->clear();
    }
    // The settled bill: G2's cola, paid 10.00 in cash with 4.00 back.
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT xfje FROM Jzzd"))), Money::fromString(QStringLiteral("6.00")));
    // The payment row holds what the till keeps, 10.00 less 4.00 change, and not the cash handed
    // over.
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT fkje FROM Fkmx WHERE fkmc = ?"), {QStringLiteral("现金")})),
              Money::fromString(QStringLiteral("6.00")));
    EXPECT_EQ(StatusOf(QStringLiteral("G2")), 0);
}

TEST_P(MainWindowBoardTest, TagsChangedElsewhereRefreshesExactlyThoseTags)
{
    const quint16 portA = FreeUdpPort();
    const quint16 portB = FreeUdpPort();
    StationMessenger other(LoopbackStation(QStringLiteral("10.9.0.2"), portB, portA));
    auto main = LogIn(LoopbackStation(QStringLiteral("10.9.0.1"), portA, portB));
    // Both tags change in the database but the message names A01 only. A02 keeps its old colour,
    // which shows that just the named tag is read again.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 1 WHERE Deskcode IN ('A01', 'A02')"));
    // The room is not named in the message either, yet it is expected to change, since the room
    // board is rebuilt as a whole.
    fdm->Run(QStringLiteral("UPDATE BFH SET BF_Status = 5 WHERE BF_bm = '801'"));

    QSignalSpy heard(&main->Messenger(), &StationMessenger::TagsChanged);
    ASSERT_TRUE(other.SendTagsChanged(QStringLiteral("|A01|")));
    ASSERT_TRUE(heard.wait(3000));
    EXPECT_EQ(PanelOf(*main, QStringLiteral("A01"))->Colour(), StatusColours.InUse);
    EXPECT_EQ(PanelOf(*main, QStringLiteral("A02"))->Colour(), StatusColours.Free);
    EXPECT_EQ(main->HandTagBoard->TagStatuses.mid(0, 2), QStringList({"1", "0"}));
    // The room board is rebuilt for all states.
    ASSERT_EQ(main->GuestRoomBoard->PanelCount(), 1);
    // The room page was not opened in this test, so its panel comes from the message alone.
    EXPECT_EQ(main->GuestRoomBoard->Panel(0)->Colour(), StatusColours.Dirty);

    QSignalSpy busy(&main->Messenger(), &StationMessenger::TagsInCheckout);
    // One list carries tags and rooms together: G2 is marked on the tag board and 801 on the room
    // board, while G1, which is not named, stays in use.
    ASSERT_TRUE(other.SendTagsInCheckout(QStringLiteral("|G2||801|")));
    ASSERT_TRUE(busy.wait(3000));
    EXPECT_EQ(PanelOf(*main, QStringLiteral("G2"))->Colour(), StatusColours.BusyElsewhere);
    EXPECT_EQ(PanelOf(*main, QStringLiteral("G1"))->Colour(), StatusColours.InUse);
    EXPECT_EQ(main->GuestRoomBoard->RoomStatuses[0], RoomState::BusyElsewhere);
}

// The back office restored the site: the station reads both boards again whole.
TEST_P(MainWindowBoardTest, ARestoredSiteIsReadAgainOnBothBoards)
{
    const quint16 portA = FreeUdpPort();
    const quint16 portB = FreeUdpPort();
    StationMessenger backOffice(LoopbackStation(QStringLiteral("10.9.0.2"), portB, portA));
    auto main = LogIn(LoopbackStation(QStringLiteral("10.9.0.1"), portA, portB));
    auto restore = openSecond();
    // Changes tags in both directions, A02 to in use and G1 and G2 to free, so a board that read
    // just some of its tags again would show a wrong colour.
    restore->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 1 WHERE Deskcode = 'A02'"));
    restore->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 0 WHERE Deskcode IN ('G1', 'G2')"));
    restore->Run(QStringLiteral("UPDATE BFH SET BF_Status = 5 WHERE BF_bm = '801'"));

    QSignalSpy heard(&main->Messenger(), &StationMessenger::SiteRestored);
    // Unlike the tag messages this one carries no codes, so the station has nothing to pick by and
    // reads the boards whole.
    ASSERT_TRUE(backOffice.SendSiteRestored());
    ASSERT_TRUE(heard.wait(3000));
    EXPECT_EQ(PanelOf(*main, QStringLiteral("A01"))->Colour(), StatusColours.Free);
    EXPECT_EQ(PanelOf(*main, QStringLiteral("A02"))->Colour(), StatusColours.InUse);
    EXPECT_EQ(PanelOf(*main, QStringLiteral("G1"))->Colour(), StatusColours.Free);
    EXPECT_EQ(PanelOf(*main, QStringLiteral("G2"))->Colour(), StatusColours.Free);
    ASSERT_EQ(main->GuestRoomBoard->PanelCount(), 1);
    EXPECT_EQ(main->GuestRoomBoard->Panel(0)->Colour(), StatusColours.Dirty);
}

TEST_P(MainWindowBoardTest, CashDrawerOpensOnlyOnTheStationsPrinter)
{
    auto main = LogIn();
    // Keeps the jobs instead of printing them. The test shares it with the window and can look at
    // what was sent.
    auto port = std::make_shared<CapturingPort>();
    main->SetRawPrinterPort(port);

    fdm->Run(QStringLiteral("UPDATE Syd SET sy_dyjmc = 'Office laser' WHERE Sydbm = '0000'"));
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    // The printer's name is read from the station's row at each call, so the updates between the
    // calls count without a new login.
    main->OpenCashDrawer();
    EXPECT_EQ(seen, QStringLiteral("不能启动打印机！"));
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_TRUE(port->jobs.isEmpty());

    // The blanks around the stored name are dropped before it is used: " POS-80 " reaches the port
    // as "POS-80".
    fdm->Run(QStringLiteral("UPDATE Syd SET sy_dyjmc = ' POS-80 ' WHERE Sydbm = '0000'"));
    main->OpenCashDrawer();
    ASSERT_EQ(port->jobs.size(), 1);
    EXPECT_EQ(port->jobs[0].printer, QStringLiteral("POS-80"));
    EXPECT_EQ(port->jobs[0].bytes, DrawerKick);

    // No name: the station prints through the dialog, and the default printer's drawer opens.
    fdm->Run(QStringLiteral("UPDATE Syd SET sy_dyjmc = '' WHERE Sydbm = '0000'"));
    port->defaultPrinter = QStringLiteral("POS-80");
    main->OpenCashDrawer();
    ASSERT_EQ(port->jobs.size(), 2);
    EXPECT_EQ(port->jobs[1].printer, QStringLiteral("POS-80"));

    // A station without its row opens nothing and says nothing.
    main->StationCode = QStringLiteral("7777");
    // No answer is queued, as no tip may come. The count stays at the 2 jobs from before.
    main->OpenCashDrawer();
    EXPECT_EQ(port->jobs.size(), 2);
}

TEST_P(MainWindowBoardTest, MemberCardAndWristbandGoThroughTheStationsDevices)
{
    auto main = LogIn();
    EXPECT_EQ(main->ReadMemberCard(), QStringLiteral("6"));  // no ICLX: no reader
    fdm->Ini().writeString(QStringLiteral("ICLX"), QStringLiteral("1"), QStringLiteral("ICLX"));
    fdm->Ini().writeString(QStringLiteral("ICSIM"), QStringLiteral("uid=04A1B2C3"), QStringLiteral("ICSIM"));
    // Writes the settings out, so that the next read finds them in the file.
    fdm->Ini().flush();
    // The result is a leading 1 followed by the card's uid: uid=04A1B2C3 gives "104A1B2C3".
    EXPECT_EQ(main->ReadMemberCard(), QStringLiteral("104A1B2C3"));
    EXPECT_EQ(main->ReadMemberCard(7), QStringLiteral("6"));  // the kind given, not the setting

    auto band = std::make_shared<FakeWristband>();
    main->SetWristbandLibrary(band);
    // Gives the card on the reader to G1, a tag in use. Clearing it now would take the card from a
    // guest who is still in the house, so it has to be refused.
    fdm->Run(QStringLiteral("UPDATE Sph SET DeskCard = '0A0B0C0D' WHERE Deskcode = 'G1'"));
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    EXPECT_FALSE(main->ClearWristbandCard());
    EXPECT_EQ(seen, QStringLiteral("该手牌正在使用,不能销卡！"));
    // The card's id is kept even when the clearing is refused.
    EXPECT_EQ(main->LastWristbandId, QStringLiteral("0A0B0C0D"));
    EXPECT_TRUE(band->cleared.isEmpty());

    // The same card now belongs to the free tag A01. It is also taken from G1, because that tag is
    // still in use and would still match the card.
    fdm->Run(QStringLiteral("UPDATE Sph SET DeskCard = '0A0B0C0D' WHERE Deskcode = 'A01'"));
    fdm->Run(QStringLiteral("UPDATE Sph SET DeskCard = NULL WHERE Deskcode = 'G1'"));
    EXPECT_TRUE(main->ClearWristbandCard());
    EXPECT_EQ(band->cleared.size(), 1);
}

}  // namespace
