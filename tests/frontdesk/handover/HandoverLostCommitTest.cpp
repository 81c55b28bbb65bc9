#include "data/DatabaseErrors.h"
#include "data/Fdm.h"
#include "handover/ShiftHandover.h"
#include "support/PrivatePostgres.h"

// A handover whose link a relay cuts at the COMMIT: the cashier reads whether it was saved, in the
// words every change uses, and the shift is handed over once.
namespace {

class HandoverLostCommitTest : public RelayedServerTest {};

TEST_F(HandoverLostCommitTest, TheCashierReadsWhetherTheHandoverWasSaved)
{
    struct Case { CommitRelay::Cut cut; bool saved; QString message; int handovers; };
    const Case cases[] = {
        {CommitRelay::Cut::AnswerToCommit, true, SavedAfterLostLinkText.toString(), 1},
        {CommitRelay::Cut::BeforeCommit, false, QStringLiteral("未保存，请重试"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        NewRelay().CutNextCommit(c.cut);
        ShiftHandover shift(*fdm, QStringLiteral("Admin"), QStringLiteral("01"));
        const ShiftPeriod period = shift.Period();
        const HandoverOutcome out = shift.HandOver(period.start, period.end, period.end.date());
        EXPECT_EQ(relay->Cuts(), 1);
        EXPECT_EQ(out.ok, c.saved);
        if (c.saved) EXPECT_EQ(out.message, c.message) << "as the top-up and the deposit say it";
        else EXPECT_TRUE(out.message.contains(c.message)) << out.message.toStdString();
        EXPECT_EQ(Direct().Scalar(QStringLiteral("SELECT COUNT(*) FROM hbgl")).toInt(), c.handovers);
    }
}

}  // namespace
