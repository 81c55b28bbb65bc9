#include "data/Fdm.h"
#include "support/PrivatePostgres.h"

// A change whose link is lost at its COMMIT, through a relay that cuts it there: the data
// module never runs it again and tells, once the link is back, whether it was saved; on a link
// that stays down it stops asking and says the change may have been saved.
namespace {

class FdmLostCommitTest : public RelayedServerTest {
protected:
    int rowsOf(const char* text)
    {
        return Direct().Scalar(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_Czy = 't' AND xtrz_nr = ?"),
                               {QString::fromUtf8(text)}).toInt();
    }
};

TEST_F(FdmLostCommitTest, TheOperatorIsToldWhetherTheChangeWasSaved)
{
    using Cut = CommitRelay::Cut;
    using Lost = TxResult::LostCommit;
    struct Case {
        const char* name;
        Cut cut;
        bool staysDown;
        Lost outcome;
        const char* words;  // what the operator reads, in part
        int rows;
    };
    const Case cases[] = {
        {"answer dropped", Cut::AnswerToCommit, false, Lost::Saved, "已保存", 1},
        {"cut before", Cut::BeforeCommit, false, Lost::NotSaved, "未保存，请重试", 0},
        {"answer dropped, link down", Cut::AnswerToCommit, true, Lost::Unknown, "可能已经保存", 1},
        {"cut before, link down", Cut::BeforeCommit, true, Lost::Unknown, "可能已经保存", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRelay().CutNextCommit(c.cut, c.staysDown);
        int tries = 0;
        int outputs = 0;
        const TxResult tx = fdm->Transaction([&] {
            ++tries;
            fdm->Run(QStringLiteral("INSERT INTO xtrz (xtrz_Czy, xtrz_nr) VALUES ('t', ?)"), {QString::fromUtf8(c.name)});
            outputs = 7;
        });
        EXPECT_EQ(relay->Cuts(), 1);
        EXPECT_EQ(tries, 1);
        EXPECT_EQ(tx.lostCommit, c.outcome);
        EXPECT_EQ(tx.ok, c.outcome == Lost::Saved);
        EXPECT_EQ(tx.linkLost, c.outcome != Lost::Saved);
        const QString words = tx.ok ? tx.doneText(u"储值成功！") : tx.failureText(u"储值失败！");
        EXPECT_TRUE(words.contains(QString::fromUtf8(c.words))) << words.toStdString();
        if (tx.ok) {
            EXPECT_TRUE(words.startsWith(u"储值成功！"));
        }
        EXPECT_EQ(outputs, 7);
        EXPECT_EQ(fdm->LinkLost(), c.staysDown);
        EXPECT_EQ(rowsOf(c.name), c.rows);
    }
    // Saved and not saved never read alike, and neither reads like a link that is only down.
    EXPECT_NE(SavedAfterLostLinkText, NotSavedAfterLostLinkText);
    EXPECT_NE(NotSavedAfterLostLinkText, ConnectionLostText);
    EXPECT_NE(MaybeSavedText, ConnectionLostText);
}

// A change tells the data module how its scratch table is written again from committed rows:
// found saved after its answer was lost, the new link holds the table as the change left it;
// found not saved, nothing is made.
TEST_F(FdmLostCommitTest, AChangesScratchTableIsWrittenAgainOnTheNewLinkOnlyWhenItWasSaved)
{
    using Cut = CommitRelay::Cut;
    const QString scratch = QStringLiteral("LsRefill");
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved" : "not saved");
        NewRelay().CutNextCommit(saved ? Cut::AnswerToCommit : Cut::BeforeCommit, false);
        const QString columns = QStringLiteral("nr %1").arg(fdm->Dialect().text(50));
        const QString text = saved ? QStringLiteral("refilled") : QStringLiteral("not saved");
        const QString fill = QStringLiteral("INSERT INTO LsRefill (nr) SELECT xtrz_nr FROM xtrz WHERE xtrz_Czy = 't' AND xtrz_nr = ?");
        const TxResult tx = fdm->Transaction([&] {
            fdm->Run(QStringLiteral("INSERT INTO xtrz (xtrz_Czy, xtrz_nr) VALUES ('t', ?)"), {text});
            fdm->CreateScratchTable(scratch, columns);
            fdm->Run(fill, {text});
            fdm->RefillScratchTableOnNewLink(scratch, columns, {{fill, {text}}});
        });
        EXPECT_EQ(tx.lostCommit, saved ? TxResult::LostCommit::Saved : TxResult::LostCommit::NotSaved);
        ASSERT_EQ(fdm->HasTemporaryTable(scratch, columns), saved);
        if (saved) EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT nr FROM LsRefill")).toString(), text);
    }
}

}  // namespace
