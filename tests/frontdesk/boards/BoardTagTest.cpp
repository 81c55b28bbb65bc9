/*
 * Drives a TagBoard against a database seeded with six tags, and checks what the board shows and
 * which signals it sends. SetUp writes the rows and gives the board its station; each test then
 * calls BuildTagBoard before it looks at a panel. Rows changed in the table afterwards show up
 * through a rebuild or RefreshTags, while double-clicks and typed codes come out as order, dialog
 * or direct-issue signals. TagCodes, TagStatuses, TagCards and the panels share one index, which
 * IndexOf and PanelOf rely on.
 */
#include "BoardTestData.h"
#include "boards/BoardEntry.h"
#include "boards/BoardPanel.h"
#include "boards/StatusColours.h"
#include "boards/TagBoard.h"
#include "support/DbFixture.h"
#include "support/ModalHelper.h"
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

namespace {
const QString Men = QStringLiteral("男宾手牌");
const QString Women = QStringLiteral("女宾手牌");

class BoardTagTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // GTEST_SKIP or a fatal failure in the base SetUp only returns from that function, so
        // without this check the inserts would run on a database that may not be ready.
        if (IsSkipped() || HasFatalFailure()) return;
        AddTag(*fdm, "A01", 0, Men, "01", "CARD01", "一号");
        AddTag(*fdm, "A02", 1, Men, "01", QString(), "二号");
        AddTag(*fdm, "A03", 2, Women, "01");
        AddTag(*fdm, "A04", 4, Women, "01");
        // A011 begins with the whole of A01, so a refresh that matched codes by prefix or
        // substring would touch both. B01 below is in area 02 and must stay off this board.
        AddTag(*fdm, "A011", 0, Men, "01");
        AddTag(*fdm, "B01", 1, Men, "02");
        board = std::make_unique<TagBoard>(*fdm);
        board->SetStation(QStringLiteral("01"), true, false);
    }
    // Gives -1 for a code that is not on the board, so PanelOf is only meant for codes the current
    // build has listed.
    int IndexOf(const QString& code) const { return int(board->TagCodes.indexOf(code)); }
    BoardPanel* PanelOf(const QString& code) const { return board->Panel(IndexOf(code)); }

    // Stays null when SetUp returns early; the test body does not run in that case.
    std::unique_ptr<TagBoard> board;
};
DB_TEST_SUITE(BoardTagTest);

TEST_P(BoardTagTest, ShowsTheAreaTagsColouredByState)
{
    // AllTagKinds with -1 filters by neither kind nor state, which leaves the five tags of area
    // 01.
    ASSERT_TRUE(board->BuildTagBoard(AllTagKinds, -1));
    EXPECT_EQ(board->TagCodes, QStringList({"A01", "A02", "A03", "A04", "A011"}));
    EXPECT_EQ(board->TagStatuses, QStringList({"0", "1", "2", "4", "0"}));
    EXPECT_EQ(board->TagCards[0], QStringLiteral("CARD01"));
    EXPECT_EQ(PanelOf("A01")->Colour(), StatusColours.Free);
    EXPECT_EQ(PanelOf("A02")->Colour(), StatusColours.InUse);
    EXPECT_EQ(PanelOf("A03")->Colour(), StatusColours.Locked);
    EXPECT_EQ(PanelOf("A04")->Colour(), StatusColours.Held);
    // A caption is the code, a carriage return and the word for the state.
    EXPECT_EQ(PanelOf("A02")->Caption(), QStringLiteral("A02\r占用"));
    EXPECT_EQ(PanelOf("A01")->toolTip(), QStringLiteral("一号"));
    // Panels run left to right with a 2 px gap.
    EXPECT_EQ(PanelOf("A01")->pos(), QPoint(2, 2));
    // The first panel starts at 2, so with the gap each panel takes 57 px: 2 + 55 + 2 = 59.
    EXPECT_EQ(PanelOf("A02")->pos(), QPoint(59, 2));
}

TEST_P(BoardTagTest, FiltersByKindAndStatusAndCountsTheHeads)
{
    // Only A09 and A08 should enter the count of departures: A07 belongs to another shift and B09
    // to another area.
    AddSettledTag(*fdm, "A09", Men);
    AddSettledTag(*fdm, "A08", Men);
    AddSettledTag(*fdm, "A07", Men, QStringLiteral("JB0001"));  // an earlier shift
    AddSettledTag(*fdm, "B09", Men, QStringLiteral("*"), QStringLiteral("02"));

    ASSERT_TRUE(board->BuildTagBoard(Women, 2));
    EXPECT_EQ(board->TagCodes, QStringList({"A03"}));

    // Changing the tab also drops the state filter. The build above asked for state 2, yet A04
    // with state 4 is back.
    board->tabc->setCurrentIndex(2);  // 女宾手牌, all states
    EXPECT_EQ(board->TagCodes, QStringList({"A03", "A04"}));
    // Kind and state apply together: A01 and A011 are free, but neither is of the women's kind, so
    // no panel is left.
    board->RzBitBtn24->click();  // 空闲, still of the women's kind
    EXPECT_EQ(board->PanelCount(), 0);

    board->tabc->setCurrentIndex(1);  // 男宾手牌, all states
    EXPECT_EQ(board->TagCodes, QStringList({"A01", "A02", "A011"}));
    board->RzBitBtn19->click();  // 占用
    EXPECT_EQ(board->TagCodes, QStringList({"A02"}));
    // The first tab lifts the kind filter, so the locked tag is found although it is of the
    // women's kind.
    board->tabc->setCurrentIndex(0);
    board->RzBitBtn16->click();  // 锁定
    EXPECT_EQ(board->TagCodes, QStringList({"A03"}));
    // The side list shows the tags of the chosen state.
    EXPECT_EQ(board->DBGridEh1->rowCount(), 1);
    EXPECT_EQ(board->DBGridEh1Footer->text(), QStringLiteral("共1位"));

    // Written straight to the table after the board was built, so the click below has to read the
    // rows again for the time to appear.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstart = ? WHERE Deskcode = 'A02'"), {QDateTime(QDate(2026, 12, 15), QTime(21, 5))});
    board->RzBitBtn25->click();
    EXPECT_EQ(board->PanelCount(), 5);
    EXPECT_EQ(board->DBGridEh1->item(0, 0)->text(), QStringLiteral("A02"));  // -1 lists the tags in use
    // Its arrival time shows whole, not cut after the date.
    const QString arrived = board->DBGridEh1->item(0, 1)->text();
    EXPECT_EQ(arrived, QStringLiteral("2026-12-15 21:05"));
    // The column must be wider than the text at the grid's own font, or the view would elide the
    // time.
    EXPECT_GT(board->DBGridEh1->columnWidth(1), board->DBGridEh1->fontMetrics().horizontalAdvance(arrived));
    // In house are A02 for the men and A03 and A04 for the women, so locked and held tags count as
    // present; B01 is of another area. With the departures A09 and A08 the total is 3 + 2 = 5.
    EXPECT_EQ(board->labkf->text(), QStringLiteral("在店共:3位[男宾1;女宾2] 本班离店:2位[男宾2] 总计:[消费+离店]5位"));

    ASSERT_TRUE(board->UpdateKindTabCaptions());
    EXPECT_EQ(board->tabc->tabText(0), QStringLiteral("所有手牌F5(5)"));
    // Counts tags in whatever state: A01, A02 and A011. The kind checked next has no tag among the
    // rows added here, and its caption carries no number.
    EXPECT_EQ(board->tabc->tabText(1), QStringLiteral("男宾手牌(3)"));
    EXPECT_EQ(board->tabc->tabText(3), QStringLiteral("贵宾男牌"));
}

TEST_P(BoardTagTest, RefreshReReadsOnlyTheTagsNamedBetweenBars)
{
    ASSERT_TRUE(board->BuildTagBoard(AllTagKinds, -1));
    // From here the table and the board disagree; the checks below show which rows each refresh
    // picks up.
    SetTagStatus(*fdm, "A01", 1, "新");
    SetTagStatus(*fdm, "A011", 1);
    SetTagStatus(*fdm, "A03", 2, "锁");
    SetTagStatus(*fdm, "A04", 0, "空");

    // A0 is the start of several codes but the whole of none, so nothing is re-read and the old
    // states stay, though the call still succeeds.
    ASSERT_TRUE(board->RefreshTags(QStringLiteral("|A0|")));
    EXPECT_EQ(board->TagStatuses, QStringList({"0", "1", "2", "4", "0"}));
    EXPECT_EQ(PanelOf("A01")->Caption(), QStringLiteral("A01\r空闲"));

    // ZZ9 is not on the board. It is passed over without failing the refresh or keeping A01 from
    // being read.
    ASSERT_TRUE(board->RefreshTags(QStringLiteral("|A01|ZZ9|")));
    EXPECT_EQ(board->TagStatuses, QStringList({"1", "1", "2", "4", "0"}));  // A011 not re-read
    EXPECT_EQ(PanelOf("A01")->Caption(), QStringLiteral("A01\r占用"));
    EXPECT_EQ(PanelOf("A01")->Colour(), StatusColours.InUse);
    EXPECT_EQ(PanelOf("A01")->toolTip(), QStringLiteral("新"));
    EXPECT_EQ(PanelOf("A011")->Colour(), StatusColours.Free);

    // A locked tag keeps its caption; a held tag turned free reads 空闲 without its hint.
    PanelOf("A03")->SetCaption(QStringLiteral("A03\r旧字"));
    // The doubled bar leaves an empty name between the two codes, which must not upset the
    // parsing.
    ASSERT_TRUE(board->RefreshTags(QStringLiteral("|A03||A04|")));
    EXPECT_EQ(PanelOf("A03")->Caption(), QStringLiteral("A03\r旧字"));
    EXPECT_EQ(PanelOf("A03")->Colour(), StatusColours.Locked);
    EXPECT_EQ(PanelOf("A04")->Caption(), QStringLiteral("A04\r空闲"));
    EXPECT_EQ(PanelOf("A04")->Colour(), StatusColours.Free);
    // The row does hold a hint, 空, so the empty tooltip comes from the board and not from the
    // data.
    EXPECT_TRUE(PanelOf("A04")->toolTip().isEmpty());
    // The counters follow the refresh.
    EXPECT_EQ(board->DBGridEh1Footer->text(), QStringLiteral("共3位"));
}

TEST_P(BoardTagTest, CheckoutElsewhereMarksUntilTheNextRefresh)
{
    ASSERT_TRUE(board->BuildTagBoard(AllTagKinds, -1));
    // Matching ignores case, so a02 finds A02, but it still takes whole codes: A0 marks nothing
    // and A01 stays free.
    board->MarkBusyElsewhere(QStringLiteral("|a02|A0|"));
    EXPECT_EQ(PanelOf("A02")->Colour(), StatusColours.BusyElsewhere);
    // The mark puts the locked state into the board's own list. The table still says 1, which is
    // what the refresh further down brings back.
    EXPECT_EQ(board->TagStatuses[IndexOf("A02")], QStringLiteral("2"));
    EXPECT_EQ(PanelOf("A01")->Colour(), StatusColours.Free);

    QSignalSpy order(board.get(), &TagBoard::OrderWindowRequested);
    // A tag in use would normally ask for the order window; the mark must hold that back while
    // another station is checking the tag out.
    board->TagDoubleClick(IndexOf("A02"));
    EXPECT_EQ(order.count(), 0);

    ASSERT_TRUE(board->RefreshTags(QStringLiteral("|A02|")));
    EXPECT_EQ(PanelOf("A02")->Colour(), StatusColours.InUse);
    EXPECT_EQ(board->TagStatuses[IndexOf("A02")], QStringLiteral("1"));
}

TEST_P(BoardTagTest, DoubleClickAsksForWhatTheTagStateCallsFor)
{
    // The three int fields are the expected number of signals of each sort. A null tip means that
    // no message is expected.
    struct Case {
        bool mayIssue, withoutConfirm;
        const char* tag;
        int order, dialog, direct;
        const char* tip;
    };
    const Case cases[] = {
        {true, false, "A02", 1, 0, 0, nullptr},  // in use
        {true, false, "A04", 1, 0, 0, nullptr},  // held
        {true, false, "A03", 0, 0, 0, nullptr},  // locked
        {true, false, "A01", 0, 1, 0, nullptr},  // free
        {true, true, "A01", 0, 0, 1, nullptr},   // free, issued without a question
        {false, true, "A01", 0, 0, 0, "该收银点不能进行发牌！"},
        {false, false, "A02", 1, 0, 0, nullptr},  // ordering needs no issue right
    };
    ASSERT_TRUE(board->BuildTagBoard(AllTagKinds, -1));
    board->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.mayIssue ? " may issue" : " no issue") + (c.withoutConfirm ? " direct" : ""));
        // Rights change from case to case without another BuildTagBoard, so the board has to apply
        // them at the moment of the double-click.
        board->SetStation(QStringLiteral("01"), c.mayIssue, c.withoutConfirm);
        // New spies for each case keep the signals of earlier cases out of the counts.
        QSignalSpy order(board.get(), &TagBoard::OrderWindowRequested);
        QSignalSpy dialog(board.get(), &TagBoard::IssueDialogRequested);
        QSignalSpy direct(board.get(), &TagBoard::DirectIssueRequested);
        QString seen;
        // Has to be set up before the double-click, because a modal message blocks inside that
        // call until something presses its button.
        if (c.tip) AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
        QTest::mouseDClick(PanelOf(QString::fromLatin1(c.tag)), Qt::LeftButton);
        EXPECT_EQ(order.count(), c.order);
        EXPECT_EQ(dialog.count(), c.dialog);
        EXPECT_EQ(direct.count(), c.direct);
        // Whichever signal fired must name the clicked tag in its first argument. The count is
        // tested first because at(0) needs an entry.
        for (QSignalSpy* spy : {&order, &dialog, &direct}) {
            if (spy->count()) {
                EXPECT_EQ(spy->at(0).at(0).toString(), QString::fromLatin1(c.tag));
            }
        }
        if (c.tip) {
            EXPECT_EQ(seen, QString::fromUtf8(c.tip));
            // Nothing left pending shows that the message really came up and was answered.
            EXPECT_EQ(PendingModalActions(), 0);
        }
        // The tag is selected even when no signal follows, as with the locked A03 or a free tag at
        // a station without the issue right.
        EXPECT_EQ(board->SelectedTagCode(), QString::fromLatin1(c.tag));
    }
    // A rebuild clears the selection.
    ASSERT_TRUE(board->BuildTagBoard(AllTagKinds, -1));
    EXPECT_EQ(board->SelectedTagPanel(), nullptr);
    // A02 was the tag of the last case, so it is the one that could still be marked.
    EXPECT_FALSE(PanelOf("A02")->Selected());
}

TEST_P(BoardTagTest, EnterOnATypedCodeOrWristbandIdActsOnThatTag)
{
    ASSERT_TRUE(board->BuildTagBoard(AllTagKinds, -1));
    board->show();
    // Both spies live through the whole test and their counts add up: one order and one dialog
    // make the 2 that later steps must not exceed.
    QSignalSpy order(board.get(), &TagBoard::OrderWindowRequested);
    QSignalSpy dialog(board.get(), &TagBoard::IssueDialogRequested);

    // Surrounding blanks and case are ignored, and the entry is emptied once the code has been
    // handled.
    board->RzEdit1->setText(QStringLiteral(" a02 "));
    QTest::keyClick(board->RzEdit1, Qt::Key_Return);
    ASSERT_EQ(order.count(), 1);
    EXPECT_EQ(order.at(0).at(0).toString(), QStringLiteral("A02"));
    EXPECT_TRUE(board->RzEdit1->text().isEmpty());

    board->RzEdit1->setText(QStringLiteral("card01"));  // the wristband id of A01
    // Key_Enter is the keypad key, Key_Return the main one; both must work.
    QTest::keyClick(board->RzEdit1, Qt::Key_Enter);
    ASSERT_EQ(dialog.count(), 1);
    EXPECT_EQ(dialog.at(0).at(0).toString(), QStringLiteral("A01"));

    board->RzEdit1->setText(QStringLiteral("B01"));  // another area's tag
    QTest::keyClick(board->RzEdit1, Qt::Key_Return);
    // A tag outside the station's area opens nothing, yet the entry is cleared for the next code.
    EXPECT_EQ(order.count() + dialog.count(), 2);
    EXPECT_TRUE(board->RzEdit1->text().isEmpty());

    QString seen;
    // An entry of blanks alone brings up a message, so its answer must be waiting before the key
    // is sent.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    board->RzEdit1->setText(QStringLiteral("  "));
    QTest::keyClick(board->RzEdit1, Qt::Key_Return);
    EXPECT_EQ(seen, QStringLiteral("请输入正确的手牌号！"));
    EXPECT_EQ(order.count() + dialog.count(), 2);

    // Keyboard commands are not typed into the entry.
    board->RzEdit1->setFocus();
    // The entry drops *, + and / and keeps the letters and digits, which leaves A01.
    QTest::keyClicks(board->RzEdit1, QStringLiteral("A*0+1/"));
    EXPECT_EQ(board->RzEdit1->text(), QStringLiteral("A01"));
}
}  // namespace
