/*
 * Walks through adding, changing and deleting remarks in the window, with the modal dialogs
 * answered by handlers queued beforehand. The category chosen in the tree is passed to the dialog,
 * and the grid has to reflect every accepted step. The steps build on each other: two remarks are
 * added, one is edited in vain, and one is deleted.
 */
#include "../SettingsWindowsFixture.h"
#include "remarks/TFxtsmsz.h"

namespace {

class RemarkWindowTest : public SettingsWindowsTest {};
DB_TEST_SUITE(RemarkWindowTest);

TEST_P(RemarkWindowTest, RemarkWindowAddsPerCategory)
{
    LogInAsAdmin();
    TFxtsmsz window(main->Desk());
    window.show();
    ASSERT_GT(window.RzTreeView1->topLevelItemCount(), 2);
    window.RzTreeView1->setCurrentItem(window.RzTreeView1->topLevelItem(0));
    EXPECT_EQ(window.SelectedCategory(), QStringLiteral("0"));
    QString seen;
    // The handler runs while the click further down is still blocked in the dialog, so both
    // additions happen within one opening.
    AnswerModals({On<TFbzsm>([&seen](TFbzsm* dialog) {
        EXPECT_EQ(dialog->CategoryCode(), QStringLiteral("0"));
        dialog->RzMemo1->setPlainText(QStringLiteral("贵宾"));
        dialog->RzBitBtn1->click();
        EXPECT_TRUE(dialog->RzMemo1->toPlainText().isEmpty());  // stays open for the next one
        dialog->RzMemo1->setPlainText(QStringLiteral("熟客"));
        dialog->RzBitBtn1->click();
        dialog->RzBitBtn2->click();
    })});
    window.RzBitBtn1->click();
    // Zero pending actions proves the dialog really appeared; otherwise the checks inside the
    // handler would silently never run.
    EXPECT_EQ(PendingModalActions(), 0);
    ASSERT_EQ(window.DBGridEh1->rowCount(), 2);
    EXPECT_EQ(window.DBGridEh1->item(0, 0)->text(), QStringLiteral("贵宾"));

    // The unchanged text is refused; the dialog stays open until closed.
    AnswerModals({On<TFbzsm>([](TFbzsm* dialog) {
                      // Code 00 belongs to the first remark added, so the dialog was opened for
                      // that row.
                      EXPECT_EQ(dialog->smbm->text(), QStringLiteral("00"));
                      dialog->RzBitBtn1->click();
                  }),
                  Tip(&seen), [](QWidget* modal) { static_cast<TFbzsm*>(modal)->RzBitBtn2->click(); }});
    window.RzBitBtn2->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(seen, QStringLiteral("该说明已经存在！"));

    // Deleting asks for confirmation first; the queued click on SpeedButton1 agrees to it.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"))});
    window.RzBitBtn3->click();
    EXPECT_EQ(window.DBGridEh1->rowCount(), 1);
}
}  // namespace
