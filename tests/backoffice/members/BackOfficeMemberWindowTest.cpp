/*
 * Runs the back office's member window against a real database and checks what it offers for the
 * station's card reader setting and for the operator's rights. The fixture plants a VIP scheme,
 * names the station and logs in as Admin; a test then changes the station row or logs in as
 * someone else before building the window. Station and rights reach the member forms through the
 * MemberHost made from the main window, so a test sets both up before it makes that host. Dialogs
 * are answered by actions queued ahead of the click that opens them.
 */
#include "../BackOfficeFixture.h"
#include "members/BackOfficeMembers.h"
#include "members/TFcjjf.h"
#include "members/TFhycz.h"
#include "members/TFhyfk.h"
#include "members/TFhygl.h"
#include "members/TFhykgh.h"
#include "members/TFhykmm.h"
#include "members/TFhyqx.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>

namespace {

class BackOfficeMemberWindowTest : public BackOfficeTest {
protected:
    void SetUp() override
    {
        // The base may skip the test or fail while opening the database, so nothing below touches
        // fdm until that has been ruled out.
        BackOfficeTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        fdm->Run(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, visible) VALUES ('0000', ?, 1, 'VIP', 1)"),
                 {QStringLiteral("金卡")});
        main->StationCode = QStringLiteral("0000");
        LogInAsAdmin();
    }
    void SetStationReader(bool on)
    {
        fdm->Run(QStringLiteral("UPDATE Syd SET sy_IC = ? WHERE Sydbm = '0000'"), {on ? 1 : 0});
    }
    // The read buttons of the forms the member window opens with this host, by form.
    static QStringList ShownReadButtons(const MemberHost& host)
    {
        // The forms are built but not shown, so isVisible() would be false for every button.
        // isHidden() tells instead whether the form itself hid the button.
        QStringList shown;
        const auto note = [&shown](const char* form, const QPushButton* button) {
            if (!button->isHidden()) shown << QString::fromLatin1(form);
        };
        // The temporary form lives until the end of the statement, long enough for note to look at
        // its button.
        note("TFhyfk", TFhyfk(host).RzBitBtn17);
        note("TFhycz", TFhycz(host).RzBitBtn17);
        note("TFhykmm", TFhykmm(host).RzBitBtn17);
        // This form has two read buttons, for the old card and the new one, so it is kept in a
        // variable and asked twice.
        TFhykgh change(host);
        note("TFhykgh", change.RzBitBtn17);
        note("TFhykgh new card", change.RzBitBtn1);
        note("TFhyqx", TFhyqx(host).RzBitBtn17);
        note("TFcjjf", TFcjjf(host).RzBitBtn17);
        return shown;
    }
};
DB_TEST_SUITE(BackOfficeMemberWindowTest);

TEST_P(BackOfficeMemberWindowTest, TheStationReaderAsReadAtOpeningGivesTheMenuAndTheReadButtons)
{
    struct Case { bool reader; QStringList buttons; };
    const Case cases[] = {
        {false, {}},
        {true, {QStringLiteral("TFhyfk"), QStringLiteral("TFhycz"), QStringLiteral("TFhykmm"), QStringLiteral("TFhykgh")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        SetStationReader(c.reader);
        // The host is made after the station row is set. The same host serves both checks below,
        // so forms built from it after the row has changed must still follow the earlier reading.
        const MemberHost host = BackOfficeMemberHost(main->Desk());
        TFhygl window(host);
        ASSERT_NE(window.IC1, nullptr);
        EXPECT_EQ(window.IC1->isVisible(), c.reader);
        EXPECT_EQ(ShownReadButtons(host), c.buttons) << "withdrawal, points and the new card are typed only";
        // A change of the station shows at the next opening only.
        SetStationReader(!c.reader);
        EXPECT_EQ(window.IC1->isVisible(), c.reader);
        EXPECT_EQ(ShownReadButtons(host), c.buttons);
    }
}

TEST_P(BackOfficeMemberWindowTest, TheReaderSettingsItemOpensTheReaderWindow)
{
    SetStationReader(true);
    TFhygl window(BackOfficeMemberHost(main->Desk()));
    QString opened;
    // CloseWindow notes which window came up and closes it. It has to be queued first, because
    // trigger() does not return while a modal window is open.
    AnswerModals({CloseWindow(&opened)});
    window.IC1->trigger();
    EXPECT_EQ(opened, "TFICsz");
    EXPECT_EQ(PendingModalActions(), 0);
}

TEST_P(BackOfficeMemberWindowTest, TheReprintAndThePointsLedgerNeedThePointsRight)
{
    const QStringList memberRights{QStringLiteral("hy_hycx"), QStringLiteral("hy_fk")};
    struct Case { const char* code; bool points; };
    for (const Case& c : {Case{"1001", false}, Case{"1002", true}}) {
        SCOPED_TRACE(c.code);
        // Both operators get the same member rights, so jfmx alone accounts for the difference
        // between 1001 and 1002.
        QStringList rights = memberRights;
        if (c.points) rights << QStringLiteral("jfmx");
        LogIn(QString::fromLatin1(c.code), rights);
        TFhygl window(BackOfficeMemberHost(main->Desk()));
        EXPECT_EQ(window.N12->isVisible(), c.points);
        EXPECT_EQ(window.RzBmpButton4->isEnabled(), c.points);
    }
}

TEST_P(BackOfficeMemberWindowTest, ABathFeeCardIssuedHereRecordsItsOperator)
{
    // Someone other than the fixture's Admin issues the card, so the code 1003 read back must come
    // from this login.
    LogIn(QStringLiteral("1003"), QStringList{QStringLiteral("hy_fk")});
    TFhyfk form(BackOfficeMemberHost(main->Desk()));
    form.show();
    form.RzComboBox3->setCurrentText(QStringLiteral("浴资卡"));
    form.RzEdit1->setText(QStringLiteral("7001"));
    form.RzEdit2->setText(QStringLiteral("钱七"));
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    form.RzBitBtn1Click();
    EXPECT_EQ(seen, QStringLiteral("操作成功！"));
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT czy, hyfl, hyflms FROM hy WHERE hybh = '7001'"));
    ASSERT_TRUE(q.next());
    // Values are trimmed before comparing, so blanks padding a fixed-width column do not matter.
    EXPECT_EQ(q.value(0).toString().trimmed(), "1003");
    EXPECT_EQ(q.value(1).toString().trimmed(), "YZ");
    EXPECT_EQ(q.value(2).toString().trimmed(), QStringLiteral("浴资卡"));
}

TEST_P(BackOfficeMemberWindowTest, TheMainButtonOpensTheMemberWindow)
{
    main->show();
    QString seen;
    AnswerModals({[&seen](QWidget* modal) {
        // The name is noted before the cast, so if another window opens the check below reports
        // which one it was.
        seen = modal->objectName();
        if (auto* window = qobject_cast<TFhygl*>(modal)) {
            EXPECT_EQ(window->RowCount(), 0);
            window->reject();
        }
    }});
    main->Button(QStringLiteral("RzBmpButton10"))->click();
    EXPECT_EQ(seen, "Fhygl");
    EXPECT_EQ(PendingModalActions(), 0);
}

}  // namespace
