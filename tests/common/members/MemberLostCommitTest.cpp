/*
 * Checks what a cashier is told when the database link breaks around a COMMIT, against what the
 * server really holds. The operation under test runs on fdm, whose link passes through the relay;
 * the checks read through Direct(), a separate link that the cut does not touch. A test arms the
 * relay, runs one change, then compares its result and message with the balance and the top-up
 * records. The relay must be armed right before the change, because it acts on the next COMMIT it
 * sees.
 */
#include "data/Fdm.h"
#include "data/DatabaseErrors.h"
#include "members/MemberCardChange.h"
#include "members/MemberIssue.h"
#include "members/MemberPoints.h"
#include "members/MemberTopUp.h"
#include "members/MemberWithdrawal.h"
#include "support/Eventually.h"
#include "support/PrivatePostgres.h"
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <thread>

// A top-up or a withdrawal whose link a relay cuts at the COMMIT: the cashier reads whether
// it was saved, and a card is credited or debited once.
namespace {

class MemberLostCommitTest : public RelayedServerTest {
protected:
    // Puts in one stored-value card, M1, with 1000.00. Every expected balance below is counted
    // from that sum.
    void SetUp() override
    {
        RelayedServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Direct().Run(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hyxb, hydh, Status, hyfl, hyflms, hydj, czje, "
                                    "xfcs, dqjf, kjf, Ktz, DayUse, xfze) VALUES ('M1', '8001', '', ?, ?, '', 'KY', 'CZ', ?, "
                                    "'0001', 1000.00, 0, 0, 1, 0, 0, 0)"),
                     {QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("储值卡")});
    }
    Money balance() { return Money::fromVariant(Direct().Scalar(QStringLiteral("SELECT czje FROM hy WHERE Id = 'M1'"))); }
    int records() { return Direct().Scalar(QStringLiteral("SELECT count(*) FROM hycz WHERE CzHyId = 'M1'")).toInt(); }
    // Looks for the number handed back to the cashier, to show that the slip and the saved record
    // agree.
    int recordsNumbered(const QString& number)
    {
        return Direct().Scalar(QStringLiteral("SELECT count(*) FROM hycz WHERE Czdh = ?"), {number}).toInt();
    }
    // Credits M1 with 100.00 through the relayed link. The tests also call it a second time to
    // play the cashier trying again.
    TopUpResult topUp()
    {
        TopUpRequest r;
        r.memberId = QStringLiteral("M1");
        r.entry = {Money::fromString(QStringLiteral("100.00")), Money::fromString(QStringLiteral("100.00")), 0};
        r.paymentMethod = QStringLiteral("现金");
        r.operatorCode = QStringLiteral("Admin");
        r.stationCode = QStringLiteral("001");
        return TopUp(*fdm, r);
    }
};

TEST_F(MemberLostCommitTest, ATopUpWhoseAnswerWasLostIsToldSavedAndCreditedOnce)
{
    relay->CutNextCommit(CommitRelay::Cut::AnswerToCommit);
    const TopUpResult result = topUp();
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // Proves that the cut took place; without it, a top-up that was never disturbed would pass
    // most of these checks.
    EXPECT_EQ(relay->Cuts(), 1);
    EXPECT_TRUE(result.message.startsWith(u"储值成功！"));
    EXPECT_TRUE(result.message.contains(u"已保存")) << result.message.toStdString();
    EXPECT_EQ(balance(), Money::fromString(QStringLiteral("1100.00")));
    EXPECT_EQ(records(), 1);
    EXPECT_EQ(recordsNumbered(result.number), 1);  // the slip's number is the saved one
}

TEST_F(MemberLostCommitTest, ATopUpCutBeforeItsCommitIsToldNotSavedAndATryAgainCreditsOnce)
{
    // The server never receives this COMMIT, so it drops the open transaction with the link and
    // nothing is stored.
    relay->CutNextCommit(CommitRelay::Cut::BeforeCommit);
    const TopUpResult lost = topUp();
    EXPECT_FALSE(lost.ok);
    EXPECT_TRUE(lost.message.contains(u"未保存，请重试")) << lost.message.toStdString();
    EXPECT_EQ(balance(), Money::fromString(QStringLiteral("1000.00")));
    EXPECT_EQ(records(), 0);
    const TopUpResult again = topUp();
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    // The second try meets no cut, so the message is the plain one without the note about being
    // saved.
    EXPECT_EQ(again.message, u"储值成功！");
    EXPECT_EQ(balance(), Money::fromString(QStringLiteral("1100.00")));
}

// The server crashes (an immediate stop, as a power cut) while a top-up waits for the answer to
// its COMMIT, starts again, and other sessions take the next transaction ids and commit before the
// till asks: a restarted server hands the same ids out again, so only what the database holds
// tells the till whether the top-up was saved; one not saved credits once when tried again.
TEST_F(MemberLostCommitTest, AfterTheServerCrashedATopUpIsToldWhatTheDatabaseHolds)
{
    // The field hold says on which side of the COMMIT the relay stops the traffic, and saved says
    // what the database must then contain.
    struct Case {
        const char* name;
        CommitRelay::Cut hold;
        bool saved;
        const char* words;
    };
    const Case cases[] = {
        {"the COMMIT never reached the server", CommitRelay::Cut::HoldCommit, false, "未保存，请重试"},
        {"the COMMIT was committed, its answer lost", CommitRelay::Cut::HoldAnswer, true, "已保存"},
    };
    // These totals run on through both cases: the first ends at 1100.00 with one record after its
    // second try, the second at 1200.00 with two.
    Money expected = Money::fromString(QStringLiteral("1000.00"));
    int topUps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRelay().CutNextCommit(c.hold);
        qint64 heldId = 0, lastId = 0;
        bool reused = false;
        // The crash runs on its own thread because the main thread is inside topUp, waiting for
        // the answer that the relay holds back.
        std::thread crash([&] {
            TFdm others(exeDir());
            const bool connected = others.Connect();
            // The crash follows at once, before the server writes out what the change did.
            for (QElapsedTimer waited; !waited.isValid() || relay->Held() == 0;) {
                // The timer starts on the first pass, and the loop condition makes sure there is
                // one. If nothing is held in time, the relay lets go so that the top-up on the
                // main thread does not hang.
                if (!waited.isValid()) waited.start();
                if (waited.elapsed() > EventuallyMs) return relay->ReleaseHeld();
                QThread::usleep(500);
            }
            // PostgreSQL shows backend_xid only while a transaction is open. With the COMMIT held
            // back this is the top-up's id; once it has committed there is normally none, and
            // heldId becomes 0.
            if (connected)
                heldId = others.Scalar(QStringLiteral("SELECT max(backend_xid::text::bigint) FROM pg_stat_activity "
                                                      "WHERE datname = current_database()")).toLongLong();
            QString error;
            EXPECT_TRUE(Server().Crash(&error)) << error.toStdString();
            EXPECT_TRUE(Server().StartAgain(&error)) << error.toStdString();
            EXPECT_TRUE(others.Connect()) << others.LastError().toStdString();
            // Commits at least three transactions, and goes on until the ids reach the held one,
            // with 50 as the limit. If the held id were 740 and the server resumed at 736, five
            // rounds would reach it.
            for (int n = 0; n < 50 && (n < 3 || lastId < heldId); ++n) {
                const TxResult tx = others.Transaction([&] {
                    // A real write, so that the reused id belongs to a transaction that committed
                    // something. Taking that id for the top-up's own would wrongly report it as
                    // saved.
                    others.Run(QStringLiteral("INSERT INTO xtrz (xtrz_Czy, xtrz_nr) VALUES ('o', 'other')"));
                    lastId = others.Scalar(QStringLiteral("SELECT txid_current()")).toLongLong();
                });
                EXPECT_TRUE(tx.ok) << tx.error.toStdString();
                reused = reused || lastId == heldId;
            }
            // Released only now, so the till asks about its top-up after the ids have been used
            // again.
            relay->ReleaseHeld();
        });
        const TopUpResult result = topUp();
        // heldId and reused are written by the other thread and may be read only after this join.
        crash.join();
        try {
            // The error is taken here so that it does not surface in the balance check below.
            Direct().Scalar(QStringLiteral("SELECT 1"));  // finds its link lost by the crash
        } catch (const DbError&) {
        }
        // Whether the id came round again is only printed; the checks that follow hold either way.
        std::printf("%s: the held transaction's id %lld %s\n", c.name, heldId,
                    reused ? "was handed out again and committed" : "was not handed out again");
        EXPECT_EQ(result.ok, c.saved);
        EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.words))) << result.message.toStdString();
        if (c.saved) {
            EXPECT_TRUE(result.message.startsWith(u"储值成功！"));
            ++topUps;
            expected = expected + Money::fromString(QStringLiteral("100.00"));
        }
        EXPECT_EQ(balance(), expected);
        EXPECT_EQ(records(), topUps);
        // A saved top-up must not be tried again, as that would credit the card twice.
        if (c.saved) continue;
        const TopUpResult again = topUp();
        ASSERT_TRUE(again.ok) << again.message.toStdString();
        EXPECT_EQ(again.message, u"储值成功！");
        ++topUps;
        expected = expected + Money::fromString(QStringLiteral("100.00"));
        EXPECT_EQ(balance(), expected);
        EXPECT_EQ(records(), topUps);
    }
}

TEST_F(MemberLostCommitTest, AWithdrawalIsToldWhetherItWasSaved)
{
    struct Case { CommitRelay::Cut cut; bool saved; const char* words; const char* balance; };
    // The order matters: the first case takes 1000.00 down to 900.00, and the second must leave it
    // there.
    const Case cases[] = {
        {CommitRelay::Cut::AnswerToCommit, true, "已保存", "900.00"},
        {CommitRelay::Cut::BeforeCommit, false, "未保存，请重试", "900.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        // A new relay for each case, since the previous one has already cut its link.
        NewRelay().CutNextCommit(c.cut);
        const WithdrawalResult result = Withdraw(*fdm, {QStringLiteral("M1"), Money::fromString(QStringLiteral("100.00")),
                                                        QStringLiteral("Admin")});
        EXPECT_EQ(result.ok, c.saved);
        EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.words))) << result.message.toStdString();
        EXPECT_EQ(balance(), Money::fromString(QString::fromUtf8(c.balance)));
    }
}

// Every member change the cashier is told succeeded says "经核对：已保存" after its own words when the
// relay took the answer to its COMMIT, as the top-up does.
TEST_F(MemberLostCommitTest, EveryMemberChangeFoundSavedSaysSoAfterItsWords)
{
    // The issue case below names grade 0001, which SetUp does not create.
    Direct().Run(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, visible) VALUES ('0001', ?, 1, 'VIP', 1)"),
                 {QStringLiteral("金卡")});
    struct Case {
        const char* words;
        std::function<std::pair<bool, QString>()> change;
    };
    // The cases run in order on the same database. The last three all address M1 by its id, so
    // changing its card number to 9001 does not disturb the two that follow. The points case takes
    // one point from a member who has none and is still expected to succeed.
    const Case cases[] = {
        {"操作成功！", [&] {
             MemberEntry e;
             e.cardNumber = QStringLiteral("8101");
             e.name = QStringLiteral("李明");
             e.gradeCode = QStringLiteral("0001");
             e.kindText = QStringLiteral("储值卡");
             e.statusText = QStringLiteral("可用");
             const MemberSaveResult r = IssueMember(*fdm, e, QStringLiteral("Admin"), QStringLiteral("001"));
             return std::pair{r.ok, r.message};
         }},
        {"会员卡更换成功！", [&] {
             CardChange c;
             c.memberId = QStringLiteral("M1");
             c.newNumber = c.newSelfNumber = QStringLiteral("9001");
             c.operatorCode = QStringLiteral("Admin");
             const CardChangeResult r = ChangeCard(*fdm, c);
             return std::pair{r.ok, r.message};
         }},
        {"密码修改成功！", [&] {
             const CardChangeResult r = ChangeCardPassword(*fdm, {QStringLiteral("M1"), QString(), QStringLiteral("1"),
                                                                  QStringLiteral("1"), QStringLiteral("Admin"), QStringLiteral("001")});
             return std::pair{r.ok, r.message};
         }},
        {"操作成功！", [&] {
             const PointsResult r = AdjustPoints(*fdm, {QStringLiteral("M1"), Quantity::fromInt(-1), QStringLiteral("兑换"),
                                                        QStringLiteral("Admin"), QStringLiteral("001")});
             return std::pair{r.ok, r.message};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        NewRelay().CutNextCommit(CommitRelay::Cut::AnswerToCommit);
        const auto [ok, message] = c.change();
        // Exactly one cut for each change: the operation's own COMMIT was the one that lost its
        // answer.
        EXPECT_EQ(relay->Cuts(), 1);
        EXPECT_TRUE(ok) << message.toStdString();
        // The whole text is compared, so the note stands on its own line after the change's usual
        // words and nothing else is added.
        EXPECT_EQ(message, QString::fromUtf8(c.words) + u'\n' + SavedAfterLostLinkText.toString());
    }
}

}  // namespace
