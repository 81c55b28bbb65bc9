/*
 * Drives the reminder box for tags through its own widgets and checks the outcome in the Sph
 * table. The fixture stores reminders for two tags; a saving or cancelling test then names a tag
 * in labsph, types into RzMemo1, leaves by a button or key and reads sptip back. The remaining
 * tests cover a save that fails and the read-only form used at checkout.
 */
#include "dialogs/TFxttx.h"
#include "support/DbFixture.h"
#include "support/ModalHelper.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

class TFxttxTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it
        // must be checked here before fdm is used.
        if (IsSkipped() || HasFatalFailure()) return;
        if (!fdm->TableExists("Sph")) fdm->Run("CREATE TABLE Sph (Deskcode TEXT, sptip TEXT)");
        fdm->Run("INSERT INTO Sph (Deskcode, sptip) VALUES (?, ?)", {"101", "旧提示"});
        // A second tag shows whether a save for 101 spills over into other rows.
        fdm->Run("INSERT INTO Sph (Deskcode, sptip) VALUES (?, ?)", {"102", "别的手牌"});
    }
    QString reminderOf(const QString& tag)
    {
        return fdm->Scalar("SELECT sptip FROM Sph WHERE Deskcode=?", {tag}).toString();
    }
};
DB_TEST_SUITE(TFxttxTest);

TEST_P(TFxttxTest, ConfirmStoresTheTypedReminderOfTheTag)
{
    TFxttx box(*fdm);
    EXPECT_TRUE(box.RzMemo1->toPlainText().isEmpty());  // the old reminder is not shown
    box.labsph->setText("101");
    box.show();
    // Quotes and a line break must come back unchanged, which SQL built by pasting in the text
    // would not manage.
    const QString text = QStringLiteral("客人要求'十点'叫醒\n勿打扰");
    box.RzMemo1->setPlainText(text);
    box.RzBitBtn1->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_EQ(reminderOf("101"), text);
    EXPECT_EQ(reminderOf("102"), "别的手牌");
}

TEST_P(TFxttxTest, CancelCloseAndEscSaveNothing)
{
    const QList<std::function<void(TFxttx&)>> ways{
        [](TFxttx& b) { b.RzBitBtn2->click(); },
        [](TFxttx& b) { b.RzBitBtn3->click(); },
        [](TFxttx& b) { QTest::keyClick(b.RzMemo1, Qt::Key_Escape); },
    };
    for (const auto& close : ways) {
        TFxttx box(*fdm);
        box.labsph->setText("101");
        box.show();
        box.RzMemo1->setPlainText("新提示");
        close(box);
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(reminderOf("101"), "旧提示");
    }
}

TEST_P(TFxttxTest, AFailedSaveIsReportedAndKeepsTheBoxOpen)
{
    TFxttx box(*fdm);
    box.labsph->setText("101");
    box.show();
    box.RzMemo1->setPlainText("新提示");
    // The connection goes only after the box is open, so the save is the step that fails.
    fdm->Disconnect();
    QString seen;
    // The answer is queued before the click, because the message box appears while the click is
    // still being handled.
    AnswerModals({ClickButton("OK", &seen)});
    box.RzBitBtn1->click();
    EXPECT_EQ(seen, "保存失败！");
    EXPECT_TRUE(box.isVisible());
}

TEST_P(TFxttxTest, CheckoutShowsTheReminderReadOnly)
{
    TFxttx box(*fdm);
    box.show();
    box.ShowReminderReadOnly("客人要发票");
    EXPECT_EQ(box.Label4->text(), "客户结账提示");
    EXPECT_FALSE(box.RzBitBtn1->isVisible());
    EXPECT_FALSE(box.RzBitBtn2->isVisible());
    EXPECT_TRUE(box.RzBitBtn3->isVisible());
    EXPECT_FALSE(box.RzMemo1->isEnabled());
    EXPECT_EQ(box.RzMemo1->toPlainText(), "客人要发票");
    EXPECT_EQ(box.RzMemo1->font().pointSize(), 12);
}
