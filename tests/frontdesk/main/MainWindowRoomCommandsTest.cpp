/*
 * Runs the guest-room buttons of the main window on a room that SetUp has opened through the
 * program's own opening routine. A command takes its room either from the typed entry or, when
 * that is empty, from the selection on the room board, and the two tests cover one way each.
 * Answers to the modals are queued before each click, and the results are read back from the
 * database, the board and the collected texts. The steps of the first test build on each other, so
 * their order matters.
 */
#include "MainWindowFixture.h"
#include "boards/RoomBoard.h"
#include "rooms/RoomOpening.h"
#include "rooms/TFghkf.h"
#include "support/ModalHelper.h"
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {

// The room commands of the main window over room 101 (type T1, scheme K0 with its buy-out
// item MD01), opened by its tag 101 of area "01".
class MainWindowRoomCommandsTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The rows are tied together by codes: room 101 has type T1 and scheme K0, and K0 names
        // MD01 as its buy-out item. Changing a code here means changing it in each of these rows.
        fdm->Run("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmlb, xmxsj, xmxs, xmUse) VALUES ('MD01', ?, '', '', 'MP', ?, 1, 0)",
                 {QStringLiteral("买断"), Money::fromString("200.00").toVariant()});
        fdm->Run("INSERT INTO Time_Fee (Time_code, FeeBZ, Jbbm, Mdbm, jbtime, Mdtime) VALUES ('K0', 0, '', 'MD01', 3, 12)");
        fdm->Run("INSERT INTO BFLB (BFLb_id, BFLB_mc, BFLB_Jf) VALUES ('T1', ?, 'K0')", {QStringLiteral("标准间")});
        fdm->Run("INSERT INTO BFH (BF_bm, Bf_lx, BF_syd, BF_Status, BF_Fee) VALUES ('101', 'T1', '01', 0, 'K0')");
        fdm->Run("INSERT INTO Sph (Deskcode, Deskkind, DeskDepart, Deskzsp, Deskstatus) VALUES ('101', ?, '01', '101', 0)",
                 {QStringLiteral("男宾手牌")});
        RoomOpeningRequest r;
        r.rows = {{QStringLiteral("101"), QStringLiteral("101")}};
        r.scheme = QStringLiteral("K0");
        r.reminderMinutes = QStringLiteral("15");
        // Opening through the real routine gives the stay, the room and the tag the state the
        // commands expect. Without an open room the tests would mean nothing, hence the fatal
        // check.
        ASSERT_TRUE(OpenRoomWithTags(*fdm, {QStringLiteral("Admin"), QStringLiteral("S01")}, r).ok);
    }
    // A message box is answered with the button; a window is noted by its name and closed.
    static ModalAction Answer(const char* button, QStringList* seen)
    {
        return [button, seen](QWidget* modal) {
            // A box counts as a message box if it has the named button or Qt's own button box. The
            // second test matters when the wanted button is not found by its object name.
            if (modal->findChild<QWidget*>(QLatin1String(button)) ||
                modal->findChild<QWidget*>(QStringLiteral("qt_msgbox_buttonbox"))) {
                QString text;
                ClickButton(QLatin1String(button), &text)(modal);
                *seen << text;
                return;
            }
            *seen << modal->objectName();
            modal->close();
        };
    }
};
DB_TEST_SUITE(MainWindowRoomCommandsTest);

TEST_P(MainWindowRoomCommandsTest, BuyOutCheckOutAndTheRoomWindowsWork)
{
    auto main = AdminWindow();
    main->show();
    QStringList seen;
    // Performs one command on a typed room. It empties seen first, so each comparison covers this
    // command alone, and it requires that all queued answers were used, so a missing question
    // fails here.
    const auto typed = [&](const char* room, const char* button, QList<ModalAction> answers) {
        seen.clear();
        main->RzEdit2->setText(QString::fromLatin1(room));
        AnswerModals(std::move(answers));
        main->Button(QLatin1String(button))->click();
        EXPECT_EQ(PendingModalActions(), 0);
    };

    typed("101", "RzBitBtn28", {Answer("Yes", &seen), Answer("OK", &seen)});
    EXPECT_EQ(seen, (QStringList{"101设置为买断状态吗？", "101设置买断成功！"}));
    // The buy-out is written as one line of the stay with Time_mode MD.
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM TLbxf WHERE Time_mode = 'MD'").toInt(), 1);
    // The second attempt gets a notice instead of the question, so a single answer is queued.
    typed("101", "RzBitBtn28", {Answer("OK", &seen)});
    EXPECT_EQ(seen, (QStringList{"该房已经设置为买断状态！"}));

    for (const auto& [button, window] : {std::pair{"RzBitBtn29", "Fghkf"}, std::pair{"RzBitBtn41", "Ffjyd"},
                                         std::pair{"RzBitBtn36", "Fkfkfls"}}) {
        // No button is called "-", so the action falls through to noting the window's name and
        // closing it.
        typed("101", button, {Answer("-", &seen)});
        EXPECT_EQ(seen, (QStringList{QString::fromLatin1(window)})) << button;
    }

    // Check-out without settling: No to the second question changes nothing.
    typed("101", "RzBitBtn31", {Answer("Yes", &seen), Answer("No", &seen)});
    EXPECT_EQ(seen, (QStringList{"确认要退101吗？", "该操作将不会退掉消费项目及手牌,是否继续？"}));
    // The stay is still among the open ones, so the first Yes alone has no effect.
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM TBFXf").toInt(), 1);
    typed("101", "RzBitBtn31", {Answer("Yes", &seen), Answer("Yes", &seen)});
    // After both Yes answers the stay stands in BFXf and the room is free again with status 0. The
    // tag keeps status 1, as the second question announced that tags are not returned.
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM BFXf WHERE BFbm = '101' AND BFzdh = ''").toInt(), 1);
    EXPECT_EQ(fdm->Scalar("SELECT BF_Status FROM BFH WHERE BF_bm = '101'").toInt(), 0);
    EXPECT_EQ(tagRow("101").value("Deskstatus").toInt(), 1);
    // The room is free by now, so the same button only explains that there is nothing to check
    // out.
    typed("101", "RzBitBtn31", {Answer("SpeedButton1", &seen)});
    EXPECT_EQ(seen, (QStringList{"该房间还没有开房,不需要退房！"}));
}

// 更换房间 from the room selected on the board: the selection follows the guest to the new room,
// so the next click command (押金管理, 客房结账) acts on the room the guest is in.
TEST_P(MainWindowRoomCommandsTest, AfterAChangeOfRoomTheSelectionIsTheNewRoom)
{
    // The target room has the same type, scheme and area as 101 and is free; it is inserted before
    // the window and its board are built.
    fdm->Run("INSERT INTO BFH (BF_bm, Bf_lx, BF_syd, BF_Status, BF_Fee) VALUES ('102', 'T1', '01', 0, 'K0')");
    auto main = AdminWindow();
    main->show();
    RoomBoard* board = main->GuestRoomBoard;
    ASSERT_TRUE(board->BuildRoomBoard(-1));
    board->SelectRoom(board->FindRoom(QStringLiteral("101")));
    ASSERT_EQ(board->SelectedRoomCode(), "101");
    // The typed entry must be empty, so that the command uses the room selected on the board.
    main->RzEdit2->clear();

    AnswerModals({[](QWidget* modal) {
        auto* change = qobject_cast<TFghkf*>(modal);
        ASSERT_NE(change, nullptr);
        change->RzEdit5->setText(QStringLiteral("102"));
        change->RzEdit4->setText(QStringLiteral("101"));
        // Setting the text from code moves no focus, so the step for leaving the new-room field is
        // called by hand, before the change is confirmed.
        change->NewRoomLeft();
        change->RzBitBtn1Click();
    }});
    main->Button(QStringLiteral("RzBitBtn29"))->click();
    EXPECT_EQ(PendingModalActions(), 0);
    // Checked first and fatally, because the selection says nothing unless room 102 is really
    // occupied.
    ASSERT_EQ(fdm->Scalar("SELECT BF_Status FROM BFH WHERE BF_bm = '102'").toInt(), 1) << "the change was made";
    EXPECT_EQ(board->SelectedRoomCode(), "102");
}

}  // namespace
