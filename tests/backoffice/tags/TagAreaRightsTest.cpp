/*
 * Checks that area changes obey the right of the window they are made from, and that a save in the
 * add dialog reaches the list behind it at once. The first test calls AreaService directly with
 * one right switched on, the second works through the TFspqysz window and its TFqyxx dialog. Both
 * use the login object of the fixture, so the right must be set before the service or window is
 * used.
 */
#include "../catalogue/CatalogueFixture.h"
#include "login/OperatorRights.h"
#include "catalogue/AreaService.h"
#include "catalogue/TFbmgl.h"
#include "catalogue/TFqyxx.h"
#include "support/ModalHelper.h"
#include <QLineEdit>
#include <QPushButton>

// The areas kept from the hand-tag settings follow that window's right, not the area window's.
namespace {
class TagAreaRightsTest : public CatalogueTest {
protected:
    void onlyRight(const char* right)
    {
        // Starts from a fresh set of rights, so what an earlier case switched on cannot let a
        // later one through.
        login.OperatorRights = OperatorRights();
        *login.OperatorRights.Flag(QString::fromLatin1(right)) = true;
    }
};
DB_TEST_SUITE(TagAreaRightsTest);

TEST_P(TagAreaRightsTest, EachAreaWindowAsksForItsOwnRight)
{
    struct Case {
        const char* right;
        AreaRight window;
        bool allowed;
    } cases[] = {{"spsz", AreaRight::TagAreas, true},
                 {"spsz", AreaRight::Areas, false},
                 {"bmwh", AreaRight::Areas, true},
                 {"bmwh", AreaRight::TagAreas, false}};
    int n = 10;
    for (const Case& c : cases) {
        onlyRight(c.right);
        AreaService areas(*fdm, login, c.window);
        // Numbers from 10 upward keep the cases apart, as they share one table: the first case
        // uses 10 and 10x, the second 11 and 11x.
        const QString code = QString::number(n++);
        EXPECT_EQ(bool(areas.Save({code, QStringLiteral("二楼")}, true)), c.allowed) << c.right;
        EXPECT_EQ(bool(areas.Save({code, QStringLiteral("三楼")}, false)), c.allowed) << c.right;
        // The row to delete is written by SQL, so it exists even where the two saves above were
        // refused.
        fdm->Run(QStringLiteral("INSERT INTO Area (qybm, qymc, xtmr) VALUES (?, 'x', 0)"), {code + u'x'});
        EXPECT_EQ(bool(areas.Delete(code + u'x')), c.allowed) << c.right;
    }
}

TEST_P(TagAreaRightsTest, EachSaveShowsInTheListWhileTheAddDialogStaysOpen)
{
    onlyRight("spsz");
    TFspqysz window(*fdm, login);
    window.show();
    const int before = window.DBGridEh1->rowCount();
    QList<int> shown;
    AnswerModals({[&](QWidget* modal) {
        auto* dialog = qobject_cast<TFqyxx*>(modal);
        // A failed ASSERT leaves only this lambda, not the test, so the checks after the click
        // still run.
        ASSERT_NE(dialog, nullptr);
        for (const char* name : {"一楼", "二楼"}) {
            dialog->RzEdit4->setText(QString::fromUtf8(name));
            dialog->RzBitBtn1->click();
            shown << window.DBGridEh1->rowCount();
        }
        EXPECT_TRUE(dialog->isVisible());
        // The dialog stays open after a save, so it has to be closed here for the click below to
        // return.
        dialog->reject();
    }});
    window.RzBitBtn1->click();
    EXPECT_EQ(PendingModalActions(), 0);
    // The counts were taken inside the dialog, one after each save, so a list refreshed only on
    // closing would fail here.
    EXPECT_EQ(shown, (QList<int>{before + 1, before + 2}));
}
}  // namespace
