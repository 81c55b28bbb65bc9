/*
 * Takes a deposit while the database link is cut around its COMMIT, and checks the answer against
 * what was really stored. The deposit goes through fdm, while the seeding and the counting use
 * Direct(), so they do not depend on the link that was cut.
 */
#include "data/Fdm.h"
#include "rooms/RoomDeposits.h"
#include "support/PrivatePostgres.h"

// A deposit whose link a relay cuts at the COMMIT: the cashier reads whether it was saved, and
// the deposit is there once.
namespace {

class DepositLostCommitTest : public RelayedServerTest {
protected:
    void SetUp() override
    {
        RelayedServerTest::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that function, so it has
        // to be asked about before Direct() is used.
        if (IsSkipped() || HasFatalFailure()) return;
        Direct().Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskkind, DeskDepart, Deskzsp, Deskstatus, Deskusing) "
                                    "VALUES ('G1', ?, '01', 'G1', 1, ?)"),
                     {QStringLiteral("男宾手牌"), QStringLiteral("占用")});
    }
    int deposits() { return Direct().Scalar(QStringLiteral("SELECT count(*) FROM BFYfk WHERE Yfk_Sph = 'G1'")).toInt(); }
};

TEST_F(DepositLostCommitTest, TheCashierReadsWhetherTheDepositWasSaved)
{
    // The last field is a running count: the first case stores a deposit and the second adds none,
    // so both expect 1 and their order matters.
    struct Case { CommitRelay::Cut cut; bool saved; const char* words; int deposits; };
    const Case cases[] = {
        {CommitRelay::Cut::AnswerToCommit, true, "已保存", 1},
        {CommitRelay::Cut::BeforeCommit, false, "未保存，请重试", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        // The cut is armed before the deposit, on a fresh relay for each case.
        NewRelay().CutNextCommit(c.cut);
        const DepositResult result = TakeDeposit(*fdm, QStringLiteral("001"), QStringLiteral("001"),
                                                 {QStringLiteral("G1"), QString(), QStringLiteral("现金"),
                                                  QStringLiteral("100.00"), QString()});
        // Proves that the link was cut. Without this the first case could pass on an undisturbed
        // commit.
        EXPECT_EQ(relay->Cuts(), 1);
        EXPECT_EQ(result.ok, c.saved);
        EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.words))) << result.message.toStdString();
        EXPECT_EQ(deposits(), c.deposits);
        // A deposit reported as saved must also carry the key of the row that is there.
        if (c.saved) {
            EXPECT_TRUE(Direct().Scalar(QStringLiteral("SELECT 1 FROM BFYfk WHERE Yfk_id = ?"), {result.id}).isValid());
        }
    }
}

}  // namespace
