/*
 * Runs the staff list and the staff dialog as a user would, by clicks, keys and menu actions on
 * the real windows, and compares the result with the database. Modal windows are answered by
 * callbacks queued beforehand, since the click that opens one returns only after it closes. The
 * tests cover the list's size on screen, a full save with a dictionary entry and a picked address,
 * refusals from the title tree, and the path of the Enter key through the dialog.
 */
#include "../BackOfficeFixture.h"
#include "catalogue/CatalogueGrid.h"
#include "dictionaries/AddressService.h"
#include "dictionaries/TFJkzdxx.h"
#include "dictionaries/TFdzlbxz.h"
#include "staff/TFygzl.h"
#include "staff/TFygzlxx.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QHeaderView>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

namespace {

class StaffWindowsTest : public BackOfficeTest {
protected:
    // A skip or fatal failure in the base SetUp only ends that function, so it has to be asked
    // about here; without the check the login would run on a fixture that is not ready.
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LogInAsAdmin();
    }
    // Searches all levels of the tree for the exact text and gives the first hit, or null when
    // there is none.
    static QTreeWidgetItem* Node(QTreeWidget* tree, const QString& text)
    {
        const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
};
DB_TEST_SUITE(StaffWindowsTest);

// On the till's screen the staff list shows more than a few columns and rows.
TEST_P(StaffWindowsTest, TheStaffListTakesTheRoomItsColumnsNeedOnTheScreen)
{
    TFygzl window(main->Desk());
    window.show();
    // Sizes and positions are only final once the window is on screen, so the measurements wait
    // for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.screen()->availableGeometry().contains(window.frameGeometry()));
    const QWidget* list = window.DBGridEh1->viewport();
    int columns = 0;
    // A column counts only if its right edge lies inside the viewport, so one that is cut off is
    // left out.
    for (int c = 0; c < window.DBGridEh1->columnCount(); ++c)
        if (window.DBGridEh1->columnViewportPosition(c) + window.DBGridEh1->columnWidth(c) <= list->width()) ++columns;
    EXPECT_GE(columns, 7) << "工号 to 手机 in view";
    EXPECT_GE(list->height(), 15 * window.DBGridEh1->verticalHeader()->defaultSectionSize()) << "a page of staff";
}

TEST_P(StaffWindowsTest, StaffDialogSavesWithEducationFromTheDictionaryAndAPickedAddress)
{
    QString province, city;
    AddressService addresses(*fdm, *main);
    // Each new code comes back through the out parameter; the city needs the province's code as
    // its parent, and the renames need both.
    ASSERT_TRUE(addresses.AddChild(AddressService::Root, &province));
    ASSERT_TRUE(addresses.AddChild(province, &city));
    ASSERT_TRUE(addresses.Rename(province, QStringLiteral("浙江省")));
    ASSERT_TRUE(addresses.Rename(city, QStringLiteral("杭州市")));

    // The list is opened before the dialog saves, so the last check can show that it does not
    // refresh by itself.
    TFygzl window(main->Desk());
    TFygzlxx dialog(main->Desk(), QString());
    // An empty number opens the dialog for a new record with the proposed number filled in.
    EXPECT_EQ(dialog.RzEdit1->text(), QStringLiteral("0000"));
    dialog.RzEdit2->setText(QStringLiteral("张三"));
    // Setting the name fills in the pinyin without any further step.
    EXPECT_EQ(dialog.RzEdit6->text(), QStringLiteral("ZHANGSAN"));
    dialog.RzComboBox1->setCurrentText(QStringLiteral("技师"));

    // 更多: an entry added in the dictionary window is offered when it closes.
    QString kindShown;
    // This runs while the dictionary window is open. The entry's save brings up a message box of
    // its own, so a second answer is queued from inside the first.
    AnswerModals({[&](QWidget* dictionary) {
        auto* list = qobject_cast<TFJkzdxx*>(dictionary);
        ASSERT_NE(list, nullptr);
        kindShown = main->HandOverKind;
        TFjkzdxxsz entry(main->Desk(), main->HandOverKind, list);
        entry.RzEdit1->setText(QStringLiteral("本科"));
        AnswerModals({ClickOnNextMessageBox(QStringLiteral("OK"))});
        entry.RzBitBtn1Click();
        // Closing the dictionary ends its modal loop; only then does the click on RzBitBtn4 return
        // and the dialog offer the new entry.
        list->close();
    }});
    dialog.RzBitBtn4->click();
    EXPECT_EQ(kindShown, QStringLiteral("YGZLXL"));
    EXPECT_EQ(dialog.RzComboBox6->findText(QStringLiteral("本科")), 0);
    dialog.RzComboBox6->setCurrentIndex(0);

    // 选择: the picker leaves the whole address.
    AnswerModals({[](QWidget* modal) {
        auto* picker = qobject_cast<TFdzlbxz*>(modal);
        ASSERT_NE(picker, nullptr);
        // With the box ticked the picker returns the path from the province down, 浙江省 plus 杭州市,
        // though only the city is selected.
        picker->RzCheckBox1->setChecked(true);
        picker->RzTreeView1->setCurrentItem(picker->RzTreeView1->findItems(QStringLiteral("杭州市"),
                                                                           Qt::MatchExactly | Qt::MatchRecursive).first());
        picker->RzBitBtn5Click();
    }});
    dialog.RzBitBtn3->click();
    EXPECT_EQ(dialog.RzEdit3->text(), QStringLiteral("浙江省杭州市"));

    dialog.RzBitBtn1Click();
    EXPECT_EQ(dialog.RzEdit1->text(), QStringLiteral("0001"));  // stays open on the next number
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT ygxm, ygzw, lxdz, ygxl, ygsr FROM ygzl WHERE yggh = '0000'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("张三"));
    // The dialog shows the title's name, 技师, but the code JS is what gets stored.
    EXPECT_EQ(q.value(1).toString().trimmed(), QStringLiteral("JS"));
    EXPECT_EQ(q.value(2).toString().trimmed(), QStringLiteral("浙江省杭州市"));
    EXPECT_EQ(q.value(3).toString().trimmed(), QStringLiteral("本科"));
    EXPECT_TRUE(q.value(4).isNull());
    EXPECT_EQ(window.DBGridEh1->rowCount(), 0);  // the list reloads when the opener asks
}

TEST_P(StaffWindowsTest, TreeAndButtonsRefuseWhatTheyMust)
{
    // Gives 服务员 a staff member, which is what makes adding a child below it fail.
    fdm->Run(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygzw) VALUES ('0001', '李四', 'FW')"));
    TFygzl window(main->Desk());
    EXPECT_EQ(window.DBGridEh1->rowCount(), 1);
    window.cptree->setCurrentItem(Node(window.cptree, QStringLiteral("员工职务级别")));
    // The root entry is not a title itself, so N1 is off there and on again for a real title.
    EXPECT_FALSE(window.N1->isEnabled());
    window.cptree->setCurrentItem(Node(window.cptree, QStringLiteral("服务员")));
    EXPECT_TRUE(window.N1->isEnabled());
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    window.N2->trigger();
    EXPECT_EQ(seen, QStringLiteral("当前目录已经存在员工资料,不能再添加子目录！"));

    window.cptree->setCurrentItem(Node(window.cptree, QStringLiteral("技师")));
    window.N2->trigger();
    // The new node is found by the default name it is given, and must hang below the selected
    // title.
    QTreeWidgetItem* added = Node(window.cptree, QStringLiteral("职务类别"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent()->text(0), QStringLiteral("技师"));
    // Ends the in-place editing of the new node before the test goes on.
    window.cptree->closePersistentEditor(added);

    // With no titles left, AddStaff must stop at a message instead of opening the dialog.
    fdm->Run(QStringLiteral("DELETE FROM ygzl"));
    fdm->Run(QStringLiteral("DELETE FROM Zwjb"));
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    window.AddStaff();
    EXPECT_EQ(seen, QStringLiteral("请添加职务分类！"));
}

}  // namespace

namespace {
TEST_P(StaffWindowsTest, EnterWalksTheStaffDialogAndSavesFromTheRemark)
{
    TFygzlxx dialog(main->Desk(), QString());
    const QList<QWidget*> chain{dialog.RzEdit1, dialog.RzEdit2, dialog.RzComboBox1, dialog.RzDateTimeEdit1,
                                dialog.RzComboBox2, dialog.RzEdit3, dialog.RzEdit4, dialog.RzEdit5};
    // Eight widgets give seven steps: Return in each must move the focus to the next one in the
    // list.
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QTest::keyClick(chain[i], Qt::Key_Return);
        // Asks the dialog for its own focus widget, which works although the dialog is never shown
        // or active.
        EXPECT_EQ(dialog.focusWidget(), chain[i + 1]) << i;
    }
    QTest::keyClick(dialog.RzEdit6, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.RzComboBox5);
    QTest::keyClick(dialog.RzComboBox5, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.bzsm_me);
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    QTest::keyClick(dialog.bzsm_me, Qt::Key_Return);
    // The name was left empty, so this refusal proves that Return in the remark did start a save.
    EXPECT_EQ(seen, QStringLiteral("姓名不能为空！"));
}
}  // namespace
