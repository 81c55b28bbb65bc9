/*
 * Drives the main window against a real test database: each test arranges rows with SQL, shows the
 * window for a given operator, and triggers a timer slot, key or button. The modal windows that
 * follow block the calling code, so their answers are queued with AnswerModals before the trigger.
 * A queued action records what it saw, and the test then compares those texts and names, the
 * database rows and the board. PendingModalActions tells afterwards whether the expected number of
 * modals really appeared. The slip module and the program-end recorder live from SetUp to
 * TearDown.
 */
#include "MainWindowFixture.h"
#include "app/ProgramEnd.h"
#include "boards/BoardPanel.h"
#include "boards/TagBoard.h"
#include "commands/CommandGate.h"
#include "commands/EmptyGroupRelease.h"
#include "commands/WarningPanel.h"
#include "data/Fdm.h"
#include "handover/TFczyjb.h"
#include "main/TFmain.h"
#include "slips/PdmRep.h"
#include "support/Eventually.h"
#include "support/ModalHelper.h"
#include "support/SiteBuilder.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Answers a tip with its button, or closes the checkout window; seen gets the tip's text or
// the checkout window's name.
ModalAction TipOrCheckout(QString* seen)
{
    // The action writes through the pointer when the modal appears, so the string must still exist
    // then. Callers keep it as a local of the test.
    return [seen](QWidget* modal) {
        if (modal->objectName() == u"Fsfjz") {
            *seen = modal->objectName();
            modal->close();
            return;
        }
        // ClickButton only builds an action; the second pair of parentheses runs it at once on
        // this modal.
        ClickButton(QStringLiteral("SpeedButton1"), seen)(modal);
    };
}

// The main window of a station of area "01" over the booking catalogue (free tags A01, A02,
// F01, B01; the group G1 + G2 in use without lines), after the login of Admin, with the
// program's slip module.
class MainWindowCommandsTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A return inside the base SetUp does not end this one, so a skip or fatal failure has to
        // be checked before fdm is used.
        if (IsSkipped() || HasFatalFailure()) return;
        slips = std::make_unique<TFDMRep>(*fdm, [] { return SlipSession{}; });
        // The global is a plain pointer to the object that slips owns. It has to be set before a
        // test prints or opens anything that uses it.
        FDMRep = slips.get();
        ends.emplace();
    }
    void TearDown() override
    {
        // The recorder goes first and the global pointer is cleared before the base tears down its
        // part, so nothing reaches the slip module through FDMRep during that time.
        ends.reset();
        FDMRep = nullptr;
        MainWindowFixture::TearDown();
    }

    std::unique_ptr<TFmain> LogIn()
    {
        auto main = AdminWindow();
        main->show();  // FormShow
        return main;
    }

    // Ages a heartbeat relative to the server's clock, so a difference between the clocks of
    // client and server does not matter. It is an UPDATE: the row for the code must exist already,
    // otherwise nothing changes and no error is raised.
    void Heartbeat(const QString& code, int ageSeconds, int watched)
    {
        fdm->Run(QStringLiteral("UPDATE Time_HooK SET HOOK_Time = ?, HOOK_JK = ? WHERE HOOK_code = ?"),
                 {fdm->ServerNow().addSecs(-ageSeconds), watched, code});
    }

    QString Status(const QString& tag) const { return tagRow(tag).value(QStringLiteral("Deskstatus")).toString(); }
    // The tag that leads the group this tag belongs to; a tag that stands alone names itself. The
    // value may carry padding, so compare it trimmed.
    QString MainTagOf(const QString& tag) const { return tagRow(tag).value(QStringLiteral("Deskzsp")).toString(); }

    std::unique_ptr<TFDMRep> slips;
    // Optional, so that recording starts in SetUp and ends in TearDown instead of spanning the
    // fixture object's whole life.
    std::optional<ProgramEndRecorder> ends;
};
DB_TEST_SUITE(MainWindowCommandsTest);

// The panel needs both conditions, a stale beat and a watched one. The three steps are 10 seconds
// old and watched (shown), fresh and watched (hidden), 10 seconds old and not watched (still
// hidden).
TEST_P(MainWindowCommandsTest, HeartbeatTickShowsAndHidesTheWarningPanel)
{
    auto main = LogIn();
    ASSERT_TRUE(main->Timer1->isActive());
    Heartbeat(QStringLiteral("JFZYJK"), 10, 1);
    // The running timer finds the stale beat by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->pantip->isVisible(); }, EventuallyMs));
    EXPECT_EQ(main->labtip->text(), QStringLiteral("警告：计费监控被异常退出！"));
    EXPECT_EQ(main->pantip->pos(), main->pantip->StoredPosition());
    EXPECT_EQ(main->findChildren<QLabel*>(QStringLiteral("labtip")).size(), 1);  // one panel, not two

    Heartbeat(QStringLiteral("JFZYJK"), 0, 1);
    // From here the slot is called directly, so the result can be checked at once without waiting
    // for the timer.
    main->Timer1Timer();
    EXPECT_FALSE(main->pantip->isVisible());

    Heartbeat(QStringLiteral("JFZYJK"), 10, 0);  // switched off
    main->Timer1Timer();
    EXPECT_FALSE(main->pantip->isVisible());
}

// A full board on the till's screen: the warning, where the operator has put it nowhere, covers
// no tag and stays inside the window.
TEST_P(MainWindowCommandsTest, TheHeartbeatWarningCoversNoTag)
{
    SiteBuilder site(*fdm);
    // Width 2 with a zero as filler gives the codes T00 to T59. They are inserted before the
    // window exists, so the board is built with them.
    for (int i = 0; i < 60; ++i) site.FreeTag(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')));
    auto main = AdminWindow();
    main->setGeometry(main->screen()->availableGeometry());
    main->show();
    // Geometry is only dependable once the window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    Heartbeat(QStringLiteral("JFZYJK"), 10, 1);
    main->Timer1Timer();
    ASSERT_TRUE(main->pantip->isVisible());
    const QRect warning = main->pantip->geometry();
    EXPECT_TRUE(main->rect().contains(warning));
    TagBoard* board = main->HandTagBoard;
    // Guards the loop below, which would pass without checking anything on an empty board.
    ASSERT_GE(board->PanelCount(), 60);
    for (int i = 0; i < board->PanelCount(); ++i) {
        const QWidget* panel = board->Panel(i);
        // A panel's own position is relative to its parent, so it is mapped into the main window's
        // coordinates before it is compared with the warning.
        const QRect tag(panel->mapTo(main.get(), QPoint(0, 0)), panel->size());
        EXPECT_FALSE(warning.intersects(tag)) << board->TagCodes[i].toStdString();
    }
}

TEST_P(MainWindowCommandsTest, HeartbeatReadErrorIsToldOnceAndTheTimerGoesOn)
{
    auto main = LogIn();
    // Dropping the table after the login makes the heartbeat query fail while the rest of the
    // window is already loaded.
    fdm->Run(QStringLiteral("DROP TABLE Time_HooK"));
    QString seen;
    // Two answers are queued although one tip is expected. The spare one is the detector: a second
    // tip would use it up, and the count of 1 below would become 0.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen), ClickButton(QStringLiteral("SpeedButton1"))},
                 1000);
    main->Timer1Timer();
    EXPECT_FALSE(seen.isEmpty());
    // The next ticks fail the same way and say nothing.
    main->Timer1Timer();
    main->Timer1Timer();
    // Lets the event loop run, so a tip that is only posted by the ticks has time to appear before
    // the count.
    QTest::qWait(50);
    EXPECT_EQ(PendingModalActions(), 1);
    EXPECT_TRUE(main->Timer1->isActive());
    EXPECT_FALSE(main->pantip->isVisible());
}

// The request is a value in the ini store. One tick must both reload the board and clear the
// value, otherwise each later tick would find the same request again.
TEST_P(MainWindowCommandsTest, BoardRefreshRequestIsTakenByTheHeartbeatTick)
{
    auto main = LogIn();
    ASSERT_EQ(main->HandTagBoard->TagStatuses.value(main->HandTagBoard->FindTag(QStringLiteral("A01"))), "0");
    // Changes the database only; the board keeps showing 0 until something refreshes it.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 2 WHERE Deskcode = 'A01'"));
    fdm->Ini().writeString(QStringLiteral("DCJSP"), QStringLiteral("1"), QStringLiteral("DCJSP"));
    fdm->Ini().flush();
    main->Timer1Timer();
    EXPECT_EQ(main->HandTagBoard->TagStatuses.value(main->HandTagBoard->FindTag(QStringLiteral("A01"))), "2");
    fdm->Ini().flush();
    EXPECT_TRUE(fdm->Ini().readString(QStringLiteral("DCJSP"), QString(), QStringLiteral("DCJSP")).isEmpty());
}

// Runs the reminder tick twice, first with nothing due and then with one due room. Only the second
// may raise the tray and start Timer3, while Timer2 keeps running to look for further reminders.
TEST_P(MainWindowCommandsTest, DueReminderRaisesTheTray)
{
    fdm->Run(QStringLiteral("UPDATE Syd SET Sy_BF_CS = 1 WHERE Sydbm = '0000'"));
    auto main = LogIn();
    main->Timer2Timer();
    EXPECT_FALSE(main->Tray().IsRaised());
    EXPECT_FALSE(main->Timer3->isActive());

    // The room's time lies 5 minutes ahead, so the reminder comes before it is reached. The room
    // is in area 99 while the station is set to 01, and it still raises the tray.
    fdm->Run(QStringLiteral("INSERT INTO BFH (BF_bm, BF_Status, BF_ylzt, Bf_yl, BF_wake, BF_syd) VALUES "
                            "('901', 1, 1, ?, 10, '99')"),
             {fdm->ServerNow().addSecs(5 * 60)});
    main->Timer2Timer();
    EXPECT_TRUE(main->Tray().IsRaised());
    EXPECT_TRUE(main->Timer2->isActive());
    EXPECT_TRUE(main->Timer3->isActive());
    // A single step of the blinking timer is enough to see the tray image change to index 1.
    main->Timer3Timer();
    EXPECT_EQ(main->Tray().ImageIndex(), 1);
}

TEST_P(MainWindowCommandsTest, KeysDriveTheWindow)
{
    auto main = LogIn();
    QWidget* focus = main->RzEdit1;
    // Keys are sent to the same edit throughout, even while the other page is shown, because the
    // window is expected to handle them wherever they arrive.
    auto press = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(focus, Qt::Key(key), mods);
    };

    // F4 switches the pages, F2 goes to the page's entry.
    press(Qt::Key_F4);
    EXPECT_EQ(main->RzPageControl1->currentWidget(), main->TabSheet2);
    // hasFocus is true only inside the active window, so the window must be active before F2 can
    // be checked.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    press(Qt::Key_F2);
    EXPECT_TRUE(main->RzEdit2->hasFocus());
    press(Qt::Key_F4);
    EXPECT_EQ(main->RzPageControl1->currentWidget(), main->TabSheet1);

    // F5 walks the kind tabs and wraps from the last to the first.
    main->tabc->setCurrentIndex(main->tabc->count() - 1);
    press(Qt::Key_F5);
    EXPECT_EQ(main->tabc->currentIndex(), 0);
    press(Qt::Key_F5);
    EXPECT_EQ(main->tabc->currentIndex(), 1);
    // Back to the first kind, so the commands below start from a known tab.
    main->tabc->setCurrentIndex(0);

    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        QString typed;
        QString tip;  // the tip the command shows
    };
    // Despite the field's name, tip holds the object name of the window that opens. The first case
    // types g2 in lower case, and the check after the loop expects the selection G2.
    const QList<Case> cases{
        {"numeric * on a typed tag: checkout", Qt::Key_Asterisk, Qt::KeypadModifier, QStringLiteral("g2"),
         QStringLiteral("Fsfjz")},
        {"F6: return", Qt::Key_F6, Qt::NoModifier, QString(), QStringLiteral("Ftsp")},
        {"/: swap", Qt::Key_Slash, Qt::NoModifier, QString(), QStringLiteral("Fghsp")},
        {"F11: members", Qt::Key_F11, Qt::NoModifier, QString(), QStringLiteral("TFhygl")},
        {"F9: problem bills", Qt::Key_F9, Qt::NoModifier, QString(), QStringLiteral("Fwtd")},
        {"F8: consumption query", Qt::Key_F8, Qt::NoModifier, QString(), QStringLiteral("Fqtxfcx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main->RzEdit1->setText(c.typed);
        QString seen;
        // A tip is answered; a window that opens is noted by its name and closed.
        AnswerModals({[&seen](QWidget* modal) {
            // Only a tip has SpeedButton1 here, so the button tells a tip from a command's window.
            // A tip's text would then land in seen and fail the comparison with the window name.
            if (modal->findChild<QWidget*>(QStringLiteral("SpeedButton1")))
                return ClickButton(QStringLiteral("SpeedButton1"), &seen)(modal);
            seen = modal->objectName();
            modal->close();
        }});
        press(c.key, c.mods);
        // Zero proves that the key opened something; an ignored key would leave the action queued.
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_EQ(seen, c.tip);
    }
    // Set by the first case and still there after the others, so none of those windows changed the
    // selection.
    EXPECT_EQ(main->SelectedMainTag, QStringLiteral("G2"));
    EXPECT_TRUE(main->RzEdit1->text().isEmpty());

    // A key whose button is disabled is left to the control: F6 without the right does nothing.
    main->Button(QStringLiteral("RzBitBtn6"))->setEnabled(false);
    press(Qt::Key_F6);

    // Esc asks the exit question; No keeps the window.
    QString question;
    AnswerModals({ClickButton(QStringLiteral("No"), &question)});
    press(Qt::Key_Escape);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(question, QStringLiteral("真的要退出系统吗？"));
    EXPECT_TRUE(main->isVisible());
}

TEST_P(MainWindowCommandsTest, CheckoutOfAnEmptyGroupFreesIt)
{
    auto main = LogIn();
    TagBoard& board = *main->HandTagBoard;
    board.SelectTag(board.FindTag(QStringLiteral("G2")));

    // No keeps the group; the shoe-slip question follows.
    QStringList asked;
    // Builds an answer that presses the given button and appends the modal's text, so asked shows
    // both the questions and their order. SpeedButton1 is yes and SpeedButton2 is no.
    auto note = [&](const char* button) {
        return [&asked, button](QWidget* modal) {
            QString text;
            ClickButton(QLatin1String(button), &text)(modal);
            asked << text;
        };
    };
    AnswerModals({note("SpeedButton2"), note("SpeedButton2")});
    main->RzBitBtn3->click();
    EXPECT_EQ(asked, (QStringList{FreeEmptyGroupQuestion.toString(), ShoeSlipQuestion.toString()}));
    EXPECT_EQ(Status(QStringLiteral("G2")), "1");

    asked.clear();
    // Yes to freeing, no to the shoe slips. The scratch table checked below is filled even though
    // the slips are declined.
    AnswerModals({note("SpeedButton1"), note("SpeedButton2")});
    main->RzBitBtn3->click();
    EXPECT_EQ(asked.size(), 2);
    for (const char* tag : {"G1", "G2"}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(Status(QLatin1String(tag)), "0");
        // Freeing also dissolves the group: G1 and G2 each become their own main tag again.
        EXPECT_EQ(MainTagOf(QLatin1String(tag)).trimmed(), QLatin1String(tag));
        EXPECT_EQ(board.TagStatuses.value(board.FindTag(QLatin1String(tag))), "0");  // the board was refreshed
    }
    // The freed tags stand in the operator's scratch table for the shoe slips.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM %1").arg(main->ScratchTableName)).toInt(), 2);

    // A group with lines goes to the checkout window instead; nothing is asked.
    board.SelectTag(board.FindTag(QStringLiteral("A01")));
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 1 WHERE Deskcode = 'A01'"));
    fdm->Run(QStringLiteral("INSERT INTO TLbxf (Pkid, fth, xfhb, xmbm) VALUES ('L1', 'A01', 'A01', 'YL01')"));
    QString seen;
    AnswerModals({TipOrCheckout(&seen)});
    main->RzBitBtn3->click();
    EXPECT_EQ(seen, QStringLiteral("Fsfjz"));
    EXPECT_EQ(main->SelectedMainTag, QStringLiteral("A01"));

    // So does a group without lines whose tag holds the room of an open stay: it is never freed.
    board.SelectTag(board.FindTag(QStringLiteral("G2")));
    // The group was freed above, so it is put back in use under G1 before the open stay is
    // attached to G2.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 1, Deskzsp = 'G1' WHERE Deskcode IN ('G1', 'G2')"));
    fdm->Run(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, Bfsph) VALUES ('S1', '101', 'G2')"));
    // The previous step left the same window name in seen; without clearing it the check would
    // pass even if no window opened.
    seen.clear();
    AnswerModals({TipOrCheckout(&seen)});
    main->RzBitBtn3->click();
    EXPECT_EQ(seen, QStringLiteral("Fsfjz"));
    EXPECT_EQ(main->SelectedMainTag, QStringLiteral("G2"));
    EXPECT_EQ(Status(QStringLiteral("G2")), "1");

    // And one holding a deposit not handed back: the deposit is settled, never dropped.
    fdm->Run(QStringLiteral("DELETE FROM TBFXf"));
    fdm->Run(QStringLiteral("INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_je, Yfk_Zdh) VALUES ('D1', 'G2', 500, '*')"));
    seen.clear();
    AnswerModals({TipOrCheckout(&seen), ClickButton(QStringLiteral("SpeedButton2"))});  // no shoe slips, if asked
    main->RzBitBtn3->click();
    EXPECT_EQ(seen, QStringLiteral("Fsfjz"));
    EXPECT_EQ(Status(QStringLiteral("G2")), "1");

    // Without a selected tag the operator is told to choose one.
    main->BuildTagBoard(-1);
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    main->RzBitBtn3->click();
    EXPECT_EQ(seen, ChooseCheckoutTagText);
}

TEST_P(MainWindowCommandsTest, HandoverOpensOnlyWhereBothFlagsAllow)
{
    struct Case {
        const char* name;
        int stationAllows;
        QStringList rights;
        bool opens;
    };
    const QList<Case> cases{
        {"station and right", 1, {QStringLiteral("czy_jb")}, true},
        {"right only", 0, {QStringLiteral("czy_jb")}, false},
        {"station only", 1, {QStringLiteral("sfjz")}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QStringLiteral("30%1").arg(++n);
        // Each case has its own operator, 301 to 303, so rights do not carry over from one case to
        // the next. Only the first case opens the window, which is why the action expects the code
        // 301 in it.
        AddOperator(*fdm, code, QString(), c.rights);
        fdm->Run(QStringLiteral("UPDATE Syd SET sy_jb = ? WHERE Sydbm = '0000'"), {c.stationAllows});
        auto main = std::make_unique<TFmain>(*fdm, LoneStation());
        ASSERT_TRUE(main->LoadOperatorRights(code));
        main->OperatorCode = code;
        main->show();
        EXPECT_EQ(main->RzBitBtn10->isEnabled(), c.opens);

        QString opened;
        AnswerModals({[&opened](QWidget* modal) {
                         opened = QString::fromLatin1(modal->metaObject()->className());
                         if (auto* w = qobject_cast<TFczyjb*>(modal)) {
                             EXPECT_EQ(w->Jbyglab->text().trimmed(), QStringLiteral("301"));
                         }
                         modal->close();
                     }},
                     c.opens ? 5000 : 300);
        QTest::keyClick(main->RzEdit1, Qt::Key_Delete);  // 交班管理, not the drawer
        // A direct call goes around the disabled button, so the handler must check the flags
        // itself.
        if (!c.opens) main->RzBitBtn10Click();           // nor when called directly
        if (c.opens) {
            EXPECT_EQ(opened, QStringLiteral("TFczyjb"));
            // Closing the window without a handover keeps the program.
            EXPECT_EQ(ends->requests, 0);
            // The window has to be gone before the next case, which would otherwise find an old
            // modal active.
            EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, EventuallyMs));
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
        main->hide();
    }
}


TEST_P(MainWindowCommandsTest, TheMemberMenusOpenTheirWindowsOnlyWithTheirRights)
{
    struct Case { const char* name; const char* menu; QStringList rights; const char* window; };
    const Case cases[] = {
        {"top-up with hy_cz", "MenuItem3", {QStringLiteral("hy_cz")}, "TFhycz"},
        {"top-up without", "MenuItem3", {QStringLiteral("sfjz")}, ""},
        {"issue with hy_fk", "MenuItem4", {QStringLiteral("hy_fk")}, "TFhyfk"},
        {"issue without", "MenuItem4", {QStringLiteral("hy_cz")}, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty window name marks a case that must stay shut, so its first character is the
        // terminating zero.
        const bool opens = *c.window != 0;
        const QString code = QStringLiteral("40%1").arg(++n);
        AddOperator(*fdm, code, QString(), c.rights);
        auto main = std::make_unique<TFmain>(*fdm, LoneStation());
        // The rights are loaded before show, so the menu items are already enabled or disabled
        // when the window appears.
        ASSERT_TRUE(main->LoadOperatorRights(code));
        main->OperatorCode = code;
        main->show();
        QAction* menu = main->MenuItem(QString::fromLatin1(c.menu));
        EXPECT_EQ(menu->isEnabled(), opens);
        QString opened;
        AnswerModals({[&opened](QWidget* modal) {
                         opened = QString::fromLatin1(modal->metaObject()->className());
                         modal->close();
                     }},
                     opens ? 5000 : 300);
        // Calling the slots instead of triggering the actions reaches the code even when the menu
        // item is disabled. The fourth case also shows that hy_cz, which opens the top-up, does
        // not open the issue.
        if (QLatin1String(c.menu) == QLatin1String("MenuItem3")) main->MenuItem3Click();
        else main->MenuItem4Click();
        EXPECT_EQ(opened, QString::fromLatin1(c.window));
        main->hide();
    }
}

TEST_P(MainWindowCommandsTest, TheMemberButtonOpensTheMemberWindow)
{
    AddOperator(*fdm, QStringLiteral("501"), QString(), QStringList{QStringLiteral("hy_hycx")});
    auto main = std::make_unique<TFmain>(*fdm, LoneStation());
    ASSERT_TRUE(main->LoadOperatorRights(QStringLiteral("501")));
    main->show();
    QString opened;
    AnswerModals({[&opened](QWidget* modal) {
        opened = QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    }});
    // Clicking a disabled button does nothing in Qt, so the opened window also proves that hy_hycx
    // enabled the button.
    main->Button(QStringLiteral("RzBitBtn15"))->click();
    EXPECT_EQ(opened, "TFhygl");
    main->hide();
}

TEST_P(MainWindowCommandsTest, ADatabaseErrorOnTheWayToAWindowIsShownAndTheWindowGoesOn)
{
    auto main = LogIn();

    // A settings window that cannot read its choices: told, and the cursor comes back.
    fdm->Run(QStringLiteral("DROP TABLE Area"));
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    EXPECT_NO_THROW(main->MenuItem(QStringLiteral("N12"))->trigger());
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_FALSE(seen.isEmpty());
    // A null override cursor means that no wait cursor was left behind by the error path.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The shoe slips of a group without lines need the server's clock; without it the
    // operator is told and nothing is printed.
    TagBoard& board = *main->HandTagBoard;
    board.SelectTag(board.FindTag(QStringLiteral("G2")));
    fdm->Run(QStringLiteral("DELETE FROM ver"));
    QString tip;
    // The answers follow the order of the modals: no to freeing the group, yes to the shoe slips,
    // then the error tip, whose text is kept.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton2")), ClickButton(QStringLiteral("SpeedButton1")),
                  ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    EXPECT_NO_THROW(main->RzBitBtn3->click());
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_TRUE(tip.contains(QStringLiteral("服务器时间")));
    // The group was not freed because the first answer was no; the later error must not change
    // that either.
    EXPECT_EQ(Status(QStringLiteral("G2")), "1");
}
}  // namespace
