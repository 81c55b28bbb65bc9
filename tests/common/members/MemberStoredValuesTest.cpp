/*
 * Checks what must survive when member data is saved: negative balances, a grade or sales person
 * the form can no longer offer, and the empty text of a card without a password. It also checks
 * that the reserved card number is refused for a new card and for a card change. Some tests go
 * through the windows with queued modal answers, others call the save functions directly, and the
 * results are read back from the database. Each edit starts from a fresh copy of the stored row.
 */
#include "MemberFixture.h"
#include "members/MemberCardChange.h"
#include "members/MemberIssue.h"
#include "data/PasswordHash.h"
#include "members/TFhyfk.h"
#include "members/TFhykgh.h"
#include "members/TFhykmm.h"
#include "support/ModalHelper.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

// What an edit keeps and what no card may be called.
namespace {
class MemberStoredValuesTest : public MemberTest {
protected:
    void SetUp() override
    {
        MemberTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        addGrade("0001", "1");
        for (const char* right : {"hy_fk", "hy_xgsc", "kyeqc", "kjfqc", "kjcqc"}) *rights.Flag(QString::fromLatin1(right)) = true;
    }
    MemberHost host() { return {*fdm, QStringLiteral("A01"), QStringLiteral("0000"), false, {}, nullptr, rights}; }
    // Gives the member's row with the grade name added. The LEFT JOIN keeps a member whose grade
    // has no row, and there is no filter on visible, so a hidden grade still brings its name. An
    // unknown Id gives an empty record.
    QSqlRecord joined(const char* id)
    {
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT hy.*, zkfs.zkfsmc AS zkfsmc FROM hy LEFT JOIN zkfs ON zkfs.zkfsbm = hy.hydj "
                                              "WHERE hy.Id = ?"),
                               {u8(id)});
        return q.next() ? q.record() : QSqlRecord();
    }
    // Opens the edit form on the member, lets the test change it and saves; the message shown.
    QString editInForm(const char* id, const std::function<void(TFhyfk&)>& change = {})
    {
        TFhyfk form(host(), joined(id));
        if (change) change(form);
        QString seen;
        AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
        form.RzBitBtn1Click();
        EXPECT_EQ(PendingModalActions(), 0);
        return seen;
    }
    // A valid entry for the save functions, with kind and status given as the texts the form
    // shows. Balance and points are left at their defaults for the caller to fill.
    MemberEntry entryFor(const char* number) const
    {
        MemberEntry e;
        e.cardNumber = u8(number);
        e.name = u8("李明");
        e.gradeCode = QStringLiteral("0001");
        e.kindText = u8("储值卡");
        e.statusText = u8("可用");
        return e;
    }
    OperatorRights rights;
};
DB_TEST_SUITE(MemberStoredValuesTest);

// Marks the card lost in the form and then void by a direct call. The status texts are stored as
// the codes GS and JY, and the balance of -35.50 stays as it is both times.
TEST_P(MemberStoredValuesTest, AnOverdrawnCardCanBeEditedAndMarkedLost)
{
    addCard({.id = "M1", .number = "8001", .balance = "-35.50", .points = "-3", .name = "李明"});
    EXPECT_EQ(editInForm("M1", [](TFhyfk& form) { form.RzComboBox2->setCurrentText(QStringLiteral("挂失")); }), u8("操作成功！"));
    EXPECT_EQ(member("M1").value("Status").toString(), "GS");
    EXPECT_EQ(balance("M1"), yuan("-35.50"));

    MemberEntry e = entryFor("8001");
    e.balance = QStringLiteral("-35.50");
    e.points = QStringLiteral("-3");
    e.statusText = u8("作废");
    ASSERT_TRUE(EditMember(*fdm, QStringLiteral("M1"), e, QStringLiteral("A01")).ok);
    EXPECT_EQ(member("M1").value("Status").toString(), "JY");
    EXPECT_EQ(balance("M1"), yuan("-35.50"));
}

// A combo box that cannot offer the stored value must not replace it with one of its own entries
// when something else is edited.
TEST_P(MemberStoredValuesTest, AnEditKeepsAHiddenGradeAndASalesPersonWhoLeft)
{
    // Visible is 0 for this grade, and S77 below has no row in ygzl, which only gets S01. Neither
    // stored value is therefore a normal choice in the form.
    fdm->Run(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, visible) VALUES ('0009', ?, 1, 'VIP', 0)"), {u8("老金卡")});
    fdm->Run(QStringLiteral("INSERT INTO ygzl (yggh, ygxm) VALUES ('S01', ?)"), {u8("小王")});
    addCard({.id = "M1", .number = "8001", .grade = "0009", .name = "李明"});
    fdm->Run(QStringLiteral("UPDATE hy SET cxry = 'S77' WHERE Id = 'M1'"));

    // Only the phone is touched, so any change to the grade or the sales person would come from
    // the save itself.
    EXPECT_EQ(editInForm("M1", [](TFhyfk& form) { form.RzEdit4->setText(QStringLiteral("13900000000")); }), u8("操作成功！"));
    const QSqlRecord after = member("M1");
    EXPECT_EQ(after.value("hydj").toString().trimmed(), "0009");
    EXPECT_EQ(after.value("cxry").toString().trimmed(), "S77");
    EXPECT_EQ(after.value("hydh").toString().trimmed(), "13900000000");

    // Choosing another grade and sales person still changes them.
    EXPECT_EQ(editInForm("M1",
                         [](TFhyfk& form) {
                             form.RzComboBox1->setCurrentText(QStringLiteral("0001"));
                             form.RzComboBox5->setCurrentText(QStringLiteral("S01"));
                         }),
              u8("操作成功！"));
    EXPECT_EQ(member("M1").value("hydj").toString().trimmed(), "0001");
    EXPECT_EQ(member("M1").value("cxry").toString().trimmed(), "S01");
}

TEST_P(MemberStoredValuesTest, TheReservedCardNumberCanBeNeitherIssuedNorChangedTo)
{
    addCard({.id = "M1", .number = "8001", .kind = "ZK", .name = "李明"});
    // The second spelling shows that surrounding blanks and letter case do not get past the check.
    for (const char* reserved : {"NOCARD", " nocard "}) {
        const MemberSaveResult issued = IssueMember(*fdm, entryFor(reserved), QStringLiteral("A01"), QStringLiteral("0000"));
        EXPECT_FALSE(issued.ok) << reserved;
        EXPECT_EQ(issued.message, ReservedCardNumberText);
        // The result also names the field at fault, so that a window can put the focus there.
        EXPECT_EQ(issued.field, MemberField::CardNumber);

        CardChange change;
        change.memberId = QStringLiteral("M1");
        change.newNumber = u8(reserved);
        change.operatorCode = QStringLiteral("A01");
        const CardChangeResult changed = ChangeCard(*fdm, change);
        EXPECT_FALSE(changed.ok) << reserved;
        EXPECT_EQ(changed.message, ReservedCardNumberText);
        EXPECT_EQ(changed.field, CardChangeField::NewNumber);
    }
    // The old number is still in place and M1 is the only row, so the refusals left nothing half
    // done.
    EXPECT_EQ(member("M1").value("hybh").toString().trimmed(), "8001");
    EXPECT_EQ(count(QStringLiteral("hy")), 1);
}
// A card without a password keeps the empty text, never NULL, whichever window left it so: issued
// without one, moved to a new card without one, or its password changed to none.
TEST_P(MemberStoredValuesTest, ACardWithoutAPasswordStoresTheEmptyText)
{
    addCard({.id = "M2", .number = "8002", .name = "王五"});
    addCard({.id = "M3", .number = "8003", .name = "赵六"});
    // M2 and M3 start with a password, so an empty text found later was really written by the
    // window and is not left from the setup.
    fdm->Run(QStringLiteral("UPDATE hy SET hymm = ? WHERE Id = 'M2'"), {HashPassword(QStringLiteral("111"))});
    fdm->Run(QStringLiteral("UPDATE hy SET hymm = ? WHERE Id = 'M3'"), {HashPassword(QStringLiteral("333"))});
    // Each window filled by the cashier's keys, every password box left empty; its last key saves,
    // and the box that says so is closed.
    struct Case {
        const char* number;  // of the card afterwards
        const char* button;  // that closes the box saying it was saved
        const char* said;
        std::function<QDialog*()> make;
        std::function<void(QDialog*)> type;
    };
    // Each case works on a card of its own: a new 8101, M2 moving from 8002 to 9002, and M3
    // keeping 8003. The cases therefore do not depend on each other's results. The casts in the
    // type functions rely on the window made by the same case.
    const Case cases[] = {
        {"8101", "OK", "操作成功！", [&] { return new TFhyfk(host()); },
         [](QDialog* window) {
             auto* form = static_cast<TFhyfk*>(window);
             QTest::keyClicks(form->RzEdit1, QStringLiteral("8101"));
             form->RzEdit2->setText(u8("李明"));  // typed through the input method
             form->RzComboBox1->setCurrentIndex(0);
             form->RzComboBox3->setCurrentText(u8("储值卡"));
             QTest::keyClick(form, Qt::Key_F10);
         }},
        {"9002", "SpeedButton1", "会员卡更换成功！", [&] { return new TFhykgh(host()); },
         [](QDialog* window) {
             auto* change = static_cast<TFhykgh*>(window);
             QTest::keyClicks(change->kh_ed, QStringLiteral("8002"));
             QTest::keyClick(change->kh_ed, Qt::Key_Return);
             QTest::keyClicks(change->jmm_ed, QStringLiteral("111"));
             // The old password is in the first box; the new one and its repetition are passed
             // with Enter and stay empty.
             for (QLineEdit* passwords : {change->jmm_ed, change->xmm_ed, change->qr_mm}) QTest::keyClick(passwords, Qt::Key_Return);
             QTest::keyClicks(change->RzEdit1, QStringLiteral("9002"));
             // RzEdit2 has no typing of its own because it takes over the number from RzEdit1.
             // Enter there is the last key and saves.
             for (QLineEdit* numbers : {change->RzEdit1, change->RzEdit2}) QTest::keyClick(numbers, Qt::Key_Return);
         }},
        {"8003", "SpeedButton1", "密码修改成功！", [&] { return new TFhykmm(host()); },
         [](QDialog* window) {
             auto* change = static_cast<TFhykmm*>(window);
             QTest::keyClicks(change->RzEdit1, QStringLiteral("8003"));
             QTest::keyClick(change->RzEdit1, Qt::Key_Return);
             QTest::keyClicks(change->RzEdit3, QStringLiteral("333"));
             // The first box holds the old password 333 and the other two stay empty; Enter in the
             // last one saves the change to none.
             for (QLineEdit* passwords : {change->RzEdit3, change->RzEdit4, change->RzEdit5}) QTest::keyClick(passwords, Qt::Key_Return);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Shown and active: a window looks its card up as the focus leaves the card's box.
        const std::unique_ptr<QDialog> window(c.make());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QString seen;
        // Queued before the typing starts, as the last key opens the message and the call does not
        // return until it is closed.
        AnswerModals({ClickButton(QString::fromLatin1(c.button), &seen)});
        c.type(window.get());
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_EQ(seen, u8(c.said));
        // Three separate checks: a valid value means a card with that number was found, not null
        // rules out NULL, and the last compares the text. The comparison alone would not do, since
        // a NULL also turns into an empty string.
        const QVariant stored = fdm->Scalar(QStringLiteral("SELECT hymm FROM hy WHERE hybh = ?"), {u8(c.number)});
        EXPECT_TRUE(stored.isValid());
        EXPECT_FALSE(stored.isNull());
        EXPECT_EQ(stored.toString(), QString());
    }
}
}  // namespace
