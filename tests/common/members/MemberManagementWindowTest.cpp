/*
 * Drives the member windows against a test database, reading results back from both the widgets
 * and the stored rows. The first fixture puts two cards and ten operator rights in place, and each
 * test builds its windows from a host made of the database, fixed codes and those rights. Modal
 * answers are queued before the action that opens the box, because the box blocks until it is
 * answered, and an empty queue afterwards shows that the expected boxes came up. The second
 * fixture inherits this setup and checks which fields the Enter key visits on the issue form and
 * where it saves.
 */
#include "MemberFixture.h"
#include "members/TFhyfk.h"
#include "members/TFhygl.h"
#include "members/TFhykgh.h"
#include "members/TFhykmm.h"
#include "members/TFhyqx.h"
#include "queries/QueryGrid.h"
#include "data/PasswordHash.h"
#include <QTest>
#include "support/ModalHelper.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {
// Fixture with M1, a card with balance, points and uses, and M2, a void discount card. Both
// numbers begin with 800, so a search for that text finds the two of them.
class MemberManagementWindowTest : public MemberTest {
protected:
    // The base setup can fail or skip, and a fatal failure there only leaves the base method, so
    // this one has to check and stop before it touches the database. The rights hy_czd, hyphtj and
    // jfmx are left out of the list on purpose: the query button test needs them off at the start.
    void SetUp() override
    {
        MemberTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        addGrade("0001", "1.2");
        addCard({.id = "M1", .number = "8001", .balance = "50.00", .uses = 3, .points = "10", .name = "李明"});
        addCard({.id = "M2", .number = "8002", .status = "JY", .kind = "ZK", .name = "王五"});
        for (const char* right : {"hy_fk", "hy_xgsc", "hy_cz", "hy_hk", "hy_qx", "hy_hycx", "jfcj", "kyeqc", "kjfqc", "kjcqc"})
            *rights.Flag(QString::fromLatin1(right)) = true;
    }
    // Builds a new host from the present rights on each call. Change the rights first and create
    // the window afterwards, as the tests here do.
    MemberHost host() { return {*fdm, QStringLiteral("A01"), QStringLiteral("0000"), false, {}, nullptr, rights}; }
    OperatorRights rights;
};
DB_TEST_SUITE(MemberManagementWindowTest);

TEST_P(MemberManagementWindowTest, TheIssueFormIssuesAndStaysForTheNextCard)
{
    TFhyfk form(host());
    form.show();
    EXPECT_TRUE(form.Issuing());
    EXPECT_EQ(form.RzComboBox3->currentText(), u8("折扣卡")) << "the default kind";
    // The form starts on the discount kind, where the opening balance is not on the Enter path.
    // Entry 0 is the stored-value kind, which this test needs for its 100 of opening balance.
    form.RzComboBox3->setCurrentIndex(0);
    form.RzEdit1->setText(QStringLiteral("9001"));
    EXPECT_EQ(form.RzEdit10->text(), "9001");
    form.RzEdit2->setText(u8("赵六"));
    form.RzEdit11->setText(QStringLiteral("100"));
    form.RzEdit12->setText(QStringLiteral("200"));
    form.RzEdit13->setText(QStringLiteral("50"));
    // Only the top-up and the bonus are summed here: 200 + 50 = 250.00. The opening 100 stays
    // outside this box, yet counts in the balance saved below, 100 + 200 + 50 = 350.00.
    EXPECT_EQ(form.RzEdit14->text(), "250.00");
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    form.RzBitBtn1Click();
    EXPECT_EQ(seen, u8("操作成功！"));
    EXPECT_FALSE(form.ChosenMemberId().isEmpty());
    // The form clears itself for the next card but still knows the Id of the one just issued,
    // which is how the stored row is found.
    EXPECT_TRUE(form.RzEdit1->text().isEmpty());
    EXPECT_EQ(form.RzEdit11->text(), "0");
    const QSqlRecord m = member(form.ChosenMemberId().toUtf8());
    EXPECT_EQ(Money::fromVariant(m.value("czje")), yuan("350.00"));
    EXPECT_EQ(count(QStringLiteral("hycz")), 1);
    EXPECT_EQ(PendingModalActions(), 0);
}

// Takes one right away at a time and expects just the field belonging to it to close, so a right
// wired to the wrong field fails in two columns.
TEST_P(MemberManagementWindowTest, OpeningFieldsFollowTheRights)
{
    struct Case { const char* right; bool balance; bool points; bool uses; bool topUp; };
    const Case cases[] = {
        {"kyeqc", false, true, true, true},
        {"kjfqc", true, false, true, true},
        {"kjcqc", true, true, false, true},
        {"hy_cz", true, true, true, false},
    };
    for (const Case& c : cases) {
        OperatorRights saved = rights;
        *rights.Flag(QString::fromLatin1(c.right)) = false;
        // CardKInd is the index of the kind a new form starts with, and the form has to be built
        // after it is written. Kind 0 takes a balance, so RzEdit11 being closed can only come from
        // the missing right.
        fdm->Ini().writeInt(QStringLiteral("CardKInd"), 0);
        TFhyfk form(host());
        EXPECT_EQ(form.RzEdit11->isEnabled(), c.balance) << c.right;
        EXPECT_EQ(form.RzEdit8->isEnabled(), c.points) << c.right;
        EXPECT_EQ(form.RzSpinEdit1->isEnabled(), c.uses) << c.right;
        EXPECT_EQ(form.RzGroupBox1->isEnabled(), c.topUp) << c.right;
        // Put back before the next case; otherwise the missing rights would pile up from case to
        // case.
        rights = saved;
    }
}

// Each button is tried without its right and then with it. A click must open the window named in
// the case, recognised by the name CloseWindow reports.
TEST_P(MemberManagementWindowTest, QueryButtonsFollowTheirRightsAndOpenTheirWindows)
{
    struct Case { const char* right; const char* button; const char* window; };
    const Case cases[] = {
        {"hy_czd", "RzBmpButton10", "TFczdcx"},
        {"hyphtj", "RzBmpButton3", "TFhyxfph"},
        {"jfmx", "RzBmpButton4", "TFjfmxtj"},
    };
    for (const Case& c : cases) {
        const OperatorRights saved = rights;
        {
            // The scope ends this window before the right is granted, so the second window is
            // built with the new rights and nothing is left over from the first.
            TFhygl without(host());
            EXPECT_FALSE(without.findChild<QPushButton*>(c.button)->isEnabled()) << c.button;
        }
        *rights.Flag(QString::fromLatin1(c.right)) = true;
        TFhygl window(host());
        QPushButton* button = window.findChild<QPushButton*>(c.button);
        ASSERT_TRUE(button->isEnabled()) << c.button;
        QString opened;
        AnswerModals({CloseWindow(&opened)});
        button->click();
        EXPECT_EQ(opened, QString::fromLatin1(c.window));
        EXPECT_EQ(PendingModalActions(), 0);
        rights = saved;
    }
}

// Opens each of the two forms from the menu and closes it without doing anything. The search text
// and the current row must survive, as the operator goes on where he was.
TEST_P(MemberManagementWindowTest, ALeftWithdrawalOrPointsFormLeavesTheListAsItWas)
{
    TFhygl window(host());
    window.RzEdit1->setText(QStringLiteral("800"));
    ASSERT_EQ(window.RowCount(), 2);
    // M2 is the second row. A list that was read again and fell back to its first row would stand
    // on M1, so standing on M1 here could not show the difference.
    ASSERT_TRUE(window.Locate("Id", QStringLiteral("M2")));
    for (QAction* item : {window.N6, window.N11}) {
        SCOPED_TRACE(item->text().toStdString());
        QString opened;
        AnswerModals({CloseWindow(&opened)});
        item->trigger();
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_FALSE(opened.isEmpty());
        EXPECT_EQ(window.RzEdit1->text(), "800");
        EXPECT_EQ(window.CurrentMemberId(), "M2") << "no new search, no list of all members";
    }
}

// After a withdrawal the keyboard is back in the member window: Esc closes it without a click.
TEST_P(MemberManagementWindowTest, AfterAWithdrawalTheKeysGoBackToTheMemberWindow)
{
    TFhygl window(host());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Three boxes are answered in order: the withdrawal form, the question with Yes, and the
    // closing message. The lambda runs while the form is open, and its last Enter brings up the
    // question, so the other two answers must already be queued.
    AnswerModals({[](QWidget* modal) {
                      auto* withdrawal = qobject_cast<TFhyqx*>(modal);
                      ASSERT_NE(withdrawal, nullptr);
                      QTest::keyClicks(withdrawal->hybh_ed, QStringLiteral("8001"));
                      QTest::keyClick(withdrawal->hybh_ed, Qt::Key_Return);
                      // Enter on the card number moves the focus on, and the test types into
                      // whatever field received it, just as a cashier would. It therefore also
                      // checks that the focus lands on the amount.
                      QWidget* amount = withdrawal->focusWidget();
                      QTest::keyClicks(amount, QStringLiteral("20"));
                      QTest::keyClick(amount, Qt::Key_Return);
                  },
                  ClickButton(QStringLiteral("Yes")), ClickButton(QStringLiteral("SpeedButton1"))});
    window.N6->trigger();
    EXPECT_EQ(PendingModalActions(), 0);
    // 50.00 from the setup less the 20 typed.
    EXPECT_EQ(balance("M1").toString(), "30.00");
    // Activation comes back asynchronously after the modal form closes; reading the focus widget
    // earlier could give null or a widget of the closed form.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->window(), &window);
    QTest::keyClick(keys, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_P(MemberManagementWindowTest, TheListReadsAScreenfulAtOnceTheRestAsItScrollsAndTotalsEveryMember)
{
    // Two full pages and five more, so the list needs three reads to reach the end and the last
    // page is only partly filled.
    const int many = QueryRows::PageSize * 2 + 5;
    for (int i = 0; i < many; ++i) {
        // The byte arrays are named because addCard gets raw pointers into them; a temporary would
        // be gone before the call. Counting from 1000 gives 91000, 91001 and so on, equally long
        // numbers whose text order is their numeric order.
        const QByteArray id = "N" + QByteArray::number(i);
        const QByteArray number = "9" + QByteArray::number(1000 + i);
        addCard({.id = id.constData(), .number = number.constData(), .balance = "1.00", .name = "孙七"});
    }
    TFhygl window(host());
    EXPECT_EQ(window.RowCount(), QueryRows::PageSize) << "the first screenful only";
    window.RzEdit1->setText(u8("孙七"));
    EXPECT_EQ(window.RowCount(), QueryRows::PageSize);
    EXPECT_EQ(window.CurrentMemberId(), "N0") << "in card-number order, the first row current";
    // The totals cover all members found while the list itself still holds one page. Each of them
    // has 1.00, so the sum has the same digits as the head count: with 205 members the footer
    // would show 205 and 205.00.
    window.ShowTotals();
    EXPECT_TRUE(window.footer->text().contains(QStringLiteral("总计人数 %1 ").arg(many))) << window.footer->text().toStdString();
    EXPECT_TRUE(window.footer->text().contains(QStringLiteral("%1.00").arg(many))) << window.footer->text().toStdString();
    // A member past the screenful is found all the same (after a top-up the list moves to him).
    ASSERT_TRUE(window.Locate("Id", QStringLiteral("N%1").arg(many - 1)));
    // Looking for the last member made the list read its remaining pages, so now every row is
    // loaded.
    EXPECT_EQ(window.RowCount(), many);
    EXPECT_EQ(window.CurrentMemberId(), QStringLiteral("N%1").arg(many - 1));
    EXPECT_FALSE(window.Locate("Id", QStringLiteral("nobody")));
}

// The form is opened on a record of the list's own query, since it fills its fields from the
// columns that query delivers. Only the name is changed, and the balance and uses must come
// through the save untouched.
TEST_P(MemberManagementWindowTest, TheEditFormShowsTheMemberAndSavesByHisId)
{
    TFhygl window(host());
    ASSERT_EQ(window.RowCount(), 2);
    ASSERT_TRUE(window.Locate("Id", QStringLiteral("M1")));
    std::optional<QSqlRecord> row;
    {
        // The first row is M1, as 8001 sorts before 8002. The record is a copy, so it outlives the
        // query, which ends with this scope before the form runs statements of its own.
        QSqlQuery q = fdm->Run(AllMembersQuery(fdm->Dialect()).sql, AllMembersQuery(fdm->Dialect()).params);
        ASSERT_TRUE(q.next());
        row = q.record();
    }
    TFhyfk form(host(), row);
    EXPECT_FALSE(form.Issuing());
    EXPECT_FALSE(form.RzComboBox3->isEnabled()) << "a stored-value card keeps its kind";
    EXPECT_FALSE(form.RzEdit11->isEnabled());
    EXPECT_EQ(form.RzEdit11->text(), "50.00");
    EXPECT_EQ(form.RzSpinEdit1->value(), 3);
    EXPECT_EQ(form.labdj->text(), "0001");
    form.RzEdit2->setText(u8("李小明"));
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    form.RzBitBtn1Click();
    EXPECT_EQ(seen, u8("操作成功！"));
    EXPECT_EQ(form.ChosenMemberId(), "M1");
    EXPECT_EQ(member("M1").value("hyxm").toString(), u8("李小明"));
    EXPECT_EQ(balance("M1"), yuan("50.00"));
    EXPECT_EQ(uses("M1"), 3);
}

TEST_P(MemberManagementWindowTest, TheListSearchesDeletesAndFollowsTheRights)
{
    TFhygl window(host());
    window.RzCheckBox3->setChecked(true);
    EXPECT_EQ(window.RowCount(), 2) << "ticking the box alone does not search";
    // The text alone matches 8001 and 8002, so the drop to one row comes from the ticked box,
    // which takes effect with this search.
    window.RzEdit1->setText(QStringLiteral("800"));
    EXPECT_EQ(window.RowCount(), 1);
    window.ShowAll();
    ASSERT_TRUE(window.Locate("Id", QStringLiteral("M2")));
    QString question;
    AnswerModals({ClickButton(QStringLiteral("Yes"), &question)});
    window.RzBitBtn6Click();
    EXPECT_EQ(question, u8("真的要删除吗？"));
    // With the row gone, member() gives a record without an Id field, which is what tells deleted
    // from merely changed.
    EXPECT_FALSE(member("M2").contains("Id"));

    // A second window is built for the narrower rights; the first one was made before the change
    // and plays no further part.
    rights.hy_hycx = false;
    rights.hy_fk = false;
    TFhygl limited(host());
    // The window is not shown here, so isVisible() would be false for all its widgets. isHidden()
    // is true only for those hidden explicitly. N2 is an action, whose isVisible() is its own
    // setting and does not depend on the window.
    EXPECT_TRUE(limited.DBGridEh9->isHidden());
    EXPECT_TRUE(limited.RzPanel1->isHidden());
    EXPECT_FALSE(limited.N2->isVisible());
    EXPECT_FALSE(limited.RzBitBtn4->isEnabled());
    EXPECT_TRUE(limited.RzBitBtn5->isEnabled());
    EXPECT_EQ(PendingModalActions(), 0);
}

// A void card is refused with a message and the form stays usable, so the next number can be
// entered straight away. The change keeps the Id M1 and replaces only the number under it.
TEST_P(MemberManagementWindowTest, TheCardChangeFindsTheCardAndMovesTheMember)
{
    TFhykgh form(host());
    form.show();
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    form.kh_ed->setText(QStringLiteral("8002"));
    QTest::keyClick(form.kh_ed, Qt::Key_Return);
    EXPECT_EQ(seen, u8("该会员卡已停用或不存在，请与系统管理员联系！"));
    form.kh_ed->setText(QStringLiteral("8001"));
    QTest::keyClick(form.kh_ed, Qt::Key_Return);
    EXPECT_EQ(form.xmlab->text(), u8("李明"));
    // The box is emptied once the card is found, ready for another number, while the member found
    // stays shown in xmlab.
    EXPECT_TRUE(form.kh_ed->text().isEmpty());
    form.RzEdit1->setText(QStringLiteral("9001"));
    EXPECT_EQ(form.RzEdit2->text(), "9001");
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    form.RzBitBtn3Click();
    EXPECT_EQ(seen, u8("会员卡更换成功！"));
    EXPECT_EQ(form.NewCardNumber(), "9001");
    EXPECT_EQ(member("M1").value("hybh").toString(), "9001");
}

// A lookup that finds nobody must not drop the member found before it. The box reads 9999 when the
// password is saved, but the change goes to M1, the last member found.
TEST_P(MemberManagementWindowTest, ThePasswordFormKeepsTheMemberFoundBefore)
{
    TFhykmm form(host());
    form.show();
    form.RzEdit1->setText(QStringLiteral("8001"));
    form.Lookup();
    EXPECT_EQ(form.RzEdit2->text(), u8("李明"));
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    form.RzEdit1->setText(QStringLiteral("9999"));
    form.Lookup();
    EXPECT_EQ(seen, u8("没有可操作的会员信息！"));
    form.RzEdit4->setText(QStringLiteral("77"));
    form.RzEdit5->setText(QStringLiteral("77"));
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    form.RzBitBtn1Click();
    EXPECT_EQ(seen, u8("密码修改成功！"));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("77"), member("M1").value("hymm").toString()));
}
}  // namespace

namespace {
// Shares the cards, rights and host of the window tests. EnterPath reads the chain from the form
// without pressing keys; the later tests press real keys to show that the focus follows it.
class MemberIssueKeysTest : public MemberManagementWindowTest {
protected:
    // The fields Enter walks through from the start, "save" when it saves.
    static QStringList EnterPath(const TFhyfk& form, QWidget* from)
    {
        QStringList path;
        for (int step = 0; step < 40; ++step) {
            path << from->objectName();
            const std::optional<QWidget*> next = form.EnterTarget(from);
            if (!next) return path << QStringLiteral("off the path");
            if (!*next) return path << QStringLiteral("save");
            from = *next;
        }
        return path;
    }
    static QStringList names(const char* spaced) { return QString::fromLatin1(spaced).split(u' '); }
};
DB_TEST_SUITE(MemberIssueKeysTest);

TEST_P(MemberIssueKeysTest, EnterSkipsTheFieldsThatAreClosed)
{
    {
        SCOPED_TRACE("issue, stored value, every right");
        fdm->Ini().writeInt(QStringLiteral("CardKInd"), 0);
        TFhyfk form(host());
        EXPECT_EQ(EnterPath(form, form.RzEdit1),
                  names("RzEdit1 RzEdit10 RzEdit2 RzEdit4 RzComboBox4 RzDateTimePicker1 RzEdit9 RzEdit3 RzComboBox1 "
                        "RzComboBox3 RzComboBox2 RzDateTimeEdit1 RzEdit11 RzEdit8 RzSpinEdit1 RzComboBox5 RzEdit5 "
                        "RzCheckBox1 RzCheckBox2 RzEdit12 RzEdit13 RzSpinEdit2 RzComboBox6 save"));
    }
    {
        SCOPED_TRACE("issue, discount card with a password");
        fdm->Ini().writeInt(QStringLiteral("CardKInd"), 1);
        TFhyfk form(host());
        // Compared with the stored-value path, RzEdit11, RzCheckBox1 and RzEdit13 drop out, and
        // the ticked box brings in RzEdit6 and RzEdit7 after RzEdit5.
        form.RzCheckBox3->setChecked(true);
        EXPECT_EQ(EnterPath(form, form.RzComboBox2),
                  names("RzComboBox2 RzDateTimeEdit1 RzEdit8 RzSpinEdit1 RzComboBox5 RzEdit5 RzEdit6 RzEdit7 "
                        "RzCheckBox2 RzEdit12 RzSpinEdit2 RzComboBox6 save"));
        EXPECT_EQ(EnterPath(form, form.RzEdit8), names("RzEdit8 RzSpinEdit1 RzComboBox5 RzEdit5 RzEdit6 RzEdit7 "
                                                      "RzCheckBox2 RzEdit12 RzSpinEdit2 RzComboBox6 save"));
    }
    {
        SCOPED_TRACE("issue without the uses right and without the top-up");
        // Without kjcqc the path leaves out RzSpinEdit1, and without hy_cz the four top-up stops
        // at the end, so Enter saves from RzCheckBox2.
        rights.kjcqc = false;
        rights.hy_cz = false;
        fdm->Ini().writeInt(QStringLiteral("CardKInd"), 0);
        TFhyfk form(host());
        EXPECT_EQ(EnterPath(form, form.RzEdit8), names("RzEdit8 RzComboBox5 RzEdit5 RzCheckBox1 RzCheckBox2 save"));
        EXPECT_EQ(EnterPath(form, form.RzCheckBox4), names("RzCheckBox4 save"));
    }
    {
        SCOPED_TRACE("edit of a stored-value card");
        // Given back so that the top-up fields are missing from this path because a card is being
        // edited, not because the right is. The kind and the opening values are skipped for the
        // same reason.
        rights.hy_cz = true;
        TFhyfk form(host(), member("M1"));
        EXPECT_EQ(EnterPath(form, form.RzEdit2),
                  names("RzEdit2 RzEdit4 RzComboBox4 RzDateTimePicker1 RzEdit9 RzEdit3 RzComboBox1 RzComboBox2 "
                        "RzDateTimeEdit1 RzEdit5 RzCheckBox1 RzCheckBox2 save"));
    }
}

// A count card has no balance: Enter from the valid-until date goes on to its points and its
// uses, and the card is issued with the uses typed there.
TEST_P(MemberIssueKeysTest, EnterReachesACountCardsUsesAndTheCardKeepsThem)
{
    fdm->Ini().writeInt(QStringLiteral("CardKInd"), 2);
    TFhyfk form(host());
    form.show();
    // Active, so that a box the Enter chain brings the focus to selects its preset as at the desk.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(form.RzComboBox3->currentText(), u8("浴资卡"));
    // Sends Enter to whichever field has the focus at that moment, so the test follows the form's
    // own chain instead of naming the fields.
    const auto enter = [&] { QTest::keyClick(form.focusWidget(), Qt::Key_Return); };
    form.RzEdit1->setFocus();
    QTest::keyClicks(form.RzEdit1, QStringLiteral("9100"));
    enter();
    enter();
    ASSERT_EQ(form.focusWidget(), form.RzEdit2);
    form.RzEdit2->setText(u8("钱七"));  // Chinese comes through the input method
    // The save's answer is ready: a chain that skipped the uses saves and stops here.
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    QStringList path;
    // Stops at the uses box, when the save has used up the queued answer, or after 20 steps. The
    // last two end the loop on a broken chain, and the assertion below then prints the path taken.
    for (int step = 0; step < 20 && form.focusWidget() != form.RzSpinEdit1 && PendingModalActions() > 0; ++step) {
        enter();
        path << form.focusWidget()->objectName();
    }
    ASSERT_EQ(form.focusWidget(), form.RzSpinEdit1) << path.join(u' ').toStdString();
    EXPECT_EQ(path.mid(path.size() - 3), names("RzDateTimeEdit1 RzEdit8 RzSpinEdit1"));
    QTest::keyClicks(form.RzSpinEdit1, QStringLiteral("5"));
    // Goes on from the uses box to the end of the chain; the save takes the queued answer and that
    // ends the loop.
    for (int step = 0; step < 20 && PendingModalActions() > 0; ++step) enter();
    EXPECT_EQ(seen, u8("操作成功！"));
    // The Id was generated during the save, so the card is looked up by the number typed in.
    const QString id = fdm->Scalar(QStringLiteral("SELECT Id FROM hy WHERE hybh = '9100'")).toString();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(uses(id.toUtf8()), 5);
    EXPECT_EQ(member(id.toUtf8()).value("hyfl").toString().trimmed(), "YZ");
}

// Uses real key presses at two points of the chain and at its end, where Enter starts the save
// itself.
TEST_P(MemberIssueKeysTest, EnterMovesTheFocusAndSavesFromThePaymentMethod)
{
    TFhyfk form(host());
    form.show();
    form.RzEdit1->setFocus();
    QTest::keyClick(form.RzEdit1, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.RzEdit10);
    form.RzComboBox1->setFocus();
    QTest::keyClick(form.RzComboBox1, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.RzComboBox3);
    // The payment method saves: with no card number the save refuses and the number is focused.
    form.RzEdit1->clear();
    form.RzComboBox6->setFocus();
    QString seen;
    // The refusal is closed with SpeedButton1, whereas the message after a good save has an OK
    // button.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    QTest::keyClick(form.RzComboBox6, Qt::Key_Return);
    EXPECT_EQ(seen, u8("会员卡号不能为空！"));
    EXPECT_EQ(form.focusWidget(), form.RzEdit1);
}
}  // namespace
