/*
 * Drives the discount windows with clicks, typed keys and direct field changes, then compares what
 * the widgets show with what the tables hold. Heads are added in a dialog and appear in the two
 * trees of the levels window; their entries are made in a second window beside a category tree and
 * show up in its grid. A modal window blocks the click that opens it, so a test must queue its
 * answer with AnswerModals before clicking. PendingModalActions then tells whether the expected
 * window really came.
 */
#include "../BackOfficeFixture.h"
#include "catalogue/CatalogueGrid.h"
#include "discounts/DiscountSchemeService.h"
#include "discounts/TFhydj.h"
#include "discounts/TFhydjxx.h"
#include "discounts/TFzkxx.h"
#include "discounts/TFzkxxsz.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class DiscountWindowsTest : public BackOfficeTest {
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LogInAsAdmin();
        // 果汁 and 茶 both hang under 饮品 and get one item each below, so choosing 饮品 reaches two
        // items.
        fdm->Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('1SPFL', '饮品', 'XMFL')"));
        fdm->Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('11SPFL', '果汁', '1SPFL')"));
        fdm->Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('21CPL', '茶', '1SPFL')"));
        for (const char* item : {"000001|橙汁|11SPFL", "000002|绿茶|21CPL"}) {
            const QStringList p = QString::fromUtf8(item).split(u'|');
            fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, xmlb, xmxsj, xmkczt, xfjfxm) VALUES (?, ?, ?, 40, 0, 0)"),
                     {p[0], p[1], p[2]});
        }
    }
    static QTreeWidgetItem* Find(QTreeWidget* tree, const QString& text)
    {
        // Matches the start of the text at any depth, so a scheme is found by its name without the
        // dates behind it. The first hit wins. Callers that use the result directly need the node
        // to exist, because a miss gives null.
        const auto found = tree->findItems(text, Qt::MatchRecursive | Qt::MatchStartsWith);
        return found.isEmpty() ? nullptr : found.first();
    }
    QStringList Entries()
    {
        // Reads head, item and kind only, in a fixed order. Trimming drops any padding the columns
        // add, so the rows compare equal to plain text.
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT zklbbm, xmcode, xmdzzt FROM zkmx ORDER BY zklbbm, xmcode"));
        QStringList rows;
        while (q.next()) rows << q.value(0).toString().trimmed() + u'|' + q.value(1).toString().trimmed() + u'|' +
                                    q.value(2).toString().trimmed();
        return rows;
    }
};
DB_TEST_SUITE(DiscountWindowsTest);

TEST_P(DiscountWindowsTest, MainButtonOpensTheLevelsWindow)
{
    main->show();
    QString title;
    // Queued first because the click does not return until the window has closed.
    AnswerModals({CloseWindow(&title)});
    main->Button(QStringLiteral("RzBmpButton12"))->click();
    EXPECT_EQ(title, QStringLiteral("TFhydj"));
    // Zero means the queued close was used, so a modal window did open.
    EXPECT_EQ(PendingModalActions(), 0);
}

TEST_P(DiscountWindowsTest, ALevelAndASchemeGetEntriesThroughTheWindows)
{
    TFhydj levels(main->Desk());
    {
        // The dialog is given the levels window, whose trees must show the new head after saving
        // without being reopened.
        TFhydjxx dialog(main->Desk(), levels, VipKind);
        EXPECT_EQ(dialog.RzEdit2->text(), QStringLiteral("0000"));
        dialog.djmc_ed->setText(QStringLiteral("金卡"));
        dialog.RzEdit1->setText(QStringLiteral("1.2"));
        dialog.Save();
        // A new-row dialog stays for the next one.
        EXPECT_EQ(dialog.RzEdit2->text(), QStringLiteral("0001"));
        EXPECT_TRUE(dialog.djmc_ed->text().isEmpty());
    }
    {
        TFhydjxx dialog(main->Desk(), levels, SchemeKind);
        // The scheme dialog goes on with the level's numbering: 0000 is taken, so 0001 is
        // proposed.
        EXPECT_EQ(dialog.RzEdit3->text(), QStringLiteral("0001"));
        dialog.RzEdit4->setText(QStringLiteral("周末八折"));
        dialog.RzDateTimePicker1->setDate(QDate(2026, 12, 1));
        dialog.RzDateTimePicker2->setDate(QDate(2026, 12, 31));
        dialog.RzCheckBox1->setChecked(true);
        dialog.RzCheckBox2->setChecked(true);
        dialog.Save();
    }
    ASSERT_NE(Find(levels.RzTreeView1, QStringLiteral("金卡")), nullptr);
    EXPECT_NE(Find(levels.RzTreeView2, QStringLiteral("周末八折[26-12-01至26-12-31]")), nullptr);

    // A category node of the entries window: one "折" row per item of its subtree.
    TFzkxxsz entries(main->Desk(), VipKind, QStringLiteral("0000"));
    EXPECT_EQ(LogRows(QStringLiteral("打开项目设置窗口"), QStringLiteral("DK")), 1);
    EXPECT_EQ(entries.RzComboBox1->currentText(), QStringLiteral("金卡"));
    entries.cptree->setCurrentItem(Find(entries.cptree, QStringLiteral("饮品")));
    // Runs while the dialog is open. A failing ASSERT leaves only this lambda and not the test.
    // The field lbbm reads 1 here, where the target is a category.
    AnswerModals({[](QWidget* modal) {
        auto* dialog = qobject_cast<TFzkxx*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->lbbm->text(), QStringLiteral("1"));
        dialog->RzEdit3->setText(QStringLiteral("0.85"));
        dialog->RzBitBtn2->click();
    }});
    // The click returns after the queued action has saved and closed the dialog, so the table can
    // be read right away.
    entries.RzBitBtn1->click();
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("0000|000001|折"), QStringLiteral("0000|000002|折")}));
    EXPECT_EQ(entries.DBGridEh7->rowCount(), 2);

    // One item with a member price replaces its ratio entry.
    entries.cptree->setCurrentItem(Find(entries.cptree, QStringLiteral("绿茶")));
    // The radio button switches the entry from ratio to price before saving, so 000002 changes
    // from 折 to 价 while 000001 keeps its ratio.
    AnswerModals({[](QWidget* modal) {
        auto* dialog = qobject_cast<TFzkxx*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->RzRadioButton2->setChecked(true);
        dialog->RzEdit4->setText(QStringLiteral("30"));
        dialog->RzBitBtn2->click();
    }});
    entries.RzBitBtn1->click();
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("0000|000001|折"), QStringLiteral("0000|000002|价")}));

    // 全部删除 on the item node takes that item's entry.
    QString asked;
    AnswerModals({ClickButton(QStringLiteral("Yes"), &asked)});
    entries.RzBitBtn5->click();
    EXPECT_EQ(asked, QStringLiteral("真的要删除类别 绿茶 的折扣信息吗？"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("0000|000001|折")});

    // The level's grid in the levels window shows what was set.
    levels.RzTreeView1->setCurrentItem(Find(levels.RzTreeView1, QStringLiteral("金卡")));
    EXPECT_EQ(levels.DBGridEh7->rowCount(), 1);
    // A level with entries is not deleted.
    QString refused;
    AnswerModals({ClickButton(QStringLiteral("OK"), &refused)});
    levels.RzBitBtn6->click();
    EXPECT_EQ(refused, QStringLiteral("当前目录已经存在具体的项目，请删除列表的信息后再删除此目录！"));
    EXPECT_EQ(DiscountSchemeService(*fdm, *main).Heads(VipKind).size(), 1);
    // Without entries it goes after the question.
    fdm->Run(QStringLiteral("DELETE FROM zkmx"));
    QString question;
    AnswerModals({ClickButton(QStringLiteral("Yes"), &question)});
    levels.RzBitBtn6->click();
    EXPECT_EQ(question, QStringLiteral("真的要删除 金卡 吗？"));
    EXPECT_TRUE(DiscountSchemeService(*fdm, *main).Heads(VipKind).isEmpty());
    // The top node stays when its last level is deleted; only the children go.
    EXPECT_EQ(levels.RzTreeView1->topLevelItem(0)->childCount(), 0);
}

// A ratio is kept to the millionths: a digit beyond them is refused with the box's words and
// nothing is written, never rounded away; a trailing zero is no digit more.
TEST_P(DiscountWindowsTest, ARatioTypedPastTheMillionthsIsRefused)
{
    struct Case {
        const char* typed;
        bool refused;  // else saved as 0.856789
    };
    // Seven digits are refused when the seventh counts. 0.8567890 also has seven, but its value is
    // 0.856789, so it is saved.
    const Case cases[] = {{"0.8567891", true}, {"0.856789", false}, {"0.8567890", false}};
    // Returns the stored ratio with exactly six decimals, whatever scale the database reports, so
    // 0.856789 compares as text. A null, as when the refused save left no row, becomes the word
    // "nothing".
    const auto stored = [&](const QString& sql) {
        const QVariant v = fdm->Scalar(sql);
        return v.isNull() ? QStringLiteral("nothing") : decimal::formatScaled(decimal::scaledFromVariant(v, 6), 6);
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        const bool refused = c.refused;
        const QString expected = refused ? QStringLiteral("nothing") : QStringLiteral("0.856789");
        SCOPED_TRACE(c.typed);
        // Each round starts without entries and heads; otherwise the ratio or the name 银卡 of the
        // round before would disturb this one.
        fdm->Run(QStringLiteral("DELETE FROM zkmx"));
        fdm->Run(QStringLiteral("DELETE FROM zkfs"));
        ASSERT_TRUE(DiscountSchemeService(*fdm, *main).AddLevel([] {
            DiscountHead h;
            h.Code = QStringLiteral("0000");
            h.Name = QStringLiteral("金卡");
            h.Ratio = QStringLiteral("1");
            return h;
        }()));

        // The item's discount ratio (项目折扣维护), typed and saved with F2.
        TFzkxx entry(main->Desk(), QStringLiteral("0000"), QStringLiteral("金卡"), {QStringLiteral("000001"), false},
                     QStringLiteral("橙汁"));
        entry.show();
        // The box is emptied first because typed keys are added to the text already there. Real
        // key events also pass any input check of the box, which setText would skip.
        entry.RzEdit3->clear();
        QTest::keyClicks(entry.RzEdit3, typed);
        QString told;
        AnswerModals({ClickButton(QStringLiteral("OK"), &told)});
        QTest::keyClick(&entry, Qt::Key_F2);
        // The OK answer is queued in both cases. A refusal shows its box and uses it up, leaving
        // 0; a successful save shows none and leaves 1.
        EXPECT_EQ(PendingModalActions(), refused ? 0 : 1);
        // Drops an unused answer, which would otherwise close a later box unseen or spoil the next
        // count.
        AnswerModals({});
        EXPECT_EQ(told, refused ? QStringLiteral("折扣比率不是一个合法的数字！") : QString());
        // The dialog was opened with show, so its result tells how the save ended: Accepted after
        // saving, still 0 after a refusal.
        EXPECT_EQ(entry.result(), refused ? 0 : int(QDialog::Accepted));
        EXPECT_EQ(stored(QStringLiteral("SELECT xmbl FROM zkmx WHERE xmcode = '000001'")), expected);

        // A level's stored-value ratio (储值比率), typed and saved with its button.
        TFhydj levels(main->Desk());
        TFhydjxx level(main->Desk(), levels, VipKind);
        level.show();
        level.djmc_ed->setText(QStringLiteral("银卡"));
        level.RzEdit1->clear();
        QTest::keyClicks(level.RzEdit1, typed);
        // The variable is shared with the first half. Left uncleared, an old message could pass
        // for a new one.
        told.clear();
        AnswerModals({ClickButton(QStringLiteral("OK"), &told)});
        level.RzBitBtn1->click();
        EXPECT_EQ(PendingModalActions(), refused ? 0 : 1);
        AnswerModals({});
        EXPECT_EQ(told, refused ? QStringLiteral("储值折扣有误！") : QString());
        // The level is looked up by name, since its code was proposed by the dialog. After a
        // refusal there is no such row.
        EXPECT_EQ(stored(QStringLiteral("SELECT zkbl FROM zkfs WHERE zkfsmc = '银卡'")), expected);
    }
}

TEST_P(DiscountWindowsTest, ANodeRenamedInPlaceKeepsItsNameWhenRefused)
{
    DiscountSchemeService service(*fdm, *main);
    DiscountHead level;
    level.Code = QStringLiteral("0000");
    level.Name = QStringLiteral("金卡");
    ASSERT_TRUE(service.AddLevel(level));
    DiscountHead scheme;
    scheme.Code = QStringLiteral("0001");
    scheme.Name = QStringLiteral("周末八折");
    scheme.Begin = QDate(2026, 12, 1);
    scheme.End = QDate(2026, 12, 31);
    ASSERT_TRUE(service.AddScheme(scheme));
    TFhydj levels(main->Desk());

    // The dates shown behind a scheme's name stay out of the stored name.
    Find(levels.RzTreeView2, QStringLiteral("周末八折"))->setText(0, QStringLiteral("周末七折[26-12-01至26-12-31]"));
    EXPECT_EQ(service.Head(QStringLiteral("0001")).Name, QStringLiteral("周末七折"));
    EXPECT_NE(Find(levels.RzTreeView2, QStringLiteral("周末七折[26-12-01至26-12-31]")), nullptr);

    QString refused;
    AnswerModals({ClickButton(QStringLiteral("OK"), &refused)});
    // The scheme in the other tree took this name a moment ago, so the level cannot have it. The
    // node already shows the new text by then and has to be set back to 金卡.
    Find(levels.RzTreeView1, QStringLiteral("金卡"))->setText(0, QStringLiteral("周末七折"));
    EXPECT_EQ(refused, QStringLiteral("等级名称已经存在！"));
    EXPECT_EQ(service.Head(QStringLiteral("0000")).Name, QStringLiteral("金卡"));
    EXPECT_NE(Find(levels.RzTreeView1, QStringLiteral("金卡")), nullptr);

    AnswerModals({ClickButton(QStringLiteral("OK"), &refused)});
    // The top node stands for the tree itself and not for a stored head, so the button answers
    // with a refusal instead of opening a dialog.
    levels.RzTreeView1->setCurrentItem(levels.RzTreeView1->topLevelItem(0));
    levels.RzBitBtn2->click();
    EXPECT_EQ(refused, QStringLiteral("系统默认不允许修改或删除！"));
}

}  // namespace
