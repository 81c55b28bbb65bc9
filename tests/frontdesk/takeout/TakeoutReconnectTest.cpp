/*
 * Checks that a take-out checkout survives a restart of the database server while it is open.
 * SetUp seeds one sale item and a login with the checkout right; the test books two of the item
 * through the window, opens the checkout with F6 and restarts the server from inside the modal
 * callback. The settle that follows has to reach the database over a link that was cut, and the
 * tables are then read to prove that the bill, payment and archived line were written once.
 */
#include "data/Fdm.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "support/ModalHelper.h"
#include "support/PrivatePostgres.h"
#include "support/SiteBuilder.h"
#include "takeout/TFwmgl.h"
#include "takeout/TFwmsf.h"
#include "takeout/TakeoutSales.h"
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>

namespace {

// The take-out windows on a private PostgreSQL server that restarts while they are open.
class TakeoutReconnectTest : public PrivateServerTest {
protected:
    void SetUp() override
    {
        PrivateServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        SiteBuilder(*fdm)
            .Row("xmlb", {{"kinid", "YL"}, {"kindname", QStringLiteral("饮料")}, {"Parent", "XYL"}})
            .Row("Xfxm", {{"Xmbm", "YL01"}, {"xmmc", QStringLiteral("可乐")}, {"Xmjp", "KL"}, {"Xmdw", QStringLiteral("瓶")},
                          {"xmlb", "YL"}, {"xmxsj", Money::fromYuan(6).toVariant()}, {"xmxs", 1}, {"xmUse", 5}});
        login.OperatorCode = QStringLiteral("001");
        login.AreaCode = QStringLiteral("01");
        login.StationCode = QStringLiteral("0101");
        // The scratch table name is derived from the operator code, so the code has to be set
        // first.
        login.ScratchTableName = TFdm::ScratchTableName(login.OperatorCode);
        login.OperatorRights = OperatorRights();
        *login.OperatorRights.Flag(QStringLiteral("sfjz")) = true;
    }
    int rows(const char* table) const
    {
        return fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }

    LoginState login;
};

// The checkout was open when the link went: the cashier's settle still writes the bill, as
// it would in a checkout opened after the link came back.
TEST_F(TakeoutReconnectTest, ACheckoutOpenAcrossARestartSettlesByItsKeys)
{
    TFwmgl window(TakeoutDesk{*fdm, login, {}});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // KL is the item's Xmjp. Return in the search box moves on to the quantity, and Return there
    // books the line: 2 x 6.00 = 12.00.
    window.RzEdit2->setText(QStringLiteral("KL"));
    QTest::keyClick(window.RzEdit2, Qt::Key_Return);
    window.RzEdit3->setText(QStringLiteral("2"));
    QTest::keyClick(window.RzEdit3, Qt::Key_Return);
    ASSERT_EQ(window.DBGridEh1->rowCount(), 1);

    QString due, said;  // said: a message the settle gave, none when it settled
    // Two answers are queued before F6, because the key click does not come back until the
    // checkout closes. The second is meant for a message box and runs only if the settle puts one
    // up.
    AnswerModals({[&](QWidget* modal) {
                      auto* checkout = qobject_cast<TFwmsf*>(modal);
                      ASSERT_NE(checkout, nullptr);
                      due = checkout->RzEdit5->text();
                      // The restart comes after the due is read and before the payment is typed,
                      // so the settle is what meets the cut link.
                      RestartServer();
                      checkout->RzEdit6->setText(QStringLiteral("20"));
                      QTest::keyClick(checkout->RzEdit6, Qt::Key_Plus);
                      // A checkout that did not settle would stay modal and hang the test, so it
                      // is rejected here and the checks below report the failure.
                      if (checkout->isVisible()) checkout->reject();
                  },
                  [&](QWidget* box) {
                      if (auto* message = qobject_cast<QMessageBox*>(box)) said = message->text();
                      box->close();
                  }});
    QTest::keyClick(&window, Qt::Key_F6);
    // One action left over means no box appeared. This also catches a box that is not a
    // QMessageBox, which would leave said empty.
    EXPECT_EQ(PendingModalActions(), 1);
    AnswerModals({});
    EXPECT_EQ(said, QString());
    EXPECT_EQ(due, "12.00");
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(rows("Jzzd"), 1);
    EXPECT_EQ(rows("lbxf"), 1);
    EXPECT_EQ(ReadTakeoutBasket(*fdm, login.OperatorCode).size(), 0);
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT fkje FROM Fkmx"))).toString(), "12.00");
}

}  // namespace
