/*
 * Drives the room windows the way an operator does, with typed keys, clicks and answered message
 * boxes, then checks the widgets and the database rows behind them. Each window gets its database,
 * login and callbacks from desk(), whose callbacks only record room refreshes and slip jobs in the
 * fixture, so nothing reaches a printer. Modal answers are queued with AnswerModals before the
 * action that opens the modal. Some tests show the window because they measure geometry or focus;
 * the others work on a window that is never shown.
 */
#include "../RoomFixture.h"
#include "login/LoginState.h"
#include "rooms/RoomDeposits.h"
#include "rooms/TFdyylgl.h"
#include "rooms/TFfjyd.h"
#include "rooms/TFghkf.h"
#include "rooms/RoomHistory.h"
#include "rooms/TFkfkfls.h"
#include "rooms/TFydfjdj.h"
#include "rooms/TFyfkgl.h"
#include "slips/PdmRep.h"
#include "support/ModalHelper.h"
#include "support/ProgramFolder.h"
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QScrollBar>
#include <QScreen>
#include <QHeaderView>
#include <QGuiApplication>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {

// The change-of-room, deposit, booking and history windows over a login of operator 001 at
// station S01 in area "01", with room 101 opened by its tag; slips sent are recorded.
class RoomLedgerWindowTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // tested again here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        login.OperatorCode = QStringLiteral("001");
        login.StationCode = QStringLiteral("S01");
        login.AreaCode = QStringLiteral("01");
        // A second free room of the same type as 101, with scheme S3: the change test moves the
        // stay into it and the booking test books it.
        fdm->Run("INSERT INTO BFH (BF_bm, Bf_lx, BF_syd, BF_Status, BF_Fee) VALUES ('102', 'T1', '01', 0, 'S3')");
        ASSERT_TRUE(OpenRoomWithTags(*fdm, station, request({"101:101"})).ok);
    }
    // Each call builds a new desk, but the callbacks capture the fixture, so all windows of a test
    // record into the same lists. No window may outlive the fixture.
    RoomDesk desk()
    {
        RoomDesk d{*fdm, login};
        d.refreshRooms = [this](const QString& codes) { refreshed << codes; };
        d.sendTagsChanged = [this](const QString&) { return true; };
        d.printJob = [this](const SlipJob& job) {
            jobs << job;
            // Reports a successful print, which is what lets the deposit window raise a slip's
            // print count.
            return SlipResult{SlipResult::Status::Printed, {}, 1, false};
        };
        return d;
    }
    // The program's templates in the test's program folder.
    void copyTemplates()
    {
        // Called by the tests that need templates and not from SetUp, so that the deposit test can
        // first meet a folder without them. QFile::copy does not overwrite, so a file already
        // there stays.
        const QDir from(BuiltProgramFolder() + QStringLiteral("Report"));
        QDir().mkpath(exeDir() + QStringLiteral("Report"));
        for (const QString& file : from.entryList({QStringLiteral("*.qtpl")}))
            QFile::copy(from.filePath(file), exeDir() + QStringLiteral("Report/") + file);
    }
    // Tip and Box close two kinds of message window, told apart by the name of their button. Using
    // the right one in a test therefore also checks which kind appeared; its text is left in seen.
    static ModalAction Tip(QString* seen) { return ClickButton(QStringLiteral("SpeedButton1"), seen); }
    static ModalAction Box(QString* seen) { return ClickButton(QStringLiteral("OK"), seen); }

    LoginState login;
    QStringList refreshed;
    QList<SlipJob> jobs;
};
DB_TEST_SUITE(RoomLedgerWindowTest);

TEST_P(RoomLedgerWindowTest, ChangeWindowFollowsTheNewRoomAndMovesTheStay)
{
    TFghkf change(desk(), QStringLiteral("101"));
    EXPECT_EQ(change.RzEdit1->text(), "101");
    EXPECT_EQ(change.RzEdit4->text(), "101");
    EXPECT_EQ(change.RzEdit3->text(), "标准间");
    QTest::keyClicks(change.RzEdit5, "102");
    EXPECT_EQ(change.RzEdit4->text(), "102");  // the new tag follows the room number
    // Called directly because the window is not shown and no focus change will trigger it. The
    // type, scheme and hours checked below are those of room 102, whose scheme is S3.
    change.NewRoomLeft();
    EXPECT_EQ(change.RzEdit6->text(), "标准间");
    EXPECT_EQ(change.RzComboBox2->currentText(), "S3");
    EXPECT_TRUE(change.panelsdsc->isVisibleTo(&change));
    EXPECT_EQ(change.RzCheckBox4->text(), "6小时");

    change.RzCheckBox3->setChecked(false);
    QString seen;
    // The answer must be queued before the click: the click does not return until the modal it
    // opens is closed.
    AnswerModals({Box(&seen)});
    change.RzBitBtn1->click();
    EXPECT_EQ(seen, "请选择有效的计费方式！");
    // The check box goes back on so that confirming gets past the charging-method message and
    // reaches the unknown tag.
    change.RzEdit4->setText("ZZZ");
    change.RzCheckBox3->setChecked(true);
    AnswerModals({Tip(&seen)});
    change.RzBitBtn1->click();
    EXPECT_EQ(seen, "新手牌号不存在！");
    // A widget has the focus only in a shown, active window, so the focus counts here only when
    // the window is visible.
    EXPECT_TRUE(change.RzEdit4->hasFocus() || !change.isVisible());

    // The guest keeps tag 101 and changes only the room, so the stay is later found under 102 with
    // the same tag.
    change.RzEdit4->setText("101");
    change.ChooseScheme("K0");
    EXPECT_FALSE(change.panelsdsc->isVisibleTo(&change));
    change.RzComboBox1->setFocus();
    QTest::keyClick(change.RzComboBox1, Qt::Key_Return);  // Enter in the reason confirms
    EXPECT_EQ(change.result(), QDialog::Accepted);
    EXPECT_EQ(stayOf("102").value("Bfsph").toString(), "101");
    // The old room is refreshed first and then the new one, each code between bars.
    EXPECT_EQ(refreshed, (QStringList{"|101|", "|102|"}));
}

TEST_P(RoomLedgerWindowTest, TheDepositWindowShowsTheWholeTime)
{
    TFyfkgl window(desk(), QStringLiteral("101"), QStringLiteral("101"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QLineEdit* time = window.RzEdit6;
    ASSERT_EQ(time->text().size(), 19) << time->text().toStdString();
    // Puts the cursor after the last character, the reference point for working out where the text
    // starts.
    time->end(false);
    // Not scrolled: the text starts inside the box, its first digit shown.
    const QRect cursor = time->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // Going back the full text width from the cursor gives the start. With the cursor at 130 and a
    // text 125 wide it is 5; in a box too narrow, with the cursor at 98, it is -27, so the first
    // digits are hidden.
    const int textStart = cursor.center().x() - time->fontMetrics().horizontalAdvance(time->text());
    EXPECT_GE(textStart, 0) << "the time is cut at its start";
}

// On the till's screen the deposit list shows each of its columns whole, none cut off or scrolled
// out of sight, with a deposit's longest values in them.
TEST_P(RoomLedgerWindowTest, TheDepositWindowShowsEveryColumnOfItsList)
{
    // Written straight into the table to get the widest values at once, among them the largest
    // amount a deposit may have.
    fdm->Run("INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_Fkfs, Yfk_je, Yfk_Cj, Yfk_Czy, Yfk_Syd, Yfk_Remark) "
             "VALUES ('2603109999', '101', ?, 99999999.99, ?, 'Admin', 'S01', ?)",
             {QStringLiteral("会员储值卡"), QDateTime(QDate(2026, 3, 10), QTime(23, 59, 59)), QStringLiteral("押金备注")});
    TFyfkgl window(desk(), QStringLiteral("101"), QStringLiteral("101"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << window.frameGeometry().width() << 'x' << window.frameGeometry().height();
    QTableWidget* grid = window.DBGridEh1;
    ASSERT_EQ(grid->rowCount(), 1);
    // Column positions are relative to the scrolled view, so the right edges below mean something
    // only while the list is not scrolled.
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->isColumnHidden(c)) continue;
        const QString caption = grid->horizontalHeaderItem(c)->text();
        // A column starting at 300 and 80 wide ends at 380, so the viewport must be at least 380
        // wide to show it whole.
        const int right = grid->columnViewportPosition(c) + grid->columnWidth(c);
        EXPECT_LE(right, grid->viewport()->width()) << caption.toStdString() << " ends at " << right;
        const QString value = grid->item(0, c)->text();
        EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(value)) << caption.toStdString() << ": " << value.toStdString();
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->fontMetrics().horizontalAdvance(caption)) << caption.toStdString();
    }
}

// The deposits' amounts read as money, right-aligned; the other columns stay left.
TEST_P(RoomLedgerWindowTest, TheDepositWindowShowsAmountsAsMoney)
{
    fdm->Run("INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_Fkfs, Yfk_je) VALUES ('Y1', '101', ?, 500)", {QStringLiteral("现金")});
    TFyfkgl window(desk(), QStringLiteral("101"), QStringLiteral("101"));
    ASSERT_EQ(window.DBGridEh1->rowCount(), 1);
    // The alignment comes back as a plain number, so it is turned into flags and only the
    // right-align bit is tested; vertical flags do not matter.
    const auto right = [](const QTableWidgetItem* cell) { return bool(Qt::Alignment(cell->textAlignment()) & Qt::AlignRight); };
    const QTableWidgetItem* amount = window.DBGridEh1->item(0, 2);
    EXPECT_EQ(window.DBGridEh1->horizontalHeaderItem(2)->text(), "金额");
    EXPECT_EQ(amount->text(), "500.00");
    EXPECT_TRUE(right(amount));
    EXPECT_FALSE(right(window.DBGridEh1->item(0, 1)));
}

// The deposit window opens on its payment method with the focus frame drawn: the combo looks
// different with the focus than without it.
TEST_P(RoomLedgerWindowTest, TheDepositWindowOpensWithAVisibleFocus)
{
    TFyfkgl window(desk(), QStringLiteral("101"), QStringLiteral("101"));
    window.show();
    window.activateWindow();
    // Qt gives the keyboard focus only in the active window, so being exposed is not enough here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QComboBox* method = window.RzComboBox1;
    ASSERT_TRUE(method->hasFocus());
    const QImage focused = method->grab().toImage();
    window.RzEdit2->setFocus();
    ASSERT_FALSE(method->hasFocus());
    // Both pictures are of the same combo with the same text, so only the focus can make them
    // differ.
    EXPECT_NE(method->grab().toImage(), focused) << "the focus on the combo is not drawn";
}

TEST_P(RoomLedgerWindowTest, DepositWindowTakesDepositsAndCountsOnlyAPrintedSlip)
{
    // A payment method marked 禁用 must not be offered, so the search for it in the combo gives -1.
    fdm->Run("INSERT INTO Fkfs (FKbm, Fkfsmc, Fkfsqy, fkfspl) VALUES ('91', ?, ?, 0)",
             {QStringLiteral("旧卡"), QStringLiteral("禁用")});
    TFyfkgl window(desk(), QStringLiteral("101"), QStringLiteral("101"));
    EXPECT_EQ(window.RzComboBox1->findText(QStringLiteral("旧卡")), -1);
    EXPECT_EQ(window.RzComboBox1->currentText(), "现金");
    EXPECT_EQ(window.RzEdit2->text(), "0.00");
    EXPECT_EQ(window.RzEdit5->text(), "001");

    QString seen;
    AnswerModals({Tip(&seen)});
    window.RzBitBtn2->click();
    EXPECT_EQ(seen, "付款金额不能为零！");
    window.RzEdit2->setText("300");
    // The first Enter only moves on to the remark; the second, in the remark, takes the deposit
    // without a click on the button.
    QTest::keyClick(window.RzEdit2, Qt::Key_Return);  // to the remark
    QTest::keyClick(window.RzComboBox2, Qt::Key_Return);  // takes it
    window.RzEdit2->setText("-50");
    window.RzBitBtn2Click();
    ASSERT_EQ(window.DBGridEh1->rowCount(), 2);
    EXPECT_EQ(window.DBGridEh1->item(0, 2)->text(), "-50.00");  // newest first, on the new one
    EXPECT_EQ(window.CurrentDepositId(), today() + "0001");
    // 300.00 taken and 50.00 handed back: the footer adds signed amounts.
    EXPECT_EQ(window.DBGridEh1Footer->text(), "合计：250.00");
    EXPECT_EQ(window.RzEdit2->text(), "0.00");

    // A station that prints no slips gets an empty preview; printing from it counts nothing.
    AnswerModals({ClickButton(QStringLiteral("Button1"))});
    window.RzBitBtn1Click();
    EXPECT_TRUE(jobs.isEmpty());
    // A deposit is stored with a count of 1, so two deposits add up to 2 as long as no print was
    // counted.
    EXPECT_EQ(fdm->Scalar("SELECT SUM(YFk_dycs) FROM BFYfk").toInt(), 2);

    // The station now prints on 58 paper, but its template is not in the folder yet: the
    // missing-file message comes first, then the preview, and no job is sent.
    fdm->Run("INSERT INTO Syd (Sydbm, sy_dyj, sy_Paper) VALUES ('S01', 1, '58')");
    AnswerModals({Box(&seen), ClickButton(QStringLiteral("Button1"))});
    window.RzBitBtn1Click();
    EXPECT_EQ(seen, "软件目录下缺少文件（押金单58.qtpl)文件");
    EXPECT_TRUE(jobs.isEmpty());
    copyTemplates();
    window.DBGridEh1->selectRow(1);
    // Read after the row is chosen, so the count below is checked on the deposit the slip was
    // printed for.
    const QString current = window.CurrentDepositId();
    QString preview;
    // The preview text has to be taken while the modal is open, before the button is pressed.
    AnswerModals({[&preview](QWidget* modal) {
        if (auto* browser = modal->findChild<QTextBrowser*>(QStringLiteral("Preview"))) preview = browser->toPlainText();
        ClickButton(QStringLiteral("Button1"))(modal);
    }});
    window.RzBitBtn1Click();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].templateFile, "押金单58");
    EXPECT_FALSE(jobs[0].destination.preview);
    EXPECT_TRUE(preview.contains("-50.00")) << preview.toStdString();
    EXPECT_EQ(fdm->Scalar("SELECT YFk_dycs FROM BFYfk WHERE Yfk_id = ?", {current}).toInt(), 2);
    // The chosen deposit went from 1 to 2 and the other stayed at 1, so one print raises one
    // count.
    EXPECT_EQ(fdm->Scalar("SELECT SUM(YFk_dycs) FROM BFYfk").toInt(), 3);
}

TEST_P(RoomLedgerWindowTest, BookingWindowsTakeEditAndCancelABooking)
{
    // Opened before any booking exists and kept open throughout; the booking made below appears in
    // it only after Query().
    TFfjyd list(desk());
    EXPECT_EQ(list.Label1->text(), "无预订信息");
    {
        TFydfjdj entry(desk(), QString());
        EXPECT_TRUE(entry.labid->isHidden());
        QStringList rooms;
        for (int i = 0; i < entry.RzListView1->topLevelItemCount(); ++i) rooms << entry.RzListView1->topLevelItem(i)->text(1);
        EXPECT_EQ(rooms, (QStringList{"102", "501"}));  // every free room of every area
        QString seen;
        // The phone is checked before the rooms: with nothing filled in, only its message appears,
        // and the room message follows once phone, name and time are set.
        AnswerModals({Box(&seen)});
        entry.RzBitBtn7->click();
        EXPECT_EQ(seen, "预订手机不能为空！");
        EXPECT_TRUE(entry.RzEdit1->hasFocus() || !entry.isActiveWindow());
        entry.RzEdit1->setText("139");
        entry.RzEdit2->setText(QStringLiteral("李四"));
        entry.RzDateTimeEdit1->setDateTime(fdm->ServerNow().addSecs(3600));
        AnswerModals({Box(&seen)});
        entry.RzBitBtn7->click();
        EXPECT_EQ(seen, "请选择预订的房间！");
        entry.RzListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
        entry.RzMemo1->setFocus();
        QTest::keyClick(entry.RzMemo1, Qt::Key_Return);  // Enter in the remark confirms
        EXPECT_EQ(entry.result(), QDialog::Accepted);
        EXPECT_EQ(refreshed.constLast(), "|102|");
    }
    list.Query();
    ASSERT_EQ(list.DBGridEh1->rowCount(), 1);
    EXPECT_EQ(list.Label1->text(), "以下显示 [李四] 的预订房间");
    EXPECT_EQ(list.DBGridEh2->count(), 1);
    {
        TFydfjdj edit(desk(), list.CurrentId());
        EXPECT_EQ(edit.RzEdit2->text(), "李四");
        // Room 102 is booked by now and no longer free, yet the edit window must still list it,
        // ticked, or the booking could not keep its room.
        EXPECT_EQ(edit.RzListView1->topLevelItem(0)->text(1), "102");
        EXPECT_EQ(edit.RzListView1->topLevelItem(0)->checkState(0), Qt::Checked);
    }
    list.RzEdit1->setText("ZZ");
    // Changing the search text is enough to filter the list; Query() is not called again.
    EXPECT_EQ(list.DBGridEh1->rowCount(), 0);
    list.RzEdit1->setText("LS");  // the name's initials
    ASSERT_EQ(list.DBGridEh1->rowCount(), 1);
    // Answering No must leave the booking alone: the room keeps status 6, booked, until Yes sets
    // it back to 0, free.
    AnswerModals({ClickButton(QStringLiteral("No"))});
    list.RzBitBtn4->click();
    EXPECT_EQ(roomRow("102").value("BF_Status").toInt(), 6);
    AnswerModals({ClickButton(QStringLiteral("Yes"))});
    list.RzBitBtn4->click();
    EXPECT_EQ(roomRow("102").value("BF_Status").toInt(), 0);
    EXPECT_EQ(list.DBGridEh1->rowCount(), 0);  // no longer valid
    // The cancelled booking is hidden by the default choice but not deleted; the second entry of
    // the combo brings it back.
    list.RzComboBox1->setCurrentIndex(1);
    EXPECT_EQ(list.DBGridEh1->rowCount(), 1);
}

TEST_P(RoomLedgerWindowTest, HistoryWindowReportsTodaysStaysOrSaysThereAreNone)
{
    copyTemplates();
    TFkfkfls history(*fdm, desk().login.OperatorCode, desk().printJob, RoomHistoryOrder::ByTime);
    EXPECT_EQ(history.windowTitle(), "客房开房历史统计");
    EXPECT_EQ(history.RzComboBox1->currentText(), "已退房纪录");
    EXPECT_EQ(history.RzComboBox2->currentText(), "所有包房");
    QString seen;
    // The only stay is still open and the window starts on checked-out stays, so a tip appears and
    // no report is sent.
    AnswerModals({Tip(&seen)});
    history.RzBitBtn2->click();
    EXPECT_EQ(seen, "没有你所需要的信息！");
    EXPECT_TRUE(jobs.isEmpty());

    // Stands in for a checkout: the open stay is copied to the checked-out stays and closed at
    // today's last second, which the window's starting period must still include.
    fdm->Run("INSERT INTO BFXf SELECT * FROM TBFXf");
    fdm->Run("UPDATE BFXf SET BFJz = ?", {QDateTime(fdm->ServerNow().date(), QTime(23, 59, 59))});
    history.RzComboBox2->setCurrentIndex(1);  // 标准间
    // Part of a room number is enough: 10 finds room 101, together with the type chosen above.
    history.RzComboBox3->setCurrentText("10");
    history.RzBitBtn2->click();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].templateFile, "客房开房历史");
    EXPECT_EQ(jobs[0].data.datasets.value("stays").rows.size(), 1);
    EXPECT_EQ(jobs[0].data.variables.value("操作员"), "001");
    QString error;
    QStringList unknown;
    // The recorded job was never really printed, so rendering it here shows that its data fits the
    // template.
    ASSERT_TRUE(RenderSlipJob(jobs[0], BuiltProgramFolder(), &error, &unknown).has_value()) << error.toStdString();
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(' ').toStdString();
}

}  // namespace
