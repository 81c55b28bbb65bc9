/*
 * Drives the catalogue windows through their widgets and checks what the widgets show against what
 * the tables hold. After the admin login in SetUp, a test builds a window on the fixture's
 * database and login, sets its fields and then calls a button handler. A handler that opens a
 * modal dialog does not return until that dialog is answered, so the answer has to be queued with
 * AnswerModals before the call. Where PendingModalActions is expected to be 0 at the end, it shows
 * that the queued answers were all used. Saved rows are read back through fdm, so a window that
 * only looks right does not pass.
 */
#include "../BackOfficeFixture.h"
#include "login/OperatorRights.h"
#include "catalogue/CatalogueGrid.h"
#include "catalogue/ItemForms.h"
#include "catalogue/TFbmgl.h"
#include "catalogue/TFfkfssz.h"
#include "catalogue/TFjldw.h"
#include "catalogue/TFqyxx.h"
#include "catalogue/TFxfxmsz.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class CatalogueWindowTest : public BackOfficeTest {
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        // GTEST_SKIP and the fatal assertions leave only the function they stand in, so the base
        // SetUp can stop early and still return here. Without this check the login would run on a
        // fixture that was never completed.
        if (IsSkipped() || HasFatalFailure()) return;
        LogInAsAdmin();
    }
    template <typename T>
    static T* Child(QWidget* window, const char* name)
    {
        T* child = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static void Click(QWidget* window, const char* name) { Child<QPushButton>(window, name)->click(); }
    static void Type(QWidget* window, const char* name, const QString& text)
    {
        Child<QLineEdit>(window, name)->setText(text);
    }
};
DB_TEST_SUITE(CatalogueWindowTest);

TEST_P(CatalogueWindowTest, AreaButtonOpensTheListAndTheDialogAddsAreasInARow)
{
    main->show();
    QString title;
    // The answer copies the title out before closing the list, because the window can be inspected
    // only while the click below is still running.
    AnswerModals({[&](QWidget* list) {
        title = list->windowTitle();
        list->close();
    }});
    main->Button(QStringLiteral("RzBmpButton1"))->click();
    EXPECT_EQ(title, QStringLiteral("区域维护"));

    TFqyxx dialog(*fdm, *main, QString());
    // The built-in area 0000 does not count towards the two-digit codes, so the first proposal is
    // 00 and the one after it 01.
    EXPECT_EQ(dialog.RzEdit3->text(), QStringLiteral("00"));
    dialog.RzEdit4->setText(QStringLiteral("一楼"));
    dialog.RzBitBtn1Click();
    EXPECT_EQ(dialog.SavedCode, QStringLiteral("00"));
    EXPECT_EQ(dialog.RzEdit3->text(), QStringLiteral("01"));  // stays open with the next code
    EXPECT_TRUE(dialog.RzEdit4->text().isEmpty());

    QString seen;
    // The button named SpeedButton1 closes the message, and the message text is left in seen for
    // the check that follows.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    dialog.RzBitBtn1Click();  // no name
    EXPECT_EQ(seen, QStringLiteral("区域名称不能为空！"));

    TFbmgl list(*fdm, *main);
    // RzBitBtn4Click works on the row that Locate has made current. If Locate failed, the delete
    // would hit some other row, hence the fatal ASSERT.
    ASSERT_TRUE(list.DBGridEh1->Locate(QStringLiteral("0000")));
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    list.RzBitBtn4Click();
    EXPECT_EQ(seen, QStringLiteral("系统内置，不能删除！"));
    ASSERT_TRUE(list.DBGridEh1->Locate(QStringLiteral("00")));
    // A deletable area asks for confirmation first; answering Yes lets the delete go on.
    AnswerModals({ClickButton(QStringLiteral("Yes"), &seen)});
    list.RzBitBtn4Click();
    // Area held 0000 and the newly added 00. Only the built-in one is left, and the grid shows the
    // same single row without a separate refresh by the test.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM Area")).toInt(), 1);
    EXPECT_EQ(list.DBGridEh1->rowCount(), 1);
    EXPECT_EQ(PendingModalActions(), 0);
}

TEST_P(CatalogueWindowTest, PaymentDialogKeepsKindsExclusiveAndLocksTheCardMethods)
{
    TFfkfsxx adding(*fdm, *main, QString());
    // Codes 00 to 03 are taken by the built-in methods, so the proposal is 04; saving it moves the
    // dialog on to 05.
    EXPECT_EQ(adding.RzEdit1->text(), QStringLiteral("04"));
    adding.RzCheckBox4->setChecked(true);
    // Checking a second kind clears the first. The row saved below has yhq = 1, so RzCheckBox3 is
    // the box that sets yhq.
    adding.RzCheckBox3->setChecked(true);
    EXPECT_FALSE(adding.RzCheckBox4->isChecked());
    adding.RzEdit2->setText(QStringLiteral("代金券"));
    adding.RzBitBtn1Click();
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT yhq FROM Fkfs WHERE FKbm = '04'")).toInt(), 1);
    EXPECT_EQ(adding.RzEdit1->text(), QStringLiteral("05"));

    // Opening an existing card method locks its code and its kind: the box shows the kind but
    // can't be changed.
    TFfkfsxx card(*fdm, *main, QStringLiteral("02"));
    EXPECT_FALSE(card.RzEdit1->isEnabled());
    EXPECT_TRUE(card.RzCheckBox2->isChecked());
    EXPECT_FALSE(card.RzCheckBox2->isEnabled());
    EXPECT_FALSE(card.RzCheckBox6->isEnabled());

    TFfkfssz list(*fdm, *main);
    ASSERT_TRUE(list.DBGridEh1->Locate(QStringLiteral("00")));
    QString seen;
    // Method 00 is a system default, so the edit button answers with a refusal instead of the edit
    // dialog.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    list.RzBitBtn2Click();
    EXPECT_EQ(seen, QStringLiteral("系统默认不能被修改！"));
    EXPECT_TRUE(list.labhelp->text().contains(QStringLiteral("前6个")));
}

TEST_P(CatalogueWindowTest, ItemWindowTreeRightsAndCategoryOperations)
{
    TFxfxmsz window(*fdm, *main);
    window.show();
    ASSERT_EQ(window.RzTreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* root = window.RzTreeView1->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("消费项目分类"));
    EXPECT_EQ(root->childCount(), 3);
    EXPECT_EQ(LogRows(QStringLiteral("打开项目设置窗口"), QStringLiteral("DK")), 1);

    // Reads the four category buttons anew at each call, in the fixed order RzBitBtn5, 6, 7, 8, so
    // one comparison covers the whole state after a selection.
    const auto enabled = [&] {
        return QList<bool>{window.RzBitBtn5->isEnabled(), window.RzBitBtn6->isEnabled(), window.RzBitBtn7->isEnabled(),
                           window.RzBitBtn8->isEnabled()};
    };
    window.RzTreeView1->setCurrentItem(root);
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false, false}));
    // A top-level category may only get sub-categories, so RzBitBtn7 alone is enabled. One level
    // further down all four are.
    QTreeWidgetItem* service = window.NodeOf(QStringLiteral("XYLFWXM"));
    window.RzTreeView1->setCurrentItem(service);
    EXPECT_EQ(enabled(), (QList<bool>{false, false, true, false}));

    window.RzBitBtn7Click();  // a sub-category, selected and open for its name
    QTreeWidgetItem* fresh = window.RzTreeView1->currentItem();
    ASSERT_NE(fresh, service);
    EXPECT_EQ(fresh->parent(), service);
    EXPECT_EQ(enabled(), (QList<bool>{true, true, true, true}));
    // Changing the node's text is enough to store the rename; no save call follows. The checks
    // then cover the three places it must reach: the xmlb row, the record kept for the node and
    // the log.
    fresh->setText(0, QStringLiteral("饮品"));  // the in-place edit ends
    const QString code = window.Record(fresh).kinid;
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT kindname FROM xmlb WHERE kinid = ?"), {code}).toString(),
              QStringLiteral("饮品"));
    EXPECT_EQ(window.Record(fresh).kindname, QStringLiteral("饮品"));
    EXPECT_EQ(LogRows(QStringLiteral("修改新类别 为 饮品"), QStringLiteral("SCXG")), 1);

    // The item dialog preselects the chosen leaf and stores the item under it.
    Tfxfxmxx item(*fdm, *main, QString(), code);
    EXPECT_EQ(item.RzEdit2->text(), QStringLiteral("000000"));
    EXPECT_EQ(item.RzComboBox2->currentText(), QStringLiteral("饮品"));
    // Setting the name fills RzEdit3 with its pinyin initials: 张三 gives ZS.
    item.RzEdit1->setText(QStringLiteral("张三"));
    EXPECT_EQ(item.RzEdit3->text(), QStringLiteral("ZS"));
    // A combo box that is not editable ignores setCurrentText for an entry it does not list, so
    // the unit is added first.
    item.RzComboBox1->addItem(QStringLiteral("瓶"));
    item.RzComboBox1->setCurrentText(QStringLiteral("瓶"));
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    item.RzBitBtn1Click();
    EXPECT_EQ(seen, QStringLiteral("操作成功！"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT xmlb FROM Xfxm WHERE Xmbm = '000000'")).toString(), code);
    // The item dialog was built apart from this window, so the list has to be told to read the new
    // item.
    window.RefreshItemList();
    EXPECT_EQ(window.DBGridEh1->rowCount(), 1);

    // Without xmflsz no category operation is offered; without xmsz no item button.
    LoginState clerk;
    clerk.OperatorCode = QStringLiteral("1001");
    clerk.OperatorRights.xmsz = true;
    TFxfxmsz limited(*fdm, clerk);
    limited.show();
    // This is the same category that enabled all four buttons for the admin, so the difference
    // comes from the rights alone.
    limited.RzTreeView1->setCurrentItem(limited.NodeOf(code));
    EXPECT_FALSE(limited.RzBitBtn5->isEnabled() || limited.RzBitBtn6->isEnabled() || limited.RzBitBtn7->isEnabled()
                 || limited.RzBitBtn8->isEnabled());
    EXPECT_TRUE(limited.RzBitBtn1->isEnabled());
    EXPECT_EQ(PendingModalActions(), 0);
}

// 5,000 characters pasted into an item's name are cut to the column's length and the item is
// written with the cut name; the item list shows its prices as money, right-aligned.
TEST_P(CatalogueWindowTest, AnItemsPastedNameIsCutAndItsPriceShowsAsMoney)
{
    TFxfxmsz window(*fdm, *main);
    window.show();
    window.RzTreeView1->setCurrentItem(window.NodeOf(QStringLiteral("XYLFWXM")));
    window.RzBitBtn7Click();  // the new category's name is edited in place, as long as its column takes
    // The in-place editor is a child of the tree's viewport and exists only while the name is
    // being edited, so it must be fetched before setText ends the edit.
    auto* nameEditor = window.RzTreeView1->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(nameEditor, nullptr);
    EXPECT_EQ(nameEditor->maxLength(), 50);
    QTreeWidgetItem* fresh = window.RzTreeView1->currentItem();
    fresh->setText(0, QStringLiteral("饮品"));
    const QString code = window.Record(fresh).kinid;

    Tfxfxmxx item(*fdm, *main, QString(), code);
    item.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&item));
    QApplication::clipboard()->setText(QString(5000, QChar(u'茶')));
    item.RzEdit1->setFocus();
    // A real key press sends the paste through the field's own input handling: 5000 characters go
    // in and 50 stay.
    QTest::keyClick(item.RzEdit1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(item.RzEdit1->text().size(), 50);
    item.RzEdit4->setText(QStringLiteral("38"));
    item.RzComboBox1->addItem(QStringLiteral("瓶"));
    item.RzComboBox1->setCurrentText(QStringLiteral("瓶"));
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    item.RzBitBtn1Click();
    EXPECT_EQ(seen, QStringLiteral("操作成功！"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT xmmc FROM Xfxm WHERE Xmbm = '000000'")).toString(), QString(50, QChar(u'茶')));

    window.RefreshItemList();
    ASSERT_EQ(window.DBGridEh1->rowCount(), 1);
    for (int c = 0; c < window.DBGridEh1->columnCount(); ++c) {
        // The price column is found by its header, so the check does not depend on the column
        // order.
        if (window.DBGridEh1->horizontalHeaderItem(c)->text() != QStringLiteral("销售价")) continue;
        const QTableWidgetItem* price = window.DBGridEh1->item(0, c);
        EXPECT_EQ(price->text(), QStringLiteral("38.00"));
        // textAlignment may carry a vertical flag as well, so only the right-align bit is tested.
        EXPECT_TRUE(Qt::Alignment(price->textAlignment()) & Qt::AlignRight);
    }
    EXPECT_EQ(PendingModalActions(), 0);
}

TEST_P(CatalogueWindowTest, PackageDialogPicksComponentsAndUnitsWindowAddsUnits)
{
    // The item is written directly to the table, which gives the package dialog exactly one row to
    // pick from.
    fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmdw, xmlb) VALUES ('000000', '浴资', '位', 'XYLFWXM')"));
    TFtpxmsz package(*fdm, *main, QString(), QStringLiteral("XYLFWXM"));
    // Package codes have five digits and item codes six, so the existing item 000000 does not move
    // the package series on from 00000.
    EXPECT_EQ(package.RzEdit2->text(), QStringLiteral("00000"));
    ASSERT_EQ(package.DBGridEh1->rowCount(), 1);
    // The picker takes its quantity from RzEdit3; confirming it adds the current item to
    // Components with 1.5.
    AnswerModals({[](QWidget* picker) {
        picker->findChild<QLineEdit*>(QStringLiteral("RzEdit3"))->setText(QStringLiteral("1.5"));
        picker->findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
    }});
    package.RzBitBtn4Click();
    ASSERT_EQ(package.Components.size(), 1);
    EXPECT_EQ(package.ListView1->item(0, 2)->text(), QStringLiteral("1.5"));

    TFjldw units(*fdm, *main);
    AnswerModals({[](QWidget* add) {
        add->findChild<QLineEdit*>(QStringLiteral("RzEdit1"))->setText(QStringLiteral("套"));
        add->findChild<QPushButton*>(QStringLiteral("RzBitBtn2"))->click();
        // The answer closes the dialog itself after saving, so that RzBitBtn8Click can return.
        add->close();
    }});
    units.RzBitBtn8Click();
    EXPECT_EQ(units.DBGridEh5->rowCount(), 1);
    package.LoadUnits();
    package.RzComboBox1->setCurrentText(QStringLiteral("套"));
    package.RzEdit1->setText(QStringLiteral("洗浴套餐"));
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    package.RzBitBtn1Click();
    EXPECT_EQ(seen, QStringLiteral("操作成功！"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT tpxmsl FROM xmtp WHERE tpbm = '00000'")).toDouble(), 1.5);
    // A saved new package leaves the dialog ready for the next one, with the following code and no
    // components carried over.
    EXPECT_EQ(package.RzEdit2->text(), QStringLiteral("00001"));
    EXPECT_TRUE(package.Components.isEmpty());
    EXPECT_EQ(PendingModalActions(), 0);
}

}  // namespace
