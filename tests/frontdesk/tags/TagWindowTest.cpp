/*
 * Works the tag dialogs through their widgets as an operator would, then checks the database and
 * what the dialogs asked of the main window. The fixture's desk() supplies a TagDesk whose
 * callbacks record into lists and a counter shared by all dialogs of a test. A modal question
 * blocks the click that opens it, so its answer is queued with AnswerModals before that click.
 * Tests often carry on from the state an earlier dialog left behind, so the order of their blocks
 * matters.
 */
#include "TagFixture.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "support/ModalHelper.h"
#include "tags/TFghsp.h"
#include "tags/TFhbsp.h"
#include "tags/TFjzspcf.h"
#include "tags/TFlhfp.h"
#include "tags/TFspcf.h"
#include "tags/TFspff.h"
#include "tags/TFspjs.h"
#include "tags/TFtsp.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The dialogs over a login of operator 001 in area "01"; what they ask of the main window
// is recorded.
class TagWindowTest : public TagTest {
protected:
    // The base set-up may skip or fail the test, and a return inside it does not stop this
    // function, hence the check before going on.
    void SetUp() override
    {
        TagTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        login.OperatorCode = QStringLiteral("001");
        login.AreaCode = QStringLiteral("01");
    }
    // Each call builds a new desk over the same connection and login. The callbacks capture this,
    // so a dialog must not outlive the fixture.
    TagDesk desk()
    {
        TagDesk d{*fdm, login};
        d.refreshTags = [this](const QString& codes) { refreshed << codes; };
        // Returns true to tell the dialog that the message went out.
        d.sendTagsChanged = [this](const QString& codes) {
            sent << codes;
            return true;
        };
        d.rebuildTagBoard = [this] { ++rebuilt; };
        d.openOrderWindow = [this](const QString& tag) { ordered << tag; };
        return d;
    }
    // Lists captions with a parent before its children, so a main tag comes ahead of its members.
    // The iterator takes a non-const tree, hence the cast; nothing is changed.
    static QStringList treeCaptions(const QTreeWidget* tree)
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) out << (*it)->text(0);
        return out;
    }
    // Answers a tip by its SpeedButton1 and stores the text in seen; null is passed when the
    // caller reads the text itself.
    static ModalAction Tip(QString* seen) { return ClickButton(QStringLiteral("SpeedButton1"), seen); }

    LoginState login;
    // One entry per callback call, so two separate notices can be told from one that names two
    // tags.
    QStringList refreshed, sent, ordered;
    int rebuilt = 0;
};
DB_TEST_SUITE(TagWindowTest);

// Covers both issue buttons: RzBitBtn7 just issues, RzBitBtn1 goes on to order entry if the issue
// succeeded.
TEST_P(TagWindowTest, IssueDialogIssuesWithTheRemarkAndMayGoOnToOrderEntry)
{
    fdm->Run(QStringLiteral("INSERT INTO bzsm (id, lb, mc) VALUES ('1', '0', '会员')"));
    QString issuedLine;
    {
        TFspff dialog(desk(), QStringLiteral("A01"));
        EXPECT_EQ(dialog.Label1->text(), "真的要发放手牌 A01 吗？");
        EXPECT_EQ(dialog.labsph->text(), "A01");
        // The blank entry comes in addition to the one remark inserted above.
        ASSERT_EQ(dialog.RzComboBox1->count(), 2);
        EXPECT_EQ(dialog.RzComboBox1->currentText(), "    ");
        dialog.RzBitBtn7->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Copied out because the dialog is destroyed at the end of this block.
        issuedLine = dialog.IssuedLineId();
    }
    const QSqlRecord row = tagRow(QStringLiteral("A01"));
    EXPECT_EQ(row.value("Deskstatus").toInt(), 1);
    EXPECT_EQ(row.value("Remark").toString(), "");
    EXPECT_EQ(refreshed, QStringList{"|A01|"});
    EXPECT_EQ(sent, QStringList{"|A01|"});
    // The dialog reports the last of the admission lines booked by the issue.
    EXPECT_EQ(issuedLine, linesOn(QStringLiteral("A01")).last().Pkid);
    EXPECT_TRUE(ordered.isEmpty());

    // F3: issue, then order entry on the tag; a failed issue opens nothing and stays open.
    struct Case { const char* tag; bool issued; };
    // F01 is free; G2 is already in use from the fixture, so its issue fails.
    for (const Case& c : {Case{"F01", true}, Case{"G2", false}}) {
        SCOPED_TRACE(c.tag);
        ordered.clear();
        TFspff dialog(desk(), QLatin1String(c.tag));
        // The blanks around the remark must be gone in the stored row.
        dialog.RzComboBox1->setCurrentText(QStringLiteral(" 会员 "));
        QString tip;
        // An answer is queued only where a tip is expected. The check for pending actions after
        // the click shows that a queued one was really used.
        if (!c.issued) AnswerModals({Tip(&tip)});
        dialog.RzBitBtn1->click();
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.issued);
        EXPECT_EQ(ordered, c.issued ? QStringList{QLatin1String(c.tag)} : QStringList{});
        if (c.issued) {
            EXPECT_EQ(login.SelectedMainTag, QLatin1String(c.tag));
            EXPECT_EQ(tagRow(QLatin1String(c.tag)).value("Remark").toString(), "会员");
        } else {
            EXPECT_EQ(tip, "手牌发放失败！");
        }
    }
}

// Builds a list by tag number and by wristband, including refused entries, and issues what remains
// as one group led by the first row.
TEST_P(TagWindowTest, JointIssueListsTypedTagsAndIssuesThemAsOneGroup)
{
    fdm->Run(QStringLiteral("UPDATE Sph SET DeskCard = '0A0B0C0D' WHERE Deskcode = 'H2'"));
    TFlhfp dialog(desk());
    dialog.show();
    // Types a tag, presses the add button and returns the text of the tip, or an empty string if
    // none was expected. The text is read from labtip before the answer runs, because answering
    // closes the tip. Capturing seen by reference works since the modal runs inside the click.
    auto add = [&](const char* typed, ModalAction answer = nullptr) {
        QString seen;
        if (answer) AnswerModals({[&seen, answer](QWidget* m) {
            if (auto* l = m->findChild<QLabel*>(QStringLiteral("labtip"))) seen = l->text();
            answer(m);
        }});
        dialog.RzEdit1->setText(QString::fromUtf8(typed));
        dialog.RzBitBtn3->click();
        EXPECT_EQ(PendingModalActions(), 0) << typed;
        return seen;
    };
    QString seen;
    AnswerModals({Tip(&seen)});
    dialog.RzBitBtn1->click();
    EXPECT_EQ(seen, "请添加要发放的手牌！");

    add("H1");
    add("0A0B0C0D");  // H2 by its wristband
    add("C01");       // another area: listed
    EXPECT_EQ(add("G2", Tip(nullptr)), "手牌正在被使用！");
    EXPECT_EQ(add("Z9", Tip(nullptr)), "手牌不存在！");
    EXPECT_EQ(add(" ", Tip(nullptr)), "请填写手牌！");
    // A duplicate opens a message box with an OK button instead of the usual tip, so this entry
    // does not go through add.
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    dialog.RzEdit1->setText(QStringLiteral("H1"));
    dialog.RzBitBtn3->click();
    EXPECT_EQ(seen, "该手牌已存在！");
    ASSERT_EQ(dialog.ListedTags(), (QStringList{"H1", "H2", "C01"}));
    EXPECT_EQ(dialog.RzListView1->topLevelItem(0)->text(1), "主");
    EXPECT_EQ(dialog.RzListView1->topLevelItem(1)->text(1), "副");

    // The first row cannot be ticked; removing takes the ticked rows only.
    for (int i : {0, 2}) dialog.RzListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
    // The first row is the group's main tag, and its tick is taken back at once. Removing
    // therefore drops C01 in row 2 and keeps H1.
    EXPECT_EQ(dialog.RzListView1->topLevelItem(0)->checkState(0), Qt::Unchecked);
    dialog.RzBitBtn4->click();
    EXPECT_EQ(dialog.ListedTags(), (QStringList{"H1", "H2"}));

    dialog.RzBitBtn1->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(mainOf(QStringLiteral("H2")), "H1");
    // One message names both tags, with the codes set one after the other.
    EXPECT_EQ(sent, QStringList{"|H1||H2|"});
    EXPECT_EQ(refreshed, QStringList{"|H1||H2|"});
}

// Merging works on whole groups: picking any member brings in its group, and the group picked
// first supplies the main tag.
TEST_P(TagWindowTest, MergeDialogPicksWholeGroupsAndMergesThem)
{
    issueGroup({QStringLiteral("H1")});
    issueGroup({QStringLiteral("H3"), QStringLiteral("H4")});
    issueGroup({QStringLiteral("C01")});  // another area: never offered
    TFhbsp dialog(desk());
    QStringList offered;
    for (int r = 0; r < dialog.DBGridEh1->rowCount(); ++r) offered << dialog.DBGridEh1->item(r, 0)->text();
    // G1 and G2 come from the fixture as one group.
    EXPECT_EQ(offered, (QStringList{"G1", "G2", "H1", "H3", "H4"}));

    // The search must narrow the grid to one row before the button is pressed. The assertion
    // leaves only this lambda, so a failed search skips the click and the test goes on.
    auto pick = [&](const char* search) {
        dialog.RzEdit1->setText(QString::fromUtf8(search));
        ASSERT_EQ(dialog.DBGridEh1->rowCount(), 1) << search;
        dialog.RzBitBtn1->click();
    };
    pick("G2");  // a member brings its group, under its main tag
    EXPECT_EQ(treeCaptions(dialog.RzTreeView1), (QStringList{"G1(主)", "G2(次)"}));
    EXPECT_EQ(dialog.labts->text(), "合并的主手牌：G1");
    pick("H1");  // alone: no question
    QString seen;
    AnswerModals({Tip(&seen)});
    pick("G1");
    EXPECT_EQ(seen, "该手牌已经在合并区！");
    // SpeedButton2 declines, after which the tree must be as it was; the same pick is then
    // accepted with SpeedButton1 and adds both H3 and H4.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton2"), &seen)});  // No: the group stays out
    pick("H4");
    EXPECT_EQ(seen, "该手牌已合并,如继续该手牌的组也将被合并？");
    EXPECT_EQ(treeCaptions(dialog.RzTreeView1), (QStringList{"G1(主)", "G2(次)", "H1(次)"}));
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"))});
    pick("H4");
    EXPECT_EQ(treeCaptions(dialog.RzTreeView1), (QStringList{"G1(主)", "G2(次)", "H1(次)", "H3(次)", "H4(次)"}));

    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    dialog.RzBitBtn3->click();
    EXPECT_EQ(seen, "真的要合并右边一组手牌吗？");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // G1 led the first group picked, so the tags of the other groups end up under it too.
    for (const char* t : {"G2", "H1", "H3", "H4"}) EXPECT_EQ(mainOf(QLatin1String(t)), "G1") << t;
    EXPECT_TRUE(sent.isEmpty());  // no station message
}

// First regroups two members under a new main tag, then dissolves a member in the checkout's view.
// The second part needs the group of H1 and H2 left by the first.
TEST_P(TagWindowTest, SplitDialogsMoveMembersOutAndRegroupOrDissolveThem)
{
    issueGroup({QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"), QStringLiteral("H4")});
    {
        TFspcf dialog(desk(), QStringLiteral("H1"));
        EXPECT_EQ(treeCaptions(dialog.RzTreeView1), (QStringList{"H1(主)", "H2(次)", "H3(次)", "H4(次)"}));
        QString seen;
        AnswerModals({Tip(&seen)});
        // The handler is called directly with the item, which avoids computing a click position in
        // the tree.
        dialog.RzTreeView1DblClick(dialog.RzTreeView1->topLevelItem(0));
        EXPECT_EQ(seen, "主手牌不能被拆分！");
        AnswerModals({Tip(&seen)});
        dialog.RzBitBtn2->click();
        EXPECT_EQ(seen, "没有发现要重组的手牌！");
        QTreeWidgetItem* main = dialog.RzTreeView1->topLevelItem(0);
        // Taking the later child first keeps index 1 on H3 even when the moved row leaves the
        // tree.
        dialog.RzTreeView1DblClick(main->child(2));  // H4
        dialog.RzTreeView1DblClick(main->child(1));  // H3
        EXPECT_EQ(dialog.SplitTags(), (QStringList{"H4", "H3"}));
        AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
        dialog.RzBitBtn2->click();
        EXPECT_EQ(seen, "确认需要重组右边区域的手牌吗？");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // H4 was moved out first and so leads the new group, with H3 under it; H2 stays with H1.
    EXPECT_EQ((QStringList{mainOf("H2"), mainOf("H3"), mainOf("H4")}), (QStringList{"H1", "H4", "H4"}));

    // The checkout's view: dissolving the tag it was opened for makes that tag its main tag.
    login.OperatorRights.cfsp = true;
    // Opened for H2 in the group of H1. The right is granted beforehand.
    TFjzspcf view(desk(), QStringLiteral("H1"), QStringLiteral("H2"));
    EXPECT_EQ(view.windowTitle(), "手牌查看");
    // With H3 and H4 gone, the first child is H2.
    view.RzTreeView1->setCurrentItem(view.RzTreeView1->topLevelItem(0)->child(0));
    // Enter on the selected member moves it out, as a double click does in the other dialog.
    QTest::keyClick(view.RzTreeView1, Qt::Key_Return);
    EXPECT_EQ(view.SplitTags(), QStringList{"H2"});
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"))});
    view.RzBitBtn1->click();
    EXPECT_TRUE(view.Changed());
    // The view now reports H2 as the main tag, so a caller that opened it for H2 must read the
    // group again.
    EXPECT_EQ(view.GroupMainTag(), "H2");
    EXPECT_EQ(mainOf(QStringLiteral("H2")), "H2");
}

// The swap and the give-back by their keys: Enter in the source tag goes on to the target, Enter
// or F2 in the last box confirms.
TEST_P(TagWindowTest, SwapAndReturnGoByTheirKeys)
{
    issueGroup({QStringLiteral("H1")});
    struct Swap {
        const char* from;
        const char* to;
        Qt::Key confirm;
    };
    // The second swap moves the stay back from H2 to H1, so it relies on the first one having
    // succeeded.
    for (const Swap& c : {Swap{"H1", "H2", Qt::Key_Return}, Swap{"H2", "H1", Qt::Key_F2}}) {
        SCOPED_TRACE(c.from);
        TFghsp swap(desk());
        swap.show();
        // The focus check below needs an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&swap));
        swap.RzEdit2->setFocus();
        QTest::keyClicks(swap.RzEdit2, QString::fromLatin1(c.from));
        QTest::keyClick(swap.RzEdit2, Qt::Key_Return);
        EXPECT_TRUE(swap.RzEdit1->hasFocus());
        // Enter in the source box may only move the focus; confirming here would run the swap
        // without a target.
        EXPECT_TRUE(swap.isVisible());
        QTest::keyClicks(swap.RzEdit1, QString::fromLatin1(c.to));
        QTest::keyClick(swap.RzEdit1, c.confirm);
        EXPECT_EQ(swap.result(), QDialog::Accepted);
        EXPECT_EQ(statusOf(QString::fromLatin1(c.from)), 0);
        EXPECT_EQ(statusOf(QString::fromLatin1(c.to)), 1);
    }
    for (const Qt::Key confirm : {Qt::Key_Return, Qt::Key_F2}) {
        SCOPED_TRACE(confirm);
        // Issued again in each round because the previous return freed it.
        issueGroup({QStringLiteral("H3")});
        TFtsp giveBack(desk());
        giveBack.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&giveBack));
        giveBack.RzEdit2->setFocus();
        QTest::keyClicks(giveBack.RzEdit2, QStringLiteral("H3"));
        QTest::keyClick(giveBack.RzEdit2, confirm);
        EXPECT_EQ(giveBack.result(), QDialog::Accepted);
        EXPECT_EQ(statusOf(QStringLiteral("H3")), 0);
    }
}

// Follows one stay through swap and return by the buttons, then locks and unlocks a second tag.
TEST_P(TagWindowTest, SwapReturnAndLockDialogs)
{
    issueGroup({QStringLiteral("H1")});
    issueGroup({QStringLiteral("H3")});
    {
        TFghsp swap(desk());
        QString seen;
        AnswerModals({Tip(&seen)});
        swap.RzEdit2->setText(QStringLiteral("H1"));
        swap.RzEdit1->setText(QStringLiteral("H3"));
        swap.RzBitBtn1->click();
        EXPECT_EQ(seen, "目标手牌正在被使用！");
        EXPECT_NE(swap.result(), QDialog::Accepted);
        // The refused swap left the dialog open, so the target is corrected in the same dialog.
        swap.RzEdit1->setText(QStringLiteral("H2"));
        swap.RzBitBtn1->click();
        EXPECT_EQ(swap.result(), QDialog::Accepted);
        // The board is rebuilt once, for the successful swap alone, and no station message is
        // sent; the return below does send one.
        EXPECT_EQ(rebuilt, 1);
        EXPECT_TRUE(sent.isEmpty());
        EXPECT_EQ(statusOf(QStringLiteral("H2")), 1);
    }
    {
        TFtsp giveBack(desk());
        // H2 is in use here because of the swap in the block above.
        giveBack.RzEdit2->setText(QStringLiteral("H2"));
        giveBack.RzBitBtn1->click();
        EXPECT_EQ(giveBack.result(), QDialog::Accepted);
        EXPECT_EQ(statusOf(QStringLiteral("H2")), 0);
        EXPECT_EQ(sent, QStringList{"|H2|"});
    }
    // Drops the message of the return so that the lock messages can be compared on their own.
    sent.clear();
    // The same dialog serves both directions: the first round finds H3 in use and locks it, the
    // second finds it locked and unlocks it.
    for (const char* expected : {"锁定", "占用"}) {
        TFspjs lock(desk(), QStringLiteral("H3"));
        lock.show();
        EXPECT_EQ(lock.RzEdit3->text(), "手牌丢失");
        QString question;
        AnswerModals({ClickButton(QStringLiteral("Yes"), &question)});
        lock.RzBitBtn1->click();
        // The wording of the question must match the direction, so it is derived from the status
        // expected afterwards.
        EXPECT_EQ(question, QStringLiteral("确认H3要") + (QString::fromUtf8(expected) == QStringLiteral("锁定")
                                                             ? QStringLiteral("锁定吗？") : QStringLiteral("解锁吗？")));
        EXPECT_EQ(lock.result(), QDialog::Accepted);
        EXPECT_EQ(tagRow(QStringLiteral("H3")).value("Deskusing").toString(), QString::fromUtf8(expected));
    }
    EXPECT_EQ(sent, (QStringList{"|H3|", "|H3|"}));
    TFspjs empty(desk(), QStringLiteral("H3"));
    empty.RzEdit3->clear();
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    empty.RzBitBtn1->click();
    EXPECT_EQ(seen, "备注不能为空！");
    // One entry each for the lock and the unlock; the attempt without a remark added none.
    EXPECT_EQ(logCount(), 2);
}

}  // namespace
