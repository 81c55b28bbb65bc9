/*
 * Drives the add and edit order dialogs with real key presses and mouse clicks, then checks both
 * the widgets and the lines stored in the database. SetUp seeds the staff that the technician
 * picker lists, and addDialog opens the add dialog on one of its two pages. The tests send keys to
 * the focused box, follow the focus or the picker, and end on a confirm, seen as result() being
 * Accepted. The stored line is read back last, because it exists or changes only once the dialog
 * has confirmed.
 */
#include "../OrderFixture.h"
#include "login/LoginState.h"
#include "orders/TFxfsl.h"
#include "orders/TFxfxg.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// Technicians: 101 (title JS), 102 (title JSX, merely containing JS), 103 (service staff).
class OrderDialogKeysTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so without
        // this check the inserts would still run on a database that was not set up.
        if (IsSkipped() || HasFatalFailure()) return;
        struct Staff { const char *code, *name, *title, *pinyin; };
        for (const Staff& s : {Staff{"101", "张三", "JS", "ZS"}, Staff{"102", "李四", "JSX", "LS"}, Staff{"103", "王五", "FW", "WW"}})
            fdm->Run(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygzw, ygjp) VALUES (?, ?, ?, ?)"),
                     {QString::fromUtf8(s.code), QString::fromUtf8(s.name), QString::fromUtf8(s.title), QString::fromUtf8(s.pinyin)});
        login.OperatorCode = QStringLiteral("001");
        login.AreaCode = QStringLiteral("01");
    }

    // Returns the add dialog filled for tag G2 and item YL01, shown and active; the caller owns
    // it. The flag picks the page and which of the two price boxes is filled and disabled.
    std::unique_ptr<TFxfsl> addDialog(bool technician)
    {
        auto d = std::make_unique<TFxfsl>(OrderDesk{*fdm, login, {}, {}, {}});
        d->labsph->setText(QStringLiteral("G2"));
        d->labbm->setText(QStringLiteral("YL01"));
        for (QLineEdit* name : {d->RzEdit10, d->RzEdit11}) {
            name->setText(QStringLiteral("可乐"));
            name->setEnabled(false);
        }
        (technician ? d->RzEdit1 : d->RzEdit3)->setText(QStringLiteral("6.00"));
        (technician ? d->RzEdit1 : d->RzEdit3)->setEnabled(false);
        d->ShowPage(technician);
        d->show();
        d->activateWindow();
        // hasFocus() holds only in the active window, so the focus checks depend on this wait. It
        // is an EXPECT because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }

    LoginState login;
};
DB_TEST_SUITE(OrderDialogKeysTest);

TEST_P(OrderDialogKeysTest, EnterMovesOnAndConfirmsTheQuantityPage)
{
    auto d = addDialog(false);
    EXPECT_TRUE(d->RzEdit8->hasFocus());
    QTest::keyClick(d->RzEdit8, Qt::Key_Return);  // name and price are disabled
    EXPECT_TRUE(d->RzEdit4->hasFocus());
    // Cleared so that the text checked next comes from the typed keys alone.
    d->RzEdit4->clear();
    QTest::keyClicks(d->RzEdit4, QStringLiteral("a2x"));  // only digits, "." and "-" are taken
    EXPECT_EQ(d->RzEdit4->text(), "2");
    QTest::keyClick(d->RzEdit4, Qt::Key_Return);  // no service staff box: confirms
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // Stops the test on an empty list, where front() would be undefined.
    ASSERT_EQ(linesOn(QStringLiteral("G2")).size(), 1);
    EXPECT_EQ(linesOn(QStringLiteral("G2")).front().xssl->toString(), "2.000");
}

TEST_P(OrderDialogKeysTest, TechnicianPageArrowsAndPicker)
{
    auto d = addDialog(true);
    EXPECT_TRUE(d->RzEdit9->hasFocus());
    // Left ticks the first box and Right the second; the further Right below unticks the second
    // again, so it toggles.
    QTest::keyClick(d->RzEdit9, Qt::Key_Left);
    QTest::keyClick(d->RzEdit9, Qt::Key_Right);
    EXPECT_TRUE(d->RzCheckBox1->isChecked());
    EXPECT_TRUE(d->RzCheckBox2->isChecked());
    QTest::keyClick(d->RzEdit9, Qt::Key_Right);
    EXPECT_FALSE(d->RzCheckBox2->isChecked());

    // The picker lists the title "JS" exactly, and Enter takes the only one listed.
    QTest::mouseDClick(d->RzEdit5, Qt::LeftButton);
    ASSERT_TRUE(d->YGjspanel->isVisible());
    ASSERT_EQ(d->DBGridEh2->rowCount(), 1);
    EXPECT_EQ(d->DBGridEh2->item(0, 0)->text(), "101");
    EXPECT_EQ(d->DBGridEh2->item(0, 3)->text(), "技师");
    // While the picker is open Enter takes its row and leaves the dialog open; the same key
    // confirms further down, once the picker is hidden.
    QTest::keyClick(d->RzEdit5, Qt::Key_Return);
    EXPECT_EQ(d->RzEdit5->text(), "101");
    EXPECT_FALSE(d->YGjspanel->isVisible());

    // A typed text narrows it (name, number, pinyin...); 取消 clears the box.
    d->RzEdit5->setText(QStringLiteral("李"));
    // 李四 matches the text but has the title JSX, so the list is empty: the text narrows the title
    // filter and does not replace it. Lower-case "zs" then finds the pinyin "ZS".
    d->RzBitBtn9Click();
    EXPECT_EQ(d->DBGridEh2->rowCount(), 0);
    d->RzEdit5->setText(QStringLiteral("zs"));
    d->RzBitBtn9Click();
    EXPECT_EQ(d->DBGridEh2->rowCount(), 1);
    d->RzBitBtn8->click();
    EXPECT_TRUE(d->RzEdit5->text().isEmpty());
    EXPECT_FALSE(d->YGjspanel->isVisible());

    // Picker hidden and no service staff box: Enter in the technician box confirms.
    d->RzEdit5->setText(QStringLiteral("101"));
    QTest::keyClick(d->RzEdit5, Qt::Key_Return);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_EQ(linesOn(QStringLiteral("G2")).size(), 1);
    const ConsumptionLine booked = linesOn(QStringLiteral("G2")).front();
    EXPECT_EQ(booked.jsgh, "101");
    // The first box was left ticked and the second unticked, which is what the two flags hold.
    EXPECT_TRUE(booked.xfdz);
    EXPECT_FALSE(booked.xfjb);
}

TEST_P(OrderDialogKeysTest, F2ConfirmsTheEditShownAndEnterWalksItsBoxes)
{
    // Booked first, because the edit dialog is opened on the key of an existing line.
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"));
    TFxfxg edit(OrderDesk{*fdm, login, {}, {}, {}}, id, false);
    edit.labsph->setText(QStringLiteral("G2"));
    edit.labbm->setText(QStringLiteral("YL01"));
    edit.RzEdit3->setText(QStringLiteral("6.00"));
    edit.RzEdit4->setText(QStringLiteral("1"));
    edit.ShowPage(false);
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.RzEdit4->setFocus();
    QTest::keyClick(edit.RzEdit4, Qt::Key_Return);
    EXPECT_TRUE(edit.RzEdit7->hasFocus());
    // Changed after Enter has moved the focus on, so the 3.000 stored below shows that F2, pressed
    // in another box, takes the quantity as it stands at that moment.
    edit.RzEdit4->setText(QStringLiteral("3"));
    QTest::keyClick(edit.RzEdit7, Qt::Key_F2);
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_EQ(line(id).xssl->toString(), "3.000");
}

}  // namespace
