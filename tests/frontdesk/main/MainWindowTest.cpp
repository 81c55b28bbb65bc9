/*
 * Opens the cashier's main window on a test database and checks what it shows, enables, asks and
 * sends. The fixture seeds hand tags and brings a window up in the order a login does, and a
 * recording subclass turns the board calls into a list of strings that tests compare whole.
 * Settings reach the window through the System.ini object of the shared fdm and through the
 * station row in Syd, so a test writes and flushes them before it opens the window that is to see
 * them. Tests that need the real boards build the plain window class instead of the recording one.
 */
#include "../LoginTestSupport.h"
#include "boards/RoomBoard.h"
#include "boards/TagBoard.h"
#include "commands/WarningPanel.h"
#include "devices/MemberCardReader.h"
#include "main/TFmain.h"
#include "support/DbFixture.h"
#include "support/ModalHelper.h"
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

namespace {

// A main window that notes the board calls it receives.
class RecordingMain : public TFmain {
public:
    using TFmain::TFmain;
    // One list for all four overrides, so a comparison checks the order of the calls as well as
    // their arguments. The overrides do not call the base class, so a window of this type leaves
    // its boards unfilled.
    QStringList calls;
    void BuildTagBoard(int status) override { calls << QStringLiteral("BuildTagBoard %1").arg(status); }
    void BuildRoomBoard(int status) override { calls << QStringLiteral("BuildRoomBoard %1").arg(status); }
    void RefreshTags(const QString& codes) override { calls << QStringLiteral("RefreshTags ") + codes; }
    void MarkBusyElsewhere(const QString& codes) override { calls << QStringLiteral("MarkBusyElsewhere ") + codes; }
};

class MainWindowTest : public DbTest {
protected:
    // The code is the first character of the kind, then the area, then a running number: 12 tags
    // of 男宾手牌 in area 0000 become 男00000 to 男000011. The number restarts at 0 on each call, so a
    // second call with the same kind and area would repeat codes.
    void AddTags(const QString& kind, int count, const QString& area = QStringLiteral("0000"))
    {
        for (int i = 0; i < count; ++i)
            fdm->Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskkind, DeskDepart) VALUES (?, ?, ?)"),
                     {kind.left(1) + area + QString::number(i), kind, area});
    }

    // The window as the login leaves it for the operator.
    std::unique_ptr<RecordingMain> ShowFor(const QString& code, StationEndpoints endpoints = LoneStation())
    {
        // The rights are loaded before FormShow, because the buttons are enabled from them there.
        // FormShow is called directly and the window itself is not shown, so checks on the result
        // read texts, flags and the visibility of menu actions rather than that of widgets.
        auto main = std::make_unique<RecordingMain>(*fdm, endpoints);
        EXPECT_TRUE(main->LoadOperatorRights(code));
        main->OperatorCode = code;
        main->FormShow();
        return main;
    }
};
DB_TEST_SUITE(MainWindowTest);

// Opens three windows one after another over changing settings: the default station, a station
// with its own row, and a station code that has no row. Each block closes its window before the
// settings change for the next.
TEST_P(MainWindowTest, StatusPanesStationAndArea)
{
    // A server given as a single dot is shown as 本机, and an empty database name leaves nothing
    // after its label.
    fdm->Ini().writeString(QStringLiteral("ServerIP"), QStringLiteral("."));
    fdm->Ini().writeString(QStringLiteral("Dbname"), QString());
    fdm->Ini().flush();
    {
        auto main = ShowFor(QStringLiteral("Admin"));
        EXPECT_EQ(main->RzStatusPane2->text(), QStringLiteral("当前操作员:Admin"));
        EXPECT_EQ(main->RzStatusPane1->text(), QStringLiteral("服务器:本机  数据库："));
        EXPECT_EQ(main->RzStatusPane4->text(), QStringLiteral("收银点:默认收银点"));
        EXPECT_EQ(main->StationCode, QStringLiteral("0000"));
        EXPECT_EQ(main->AreaCode, QStringLiteral("0000"));
        EXPECT_TRUE(main->StationFlags.sy_fp);
        EXPECT_FALSE(main->MenuItem(QStringLiteral("IC1"))->isVisible());
        EXPECT_EQ(main->VersionText, QStringLiteral(" V4.8"));
        EXPECT_EQ(main->windowTitle(), QStringLiteral("洗浴前台收银"));
        // Opening the window builds the tag board once and does not touch the room board.
        EXPECT_EQ(main->calls, QStringList{QStringLiteral("BuildTagBoard -1")});
        EXPECT_TRUE(main->Timer1->isActive());
    }

    // The name is stored with a blank on both sides and must come out trimmed as 二楼. sy_IC drives
    // both the reader flag and the IC1 menu, and sy_fpqr the issue without confirmation. sy_fp is
    // not given, so it must read as off although the default station has it on.
    fdm->Run(QStringLiteral("INSERT INTO Syd (Sydbm, sydmc, sy_IC, sy_fpqr) VALUES ('0002', ' 二楼 ', 1, 1)"));
    fdm->Ini().writeString(QStringLiteral("ServerIP"), QStringLiteral("db.local"));
    fdm->Ini().writeString(QStringLiteral("Dbname"), QStringLiteral("Qol"));
    // The station code and the area are set apart from each other. Station 0002 works here on area
    // 0009, so the area check would fail if the window took the area from the station code.
    fdm->Ini().writeString(QStringLiteral("sydbm"), QStringLiteral("0002"), QStringLiteral("sydbm"));
    fdm->Ini().writeString(QStringLiteral("syqx"), QStringLiteral("0009"), QStringLiteral("syqx"));
    fdm->Ini().flush();
    {
        auto main = ShowFor(QStringLiteral("Admin"));
        EXPECT_EQ(main->RzStatusPane1->text(), QStringLiteral("服务器:db.local  数据库：Qol"));
        EXPECT_EQ(main->RzStatusPane4->text(), QStringLiteral("收银点:二楼"));
        EXPECT_TRUE(main->StationHasIcReader);
        EXPECT_TRUE(main->IssueWithoutConfirm);
        EXPECT_FALSE(main->StationFlags.sy_fp);
        EXPECT_TRUE(main->MenuItem(QStringLiteral("IC1"))->isVisible());
        EXPECT_EQ(main->AreaCode, QStringLiteral("0009"));
    }

    // A station without its row runs with every flag off.
    fdm->Ini().writeString(QStringLiteral("sydbm"), QStringLiteral("7777"), QStringLiteral("sydbm"));
    fdm->Ini().flush();
    auto main = ShowFor(QStringLiteral("Admin"));
    EXPECT_EQ(main->RzStatusPane4->text(), QStringLiteral("收银点:"));
    EXPECT_FALSE(main->StationFlags.sy_fp);
    EXPECT_FALSE(main->StationFlags.sy_jb);
}

TEST_P(MainWindowTest, UnreadableStationRowStillOpensTheWindowWithFlagsOff)
{
    // Without the table the query itself fails, which is a different case from a query that finds
    // no row. The operator gets a box, and after it the window must still open with the same
    // values as for a missing row.
    fdm->Run(QStringLiteral("DROP TABLE Syd"));
    QString seen;
    // The answer has to be queued before ShowFor, since the box blocks inside it. No pending
    // action afterwards proves that the box came up, and the text it showed lands in seen.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    auto main = ShowFor(QStringLiteral("Admin"));
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_EQ(main->RzStatusPane4->text(), QStringLiteral("收银点:"));
    EXPECT_FALSE(main->StationFlags.sy_fp);
    EXPECT_FALSE(main->MenuItem(QStringLiteral("IC1"))->isVisible());
    EXPECT_TRUE(main->Timer1->isActive());
}

// Checks which tags a tab caption counts, and that the caption's number does not get into the kind
// a tab stands for.
TEST_P(MainWindowTest, TagTabsCountTheirKinds)
{
    AddTags(QStringLiteral("男宾手牌"), 12);
    AddTags(QStringLiteral("特殊手牌"), 2);
    AddTags(QStringLiteral("员工手牌"), 3);             // a kind without a tab
    AddTags(QStringLiteral("女宾手牌"), 4, QStringLiteral("0001"));  // another area
    auto main = ShowFor(QStringLiteral("Admin"));
    EXPECT_EQ(main->tabc->count(), 7);
    // 12 + 2 + 3 = 17: the three 员工手牌 count in the total although they have no tab of their own,
    // while the four tags of area 0001 are left out.
    EXPECT_EQ(main->tabc->tabText(0), QStringLiteral("所有手牌F5(17)"));
    EXPECT_EQ(main->tabc->tabText(1), QStringLiteral("男宾手牌(12)"));
    // A kind without tags in this area shows its bare name, with no number. The first tab differs:
    // it shows its count even when that is 0, as the empty table below proves.
    EXPECT_EQ(main->tabc->tabText(2), QStringLiteral("女宾手牌"));
    EXPECT_EQ(main->tabc->tabText(6), QStringLiteral("特殊手牌(2)"));
    main->tabc->setCurrentIndex(6);
    // The kind comes back without the count, although the caption of this tab reads 特殊手牌(2).
    EXPECT_EQ(main->CurrentTagKind(), QStringLiteral("特殊手牌"));

    fdm->Run(QStringLiteral("DELETE FROM Sph"));
    auto empty = ShowFor(QStringLiteral("Admin"));
    EXPECT_EQ(empty->tabc->tabText(0), QStringLiteral("所有手牌F5(0)"));
    EXPECT_EQ(empty->tabc->tabText(1), QStringLiteral("男宾手牌"));
}

// Opens the window once per operator profile and compares every gated button, both help items and
// the entry field with what the profile expects. A button missing from a profile's list must be
// disabled, so the lists check both directions.
TEST_P(MainWindowTest, ButtonsFollowTheOperatorsRights)
{
    struct Profile {
        const char* code;
        QStringList rights;
        // Written to sy_jb of the default station before the window opens. It is a second
        // condition beside the operator's own right.
        bool stationAllowsHandover;
        QStringList enabled;  // of the gated buttons
        QStringList menus;    // visible help items
        bool entryWritable;
    };
    // RzBitBtn13 is in this list but in no profile's enabled list, so it has to be disabled for
    // everyone, Admin included.
    const QStringList gated{QStringLiteral("RzBitBtn1"), QStringLiteral("RzBitBtn11"), QStringLiteral("RzBitBtn3"),
                            QStringLiteral("RzBitBtn4"), QStringLiteral("RzBitBtn2"),  QStringLiteral("RzBitBtn5"),
                            QStringLiteral("RzBitBtn6"), QStringLiteral("RzBitBtn8"),  QStringLiteral("RzBitBtn9"),
                            QStringLiteral("RzBitBtn10"), QStringLiteral("RzBitBtn13")};
    // Admin has no rights listed and still gets the buttons. The other two cover the handover from
    // both sides: 2001 holds czy_jb at a station that does not allow it, 2002 lacks the right at a
    // station that does, and RzBitBtn10 stays off for both.
    const QList<Profile> profiles{
        {"Admin", {}, true,
         {QStringLiteral("RzBitBtn1"), QStringLiteral("RzBitBtn11"), QStringLiteral("RzBitBtn3"),
          QStringLiteral("RzBitBtn4"), QStringLiteral("RzBitBtn2"), QStringLiteral("RzBitBtn5"),
          QStringLiteral("RzBitBtn6"), QStringLiteral("RzBitBtn8"), QStringLiteral("RzBitBtn9"),
          QStringLiteral("RzBitBtn10")},
         {QStringLiteral("N4"), QStringLiteral("N5")}, true},
        {"2001", {QStringLiteral("sfjz"), QStringLiteral("bdqxd"), QStringLiteral("czy_jb"), QStringLiteral("hy_cz")},
         false, {QStringLiteral("RzBitBtn3"), QStringLiteral("RzBitBtn9")}, {QStringLiteral("N5")}, false},
        {"2002", {QStringLiteral("zjxf"), QStringLiteral("xfcx"), QStringLiteral("hy_fk")}, true,
         {QStringLiteral("RzBitBtn1"), QStringLiteral("RzBitBtn11"), QStringLiteral("RzBitBtn8")},
         {QStringLiteral("N4")}, true},
    };
    for (const Profile& p : profiles) {
        const QString code = QString::fromUtf8(p.code);
        SCOPED_TRACE(p.code);
        // Admin already exists in the prepared database, so only the other operators are added,
        // each with just the rights of its profile.
        if (code != u"Admin") AddOperator(*fdm, code, QString(), p.rights);
        fdm->Run(QStringLiteral("UPDATE Syd SET sy_jb = ? WHERE Sydbm = '0000'"), {p.stationAllowsHandover ? 1 : 0});
        auto main = ShowFor(code);
        for (const QString& name : gated)
            EXPECT_EQ(main->Button(name)->isEnabled(), p.enabled.contains(name)) << name.toStdString();
        for (const char* menu : {"N4", "N5"})
            EXPECT_EQ(main->MenuItem(QLatin1String(menu))->isVisible(), p.menus.contains(QLatin1String(menu))) << menu;
        EXPECT_EQ(main->RzEdit1->isReadOnly(), !p.entryWritable);
    }
    // 交班管理 needs the right even where the station allows the handover.
    AddOperator(*fdm, QStringLiteral("2003"), QString(), QStringList{QStringLiteral("xgzd")});
    fdm->Run(QStringLiteral("UPDATE Syd SET sy_jb = 1"));
    EXPECT_FALSE(ShowFor(QStringLiteral("2003"))->RzBitBtn10->isEnabled());
}

// Buttons and menu items are looked up here by their name as a string, which the compiler cannot
// check. A control that is renamed or dropped shows up in this test with its name in the message.
// The plain window class is used so that the real boards are in place.
TEST_P(MainWindowTest, CarriesTheControlsOfBothBoards)
{
    auto main = std::make_unique<TFmain>(*fdm, LoneStation());
    for (const char* name : {"RzBitBtn7", "RzBitBtn12", "RzBitBtn14", "RzBitBtn15", "RzBitBtn16", "RzBitBtn17",
                             "RzBitBtn18", "RzBitBtn19", "RzBitBtn24", "RzBitBtn25", "RzBitBtn26", "RzBitBtn33",
                             "RzBitBtn43", "Butsyfj", "Buttsfj", "RzMenuButton2"})
        EXPECT_NE(main->Button(QLatin1String(name)), nullptr) << name;
    for (const char* name : {"N9", "N30", "N22", "N33", "N34", "N27", "N7", "N10", "N3", "N6", "N12", "N13", "IC1",
                             "N32", "N4", "N5", "MenuItem1", "MenuItem4", "N17", "N28"})
        EXPECT_NE(main->MenuItem(QLatin1String(name)), nullptr) << name;
    for (const char* name : {"ScrollBox1", "ScrollBox2", "RzEdit2", "DBGridEh1", "labkf", "pantip", "RzStatusPane5"})
        EXPECT_NE(main->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    // One set of board controls: the window's names lead to the boards' own.
    const std::pair<const char*, QWidget*> boardControls[] = {
        {"tabc", main->tabc},           {"RzEdit1", main->RzEdit1},         {"RzEdit2", main->RzEdit2},
        {"ScrollBox1", main->ScrollBox1}, {"ScrollBox2", main->ScrollBox2}, {"DBGridEh1", main->DBGridEh1},
        {"labkf", main->labkf},         {"RzBitBtn16", main->RzBitBtn16},   {"RzBitBtn25", main->RzBitBtn25},
        {"Butsyfj", main->Butsyfj},     {"Buttsfj", main->Buttsfj},         {"RzSizePanel1", main->RzSizePanel1}};
    for (const auto& [name, control] : boardControls) {
        // Exactly one widget may carry the name. Two would mean that the window made a control of
        // its own beside the board's, and code using the member would then work on a different
        // widget from code searching by name. The size is asserted first because front() needs a
        // list that is not empty.
        const QList<QWidget*> found = main->findChildren<QWidget*>(QLatin1String(name));
        ASSERT_EQ(found.size(), 1) << name;
        EXPECT_EQ(found.front(), control) << name;
    }
    // The nesting matters as well as the names: each board sits in its own tab sheet, and the
    // controls sit inside their board.
    EXPECT_TRUE(main->HandTagBoard->isAncestorOf(main->RzEdit1));
    EXPECT_TRUE(main->TabSheet1->isAncestorOf(main->HandTagBoard));
    EXPECT_TRUE(main->TabSheet2->isAncestorOf(main->GuestRoomBoard));
    EXPECT_TRUE(main->GuestRoomBoard->isAncestorOf(main->Butsyfj));
    EXPECT_FALSE(main->pantip->isVisible());
}

// Goes through the exit question three times: No by its button, No by the Enter key, then Yes.
// close() returns false when the window refuses to close, and the window must then still be
// visible.
TEST_P(MainWindowTest, ExitIsAskedAndNoKeepsRunning)
{
    auto main = std::make_unique<TFmain>(*fdm, LoneStation());
    // The window is really shown here, otherwise the checks that it stays visible after a No would
    // mean nothing.
    main->show();
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("No"), &seen)});
    EXPECT_FALSE(main->close());
    EXPECT_EQ(seen, QStringLiteral("真的要退出系统吗？"));
    EXPECT_TRUE(main->isVisible());

    // Esc then Enter: Enter answers 否, the default.
    bool noIsDefault = false;
    // The result goes into a flag that is checked after close() returns. It stays false if the
    // modal is not a message box. The first half of the condition matters too: without it a box
    // with neither a default nor a No button would pass, as two null pointers compare equal.
    AnswerModals({[&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            noIsDefault = box->defaultButton() && box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(modal, Qt::Key_Return);
    }});
    EXPECT_FALSE(main->close());
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_TRUE(noIsDefault);
    EXPECT_TRUE(main->isVisible());

    AnswerModals({ClickButton(QStringLiteral("Yes"))});
    EXPECT_TRUE(main->close());
    EXPECT_EQ(PendingModalActions(), 0);
    // Leaving the program writes no row to the system log.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM xtrz")).toInt(), 0);
}

// Sends from one window to another over the loopback address and checks which board calls each
// message causes at the receiver. Neither window goes through FormShow, so their lists hold
// nothing but calls caused by messages.
TEST_P(MainWindowTest, StationMessagesReachTheBoards)
{
    const quint16 portA = FreeUdpPort();
    const quint16 portB = FreeUdpPort();
    // The two ports are passed crosswise, so that each station sends to the port on which the
    // other one listens.
    auto a = std::make_unique<RecordingMain>(*fdm, LoopbackStation(QStringLiteral("10.6.0.1"), portA, portB));
    auto b = std::make_unique<RecordingMain>(*fdm, LoopbackStation(QStringLiteral("10.6.0.2"), portB, portA));
    // The spies are attached before anything is sent, so a fast message cannot slip past them.
    // Each wait ends at the first signal or fails after three seconds, and waiting for the first
    // message before sending the second keeps the order of the calls fixed.
    QSignalSpy changed(&b->Messenger(), &StationMessenger::TagsChanged);
    QSignalSpy inCheckout(&b->Messenger(), &StationMessenger::TagsInCheckout);
    ASSERT_TRUE(a->SendTagsChanged(QStringLiteral("|A01|A02|")));
    ASSERT_TRUE(changed.wait(3000));
    ASSERT_TRUE(a->SendTagsInCheckout(QStringLiteral("|A03|")));
    ASSERT_TRUE(inCheckout.wait(3000));
    // A change of tags refreshes those tags and rebuilds the room board, while a checkout
    // elsewhere only marks the tags. The list of codes arrives with its bars unchanged.
    EXPECT_EQ(b->calls, (QStringList{QStringLiteral("RefreshTags |A01|A02|"), QStringLiteral("BuildRoomBoard -1"),
                                     QStringLiteral("MarkBusyElsewhere |A03|")}));
    EXPECT_TRUE(a->calls.isEmpty());
    EXPECT_EQ(a->LocalIp, QStringLiteral("10.6.0.1"));
}

TEST_P(MainWindowTest, SystemLogRowUsesTheServerClock)
{
    auto main = std::make_unique<TFmain>(*fdm, LoneStation());
    main->OperatorCode = QStringLiteral("Admin");
    // One second is taken off so that a stored time with a coarser fraction still passes: 12:00:05
    // in the table would otherwise lie before a reading of 12:00:05.7. Both times come from the
    // server, so the station's clock plays no part.
    const QDateTime before = fdm->ServerNow().addSecs(-1);
    main->WriteSystemLog(QStringLiteral("测试"), QStringLiteral("QT"));
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT xtrz_Czy, xtrz_sj, xtrz_nr, xtrz_lb FROM xtrz"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Admin"));
    EXPECT_GE(dateTimeFromSql(q.value(1)), before);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("测试"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("QT"));
}

// The simulation can be switched on from two places, System.ini and the environment. Each is tried
// while the other is empty, so the text in the pane can only come from the one under test.
TEST_P(MainWindowTest, TheSimulatedCardReaderIsShownWhileItIsOn)
{
    qunsetenv("QOL_CARD_SIM");
    auto main = ShowFor(QStringLiteral("Admin"));
    EXPECT_TRUE(main->RzStatusPane3->text().isEmpty());

    // Switched on in System.ini by hand while the station runs; a tick or a read shows it.
    SystemIni byHand(fdm->Ini().filePath());
    byHand.writeString(QStringLiteral("ICSIM"), QStringLiteral("uid=04A1B2C3"), QStringLiteral("ICSIM"));
    ASSERT_TRUE(byHand.flush());
    fdm->Ini().flush();
    // The card that is read does not matter here. The call is made because a read also brings the
    // status pane up to date, both when the simulation goes on and when it goes off again.
    main->ReadMemberCard(1);
    EXPECT_EQ(main->RzStatusPane3->text(), SimulatedReaderText);

    byHand.writeString(QStringLiteral("ICSIM"), QString(), QStringLiteral("ICSIM"));
    ASSERT_TRUE(byHand.flush());
    fdm->Ini().flush();
    main->ReadMemberCard(1);
    EXPECT_TRUE(main->RzStatusPane3->text().isEmpty());

    qputenv("QOL_CARD_SIM", "uid=11223344");
    main->FormShow();
    EXPECT_EQ(main->RzStatusPane3->text(), SimulatedReaderText);
    // The variable belongs to the whole test process, so it is removed again before other tests
    // open a window.
    qunsetenv("QOL_CARD_SIM");
}

TEST_P(MainWindowTest, AStationMessagePortInUseIsToldInTheStatusBar)
{
    QUdpSocket other;  // another program holds the port, not shared
    // Port 0 lets the system choose a free port, and DontShareAddress keeps another socket from
    // binding to it too. The socket lives to the end of the test, so the port is still taken when
    // the window opens.
    ASSERT_TRUE(other.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
    StationEndpoints endpoints = LoneStation();
    endpoints.ListenPort = other.localPort();
    auto main = ShowFor(QStringLiteral("Admin"), endpoints);  // no box comes up
    EXPECT_FALSE(main->Messenger().IsListening());
    EXPECT_EQ(main->RzStatusPane5->text(),
              QStringLiteral("站点消息端口%1无法使用，其他收银点的变动不会自动刷新！").arg(other.localPort()));

    // The counterpart: with its own port free the same pane stays empty.
    auto fine = ShowFor(QStringLiteral("Admin"));
    EXPECT_TRUE(fine->RzStatusPane5->text().isEmpty());
}

}  // namespace
