/*
 * Drives the room windows as a cashier would, by button clicks, keys and pasted text, and checks
 * the database together with what the windows report back. The windows get a RoomDesk whose
 * callbacks write into lists in the fixture instead of reaching a main window. Messages are modal,
 * so the answer to one has to be queued with AnswerModals before the action that raises it. The
 * windows covered are opening, the room prompt, appending tags, cancelling and changing a room's
 * state.
 */
#include "../RoomFixture.h"
#include "login/LoginState.h"
#include "rooms/TFkfdj.h"
#include "rooms/TFkfqr.h"
#include "rooms/TFkfzjsp.h"
#include "rooms/TFkfztgl.h"
#include "rooms/TFqxkf.h"
#include "support/ModalHelper.h"
#include "support/SiteBuilder.h"
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include <QClipboard>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The room windows over a login of operator 001 at station S01 in area "01"; what they ask of
// the main window is recorded.
class RoomWindowTest : public RoomTest {
protected:
    // A skip or fatal failure in the base SetUp returns from that function alone, so it has to be
    // asked for here before going on. The login must be filled before desk() hands it to a window.
    void SetUp() override
    {
        RoomTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        login.OperatorCode = QStringLiteral("001");
        login.StationCode = QStringLiteral("S01");
        login.AreaCode = QStringLiteral("01");
    }
    // The callbacks capture this, so a window made from the desk must not outlive the fixture.
    // sendTagsChanged returns true, which tells the window that the message went out.
    RoomDesk desk()
    {
        RoomDesk d{*fdm, login};
        d.refreshRooms = [this](const QString& codes) { refreshed << codes; };
        d.sendTagsChanged = [this](const QString& codes) {
            sent << codes;
            return true;
        };
        d.printRoomSlip = [this](const QString& room) { printed << room; };
        return d;
    }
    // The windows raise two kinds of message with different buttons: Tip closes one through
    // SpeedButton1, Box the other through OK. Both put the text shown into seen, and an answer
    // queued for the wrong kind would look for a button that is not there.
    static ModalAction Tip(QString* seen) { return ClickButton(QStringLiteral("SpeedButton1"), seen); }
    static ModalAction Box(QString* seen) { return ClickButton(QStringLiteral("OK"), seen); }

    LoginState login;
    QStringList refreshed, sent, printed;
};
DB_TEST_SUITE(RoomWindowTest);

TEST_P(RoomWindowTest, OpeningFormChecksTheStationRulesInOrderThenOpens)
{
    SiteBuilder site(*fdm);
    site.Row("Syd", {{"Sydbm", "S01"}, {"sy_Bfdh", 1}, {"sy_Bfgh", 1}, {"sy_Bfkh", 1}, {"Sy_BF_Fee", 1}}).Staff("07", {}, "小李");
    int id = 0;
    // The IDs run from 1 to 3 in this order, so 身份证 is second. The form must still preselect it,
    // which shows that the default is not simply the first entry.
    for (const char* kind : {"护照", "身份证", "驾驶证"}) site.Row("bzsm", {{"id", QString::number(++id)}, {"mc", kind}, {"lb", "2"}});
    fdm->Ini().writeBool(QStringLiteral("KFD"), true, QStringLiteral("KFD"));

    TFkfdj form(desk(), QStringLiteral("101"), QStringLiteral("标准间"));
    EXPECT_EQ(form.RzComboBox1->currentText(), "身份证");
    EXPECT_EQ(form.RzComboBox2->currentText(), "K0");
    EXPECT_TRUE(form.RzComboBox2->isEnabled());
    // The form starts with one row for its own room. Column 1 holds the tag and column 2 the room.
    ASSERT_EQ(form.RzListView1->topLevelItemCount(), 1);
    EXPECT_EQ(form.RzListView1->topLevelItem(0)->text(1), "101");
    EXPECT_TRUE(form.RzCheckBox3->isChecked());

    struct Step { std::function<void()> fill; const char* message; };
    // The steps build on each other: each fill keeps what was entered before, so the next rule in
    // order is the one that speaks. No step covers the ID kind, because the form has already
    // chosen one.
    const Step steps[] = {
        {[] {}, "单据编号不能为空,请输入！"},
        {[&] { form.RzEdit3->setText("V1"); }, "服务工号不能为空,请输入！"},
        {[&] { form.RzEdit4->setText("99"); }, "该工号不存在,请重新输入！"},
        {[&] { form.RzEdit4->setText("07"); }, "客户姓名不能为空,请输入！"},
        {[&] { form.RzEdit5->setText("张三"); }, "证件号码不能为空,请输入！"},
        {[&] { form.RzEdit7->setText("110"); }, "客户电话不能为空,请输入！"},
        {[&] {
             form.RzEdit8->setText("139");
             form.RzComboBox2->setCurrentText("S3");
             // Setting the text in code does not emit QComboBox's activated signal, which belongs
             // to a user's pick, so the scheme is applied by calling this directly.
             form.ChooseScheme("S3");
             form.RzCheckBox1->setChecked(false);
         },
         "请选择有效的计费方式！"},
    };
    for (const Step& s : steps) {
        s.fill();
        QString seen;
        // The answer is queued first because click() does not return while a modal box is open.
        AnswerModals({Box(&seen)});
        form.RzBitBtn1->click();
        // Nothing may be left in the queue; a remaining action would mean that no box appeared,
        // and it could answer a later one by mistake.
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_EQ(seen, QString::fromUtf8(s.message));
    }
    EXPECT_EQ(form.RzEdit4->text(), "07");
    EXPECT_EQ(count("TBFXf"), 0);

    // This box stands for stage 2, which the stay records as kfsdsc = 2.
    form.RzCheckBox4->setChecked(true);
    form.RzBitBtn1->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const QSqlRecord stay = stayOf("101");
    EXPECT_EQ(stay.value("kfsdsc").toInt(), 2);
    EXPECT_EQ(stay.value("BFFwxm").toString(), "小李");
    EXPECT_EQ(stay.value("KHZJ").toString(), "身份证");
    // Codes travel as one string with a bar before, between and after them. A single entry also
    // shows that the refused attempts refreshed nothing.
    EXPECT_EQ(refreshed, (QStringList{"|101|101|"}));
    EXPECT_EQ(sent, refreshed);
    EXPECT_EQ(printed, (QStringList{"101"}));
}

// 5,000 characters pasted into 客户姓名 are cut to what the stay's column takes; the stay is
// written with the cut name.
TEST_P(RoomWindowTest, OpeningFormCutsAPastedNameToItsColumn)
{
    SiteBuilder site(*fdm);
    site.Row("Syd", {{"Sydbm", "S01"}}).Staff("07", {}, "小李");
    TFkfdj form(desk(), QStringLiteral("101"), QStringLiteral("标准间"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The text goes in through the clipboard and Ctrl+V, the way a user would bring in far more
    // than the field takes.
    QApplication::clipboard()->setText(QString(5000, QChar(u'张')));
    form.RzEdit5->setFocus();
    QTest::keyClick(form.RzEdit5, Qt::Key_V, Qt::ControlModifier);
    // Of the 5000 characters 50 stay. The form does the cutting, so the value that reaches the
    // database already fits.
    EXPECT_EQ(form.RzEdit5->text().size(), 50);
    form.RzEdit3->setText("V1");
    form.RzEdit4->setText("07");
    form.RzEdit7->setText("110");
    form.RzEdit8->setText("139");
    form.RzComboBox2->setCurrentText("S3");
    form.ChooseScheme("S3");
    form.RzCheckBox1->setChecked(false);
    form.RzCheckBox4->setChecked(true);
    form.RzBitBtn1->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    // All 50 characters arrive, so nothing is cut a second time on the way to the stay.
    EXPECT_EQ(stayOf("101").value("BfKH").toString(), QString(50, QChar(u'张')));
}

TEST_P(RoomWindowTest, OpeningFormAddsFreeTagsAndRefusesAMissingMainTag)
{
    TFkfdj form(desk(), QStringLiteral("401"), QStringLiteral("标准间"));  // no tag 401
    QString seen;
    // Answering No adds A01 without a room, which is why column 2 of its row is empty below.
    AnswerModals({ClickButton(QStringLiteral("No"))});
    form.RzEdit2->setText("A01");
    // Signals are public functions in Qt, so this runs the handler without a key event or focus.
    form.RzEdit2->returnPressed();
    AnswerModals({Box(&seen)});
    // G2 exists but is already in use; the form gives one message for that and for an unknown tag,
    // and adds no row.
    form.RzEdit2->setText("G2");
    form.RzEdit2->returnPressed();
    EXPECT_EQ(seen, "该手牌号不存在或已经发出,请重输！");
    ASSERT_EQ(form.RzListView1->topLevelItemCount(), 2);
    EXPECT_EQ(form.RzListView1->topLevelItem(1)->text(2), "");
    AnswerModals({Box(&seen)});
    // The missing tag 401 did not stop the form from opening. It is refused on confirming, before
    // any stay is written.
    form.RzBitBtn1->click();
    EXPECT_EQ(seen, "401手牌不存在，不能开房！");
    EXPECT_EQ(count("TBFXf"), 0);
}

TEST_P(RoomWindowTest, PromptTakesOnlyAnOccupiedRoomOfTheArea)
{
    struct Case { const char* typed; const char* tip; };
    // A blank, a free room and an occupied one; the empty tip marks the input that is accepted.
    for (const Case& c : {Case{" ", "请输入要操作的客房号！"}, Case{"101", "该号不存在或没有发出！"}, Case{"301", ""}}) {
        SCOPED_TRACE(c.typed);
        TFkfqr prompt(desk());
        QString seen;
        // An answer is queued just for the cases that raise a tip, since an unused one would stay
        // pending for the next window.
        if (*c.tip) AnswerModals({Tip(&seen)});
        prompt.RzEdit1->setText(QString::fromUtf8(c.typed));
        prompt.RzBitBtn1->click();
        EXPECT_EQ(seen, QString::fromUtf8(c.tip));
        // A refused input leaves the confirmed room empty, so a caller can tell by the string
        // whether a room was chosen.
        EXPECT_EQ(prompt.ConfirmedRoom(), *c.tip ? QString() : QStringLiteral("301"));
    }
}

TEST_P(RoomWindowTest, CancelAndAppendWindowsAnnounceWhatChanged)
{
    // The room is opened directly and not through a window, so nothing from this step enters
    // refreshed or sent.
    ASSERT_TRUE(OpenRoomWithTags(*fdm, station, request({"101:101", "A01"})).ok);
    {
        TFkfzjsp append(desk(), QStringLiteral("101"));
        QStringList captions;
        // The iterator walks the whole tree, parents before children, so the main tag comes ahead
        // of its member.
        for (QTreeWidgetItemIterator it(append.RzTreeView1); *it; ++it) captions << (*it)->text(0);
        EXPECT_EQ(captions, (QStringList{"101(主)", "A01(次)"}));
        append.RzEdit1->setText("A02");
        append.RzBitBtn1Click();
        QString seen;
        // A02 is entered a second time. The tip reports the duplicate, and the list below still
        // holds it once.
        AnswerModals({Tip(&seen)});
        append.RzEdit1->setText("A02");
        append.RzBitBtn1Click();
        EXPECT_EQ(seen, "该手牌已经在追加组！");
        EXPECT_EQ(append.AppendedTags(), (QStringList{"A02"}));
        // Confirming raises one more tip; its text is not checked, but it must be closed or the
        // call would not return.
        AnswerModals({ClickButton(QStringLiteral("SpeedButton1"))});
        append.RzBitBtn3Click();
        // The appended tag joins the group under main tag 101, and the message sent names the new
        // tag and not the whole group.
        EXPECT_EQ(tagRow("A02").value("Deskzsp").toString(), "101");
        EXPECT_EQ(sent, (QStringList{"|A02|"}));
    }
    TFqxkf cancel(desk(), QStringLiteral("101"));
    EXPECT_EQ(cancel.Label1->text(), "真的要取消房间 101 吗？");
    cancel.RzComboBox1->setCurrentText(QStringLiteral("客人离开"));
    cancel.RzBitBtn7->click();
    EXPECT_EQ(cancel.result(), QDialog::Accepted);
    EXPECT_EQ(roomRow("101").value("BF_Status").toInt(), 0);
    // The last entry is compared because the append window shares this list and may have added to
    // it before.
    EXPECT_EQ(refreshed.constLast(), "|101|");
}

TEST_P(RoomWindowTest, AppendWindowKeysPickFromTheSearchAndTheList)
{
    ASSERT_TRUE(OpenRoomWithTags(*fdm, station, request({"101:101"})).ok);
    TFkfzjsp append(desk(), QStringLiteral("101"));
    append.show();
    // Without an active window QApplication::focusWidget() returns null, and the focus checks
    // below would fail.
    QApplication::setActiveWindow(&append);
    append.RzEdit1->setFocus();
    // Row 1 is read next, and several tags must be listed for the later part where Enter moves to
    // the list.
    ASSERT_GT(append.DBGridEh1->count(), 2);

    // Up and Down in the search move to the list; Enter in the list adds its current tag.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        append.RzEdit1->setFocus();
        QTest::keyClick(append.RzEdit1, key);
        EXPECT_EQ(QApplication::focusWidget(), append.DBGridEh1) << key;
    }
    // Row 1 instead of row 0 shows that Enter takes the current row and not just the first.
    append.DBGridEh1->setCurrentRow(1);
    // The text is read before the key press, because adding the tag may change the list.
    const QString second = append.DBGridEh1->item(1)->text();
    QTest::keyClick(append.DBGridEh1, Qt::Key_Return);
    EXPECT_EQ(append.AppendedTags(), QStringList{second});
    EXPECT_EQ(QApplication::focusWidget(), append.RzEdit1);

    // Enter in the search adds the one tag listed, and moves to the list when several are.
    append.RzEdit1->setText(QStringLiteral("F0"));
    // The filter must leave exactly one tag, F01, since Enter adds directly in that case alone.
    ASSERT_EQ(append.DBGridEh1->count(), 1);
    QTest::keyClick(append.RzEdit1, Qt::Key_Return);
    EXPECT_EQ(append.AppendedTags(), (QStringList{second, QStringLiteral("F01")}));
    append.RzEdit1->setText(QString());
    // Key_Enter is the keypad's key and Key_Return the main one; both have to work in the search.
    QTest::keyClick(append.RzEdit1, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), append.DBGridEh1);
    // With several tags listed Enter adds none, so the count stays at the two chosen earlier.
    EXPECT_EQ(append.AppendedTags().size(), 2);
    // Enter must not reach a default button and close the dialog while tags are still being
    // picked.
    EXPECT_TRUE(append.isVisible());
    EXPECT_EQ(tagRow("F01").value("Deskstatus").toInt(), 0);  // nothing issued before F2
}

TEST_P(RoomWindowTest, OpeningFormEnterMovesOnAndTheTagCellIsEditedInPlace)
{
    fdm->Run("INSERT INTO Syd (Sydbm, Sy_BF_Fee) VALUES ('S01', 1)");
    fdm->Run("INSERT INTO ygzl (yggh, ygxm) VALUES ('07', ?)", {QStringLiteral("小李")});
    TFkfdj form(desk(), QStringLiteral("401"), QStringLiteral("标准间"));  // no tag 401
    form.show();
    QApplication::setActiveWindow(&form);
    // This is the order in which Enter walks the form. RzEdit9 is left out: it shows the name
    // found for the staff number and is not a stop.
    const QList<QWidget*> chain{form.RzEdit3, form.RzEdit4, form.RzEdit5, form.RzComboBox1, form.RzEdit7,
                                form.RzEdit8, form.wwDBDateTimePicker1, form.RzMemo1, form.RzComboBox2};
    // Entered before the walk so that a known number is there when Enter leaves RzEdit4; the name
    // is checked in RzEdit9 afterwards.
    form.RzEdit4->setText("07");
    // The loop stops one short of the end. That keeps chain[i + 1] in range, and it leaves out
    // Enter in RzComboBox2, which confirms the form instead of moving on.
    for (int i = 0; i + 1 < chain.size(); ++i) {
        // Setting the focus anew for each step keeps one failed move from failing the ones after
        // it.
        chain[i]->setFocus();
        QTest::keyClick(chain[i], Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), chain[i + 1]) << i;
    }
    EXPECT_EQ(form.RzEdit9->text(), "小李");
    EXPECT_TRUE(form.RzMemo1->toPlainText().isEmpty());  // Enter in the remark moved on, wrote no line
    // F6 jumps straight to the guest's name from wherever the focus is.
    QTest::keyClick(&form, Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), form.RzEdit5);

    // F9 selects row 0; Enter opens the editor over its tag; an unknown tag keeps it open.
    QTest::keyClick(form.RzEdit5, Qt::Key_F9);
    EXPECT_EQ(form.RzListView1->currentItem(), form.RzListView1->topLevelItem(0));
    QTest::keyClick(form.RzListView1, Qt::Key_Return);
    ASSERT_TRUE(form.TagCellEditor->isVisible());
    EXPECT_EQ(form.TagCellEditor->text(), "401");
    QString seen;
    AnswerModals({Box(&seen)});
    form.TagCellEditor->setText("G9");
    QTest::keyClick(form.TagCellEditor, Qt::Key_Return);
    EXPECT_EQ(seen, "G9手牌不存在，不能开房！");
    EXPECT_TRUE(form.TagCellEditor->isVisible());
    form.TagCellEditor->setText("A01");
    QTest::keyClick(form.TagCellEditor, Qt::Key_Return);
    EXPECT_FALSE(form.TagCellEditor->isVisible());
    // The edit replaces the tag and leaves the room alone, so room 401 is now opened on tag A01.
    EXPECT_EQ(form.RzListView1->topLevelItem(0)->text(1), "A01");
    EXPECT_EQ(form.RzListView1->topLevelItem(0)->text(2), "401");

    // Enter in the scheme box confirms; a room under repair is refused, then opened once free.
    AnswerModals({Box(&seen)});
    form.RzComboBox2->setFocus();
    QTest::keyClick(form.RzComboBox2, Qt::Key_Return);
    // Shows that Enter really tried to open the room and that the queued box was used up by its
    // refusal.
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(seen, "401客房当前状态不能开房！");
    // The state changes in the database while the form stays open, so the next attempt succeeds
    // only if it reads the room again.
    fdm->Run("UPDATE BFH SET BF_Status = 0 WHERE BF_bm = '401'");
    // F8 confirms as Enter in the scheme box does.
    QTest::keyClick(&form, Qt::Key_F8);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(stayOf("401").value("Bfsph").toString(), "A01");
    EXPECT_EQ(stayOf("401").value("BFFwxm").toString(), "小李");
}

// The form opens where the cashier types first: the voucher, from where Enter walks on; typed
// keys alone fill the stay.
TEST_P(RoomWindowTest, OpeningFormTakesTheKeysFromTheVoucherOn)
{
    fdm->Run("INSERT INTO Syd (Sydbm, Sy_BF_Fee) VALUES ('S01', 1)");
    fdm->Run("INSERT INTO ygzl (yggh, ygxm) VALUES ('07', ?)", {QStringLiteral("小李")});
    TFkfdj form(desk(), QStringLiteral("101"), QStringLiteral("标准间"));
    form.show();
    form.activateWindow();
    // Focus can be checked and keys sent to the focused widget once the window is active, and
    // activation may arrive late.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::focusWidget(), form.RzEdit3);
    // No field is named here: each value goes to whatever has the focus, and Enter moves on. A
    // changed order would put V9, 07 or Zhang into the wrong column of the stay.
    for (const QString& typed : {QStringLiteral("V9"), QStringLiteral("07"), QStringLiteral("Zhang")}) {
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // F8 confirms from the fourth stop, so the remaining fields keep what the form gave them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const QSqlRecord stay = stayOf("101");
    EXPECT_EQ(stay.value("djh").toString(), "V9");
    EXPECT_EQ(stay.value("BFFwGh").toString(), "07");
    EXPECT_EQ(stay.value("BfKH").toString(), "Zhang");
}

TEST_P(RoomWindowTest, StateWindowKeysAndRefusalOfAnOccupiedRoom)
{
    // The window opens on room 301, which is occupied, so confirming it unchanged has to be
    // refused further down.
    TFkfztgl state(desk(), QStringLiteral("301"));
    EXPECT_TRUE(state.RzRadioButton1->isChecked());
    // Up and Down cycle the first three choices forward; "&" and "(" are dropped.
    const QList<QRadioButton*> cycle{state.RzRadioButton2, state.RzRadioButton3, state.RzRadioButton1};
    // From button 1, Down goes to 2, Up goes on to 3, and Down returns to 1. Up moves forward as
    // well and does not step back.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(state.RzEdit1, i % 2 ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_TRUE(cycle[i]->isChecked()) << i;
    }
    QTest::keyClicks(state.RzEdit1, "&(");
    EXPECT_EQ(state.RzEdit1->text(), "301");

    QString seen;
    AnswerModals({Tip(&seen)});
    // Enter confirms the window; the occupied room keeps its status 1 and the window stays usable
    // for another room.
    QTest::keyClick(state.RzEdit1, Qt::Key_Return);
    EXPECT_EQ(seen, "该房间号正在使用！");
    EXPECT_EQ(roomRow("301").value("BF_Status").toInt(), 1);

    state.RzEdit1->setText("205");
    // This choice stores status 7; room 205 starts from 5 in the fixture, so the change is
    // visible.
    state.RzRadioButton5->setChecked(true);
    state.RzMemo1->setPlainText(QStringLiteral("留给老板"));
    QTest::keyClick(state.RzEdit1, Qt::Key_Return);
    EXPECT_EQ(state.result(), QDialog::Accepted);
    EXPECT_EQ(roomRow("205").value("BF_Status").toInt(), 7);
    EXPECT_EQ(roomRow("205").value("Bf_Remark").toString(), "留给老板");
    // One entry in all: the refused attempt on 301 announced nothing.
    EXPECT_EQ(sent, (QStringList{"|205|"}));
}

}  // namespace
