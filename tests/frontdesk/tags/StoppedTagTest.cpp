/*
 * Puts tags into a stopped state by SQL, runs the desk's services against them and reads the tag,
 * line and room tables to see what was left behind. The first test takes a table of changes
 * through both forms of a stop and restores the group G1 and G2 after each one. The other two
 * build groups with a stopped tag in them, as head or as member, and check what joining or leaving
 * such a group does. The states are written directly because the services under test refuse to
 * produce them, so the order of the SQL and the service calls matters.
 */
#include "TagFixture.h"
#include "booking/ItemBooking.h"
#include "booking/TagIssue.h"
#include "orders/LineTransfer.h"
#include "rooms/RoomOpening.h"
#include "tags/TagIssueDialogs.h"
#include "tags/TagMerge.h"
#include "tags/TagReturn.h"
#include "tags/TagRows.h"
#include "tags/TagSplit.h"
#include "tags/TagSwap.h"
#include <functional>

namespace {

// The back office stopped H1 (or the desk then locked it, the stop saved): it heads and joins no
// guest's group by any desk change, and takes no line.
class StoppedTagTest : public TagTest {
protected:
    void SetUp() override
    {
        TagTest::SetUp();
        // A skip or fatal failure in the base set-up returns from that function alone, so it has
        // to be asked for here before fdm is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // A free room for the openings. With no such room they could be refused for the room's
        // sake instead of the tag's.
        fdm->Run(QStringLiteral("INSERT INTO BFH (BF_bm, BF_Status) VALUES ('101', 0)"));
    }

    enum class Stop { Stopped, LockedWhileStopped };
    // The two forms keep the stop in different columns. Stopped has status 4 in Deskstatus;
    // LockedWhileStopped has 2 there and the 4 in ReDeskstatus, so a check that looks for a 4 in
    // Deskstatus alone would miss it.
    void stop(const QString& tag, Stop how) const
    {
        if (how == Stop::Stopped)
            fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 4, Deskusing = ? WHERE Deskcode = ?"), {StoppedText(), tag});
        else
            fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 2, Deskusing = ?, ReDeskstatus = 4, ReDeskusing = ? "
                                    "WHERE Deskcode = ?"),
                     {QStringLiteral("锁定"), StoppedText(), tag});
    }
    static QString StoppedText() { return TagState::StoppedText.toString(); }

    // Still stopped as it was, heading nothing, with no line on it or billed to it.
    void expectStillStoppedAndAlone(const QString& tag, Stop how) const
    {
        const QSqlRecord row = tagRow(tag);
        EXPECT_EQ(row.value("Deskstatus").toInt(), how == Stop::Stopped ? 4 : 2);
        EXPECT_EQ(row.value(how == Stop::Stopped ? "Deskusing" : "ReDeskusing").toString(), StoppedText());
        EXPECT_EQ(mainOf(tag), tag);
        // The tag's own row names itself as main tag and is left out of the count; any other row
        // found here would be a member it heads.
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Sph WHERE Deskzsp = ? AND Deskcode <> ?"), {tag, tag}).toInt(), 0);
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM TLbxf WHERE fth = ? OR xfhb = ?"), {tag, tag}).toInt(), 0);
    }

    // Opens rooms with the same operator and area each time, so the rows alone decide the outcome.
    // A row may name a tag without a room: H1 alone followed by A01 with 101 asks for the room on
    // A01 in H1's group.
    RoomOpeningResult openRoom(const QList<RoomOpeningRow>& rows) const
    {
        RoomOpeningRequest r;
        r.rows = rows;
        r.reminderMinutes = QStringLiteral("0");
        return OpenRoomWithTags(*fdm, {QStringLiteral("001"), QStringLiteral("01")}, r);
    }
};
DB_TEST_SUITE(StoppedTagTest);

TEST_P(StoppedTagTest, EveryDeskChangeAimedAtAStoppedTagIsRefused)
{
    // Each change reports whether it went through as asked, with the message when not.
    struct Case {
        const char* name;
        // Run once for each form of the stop, so it has to read the database afresh and keep
        // nothing between calls.
        std::function<std::pair<bool, QString>()> change;
        const char* message;  // empty: the change may go through, without the stopped tag
    };
    const QString h1 = QStringLiteral("H1");
    const QString area = desk.AreaCode;
    // The line the transfer case tries to move: on G2, billed to the group of G1.
    addLine(QStringLiteral("L1"), QStringLiteral("G2"), QStringLiteral("G1"));
    const Case cases[] = {
        {"issue with it as main tag",
         [&] {
             const BookingResult r = IssueTag(*fdm, desk, QStringLiteral("A01"), QString(), h1);
             return std::pair{r.ok, r.message};
         },
         "主手牌未在使用中，不能加入该组！"},
        {"issue it",
         [&] {
             const BookingResult r = DirectIssueTag(*fdm, desk, h1);
             return std::pair{r.ok, r.message};
         },
         "手牌正在被使用！"},
        {"joint issue led by it",
         [&] {
             // The first tag listed becomes the main tag, so this case and the next try H1 as head
             // and as member.
             const JointIssueResult r = IssueJointTags(*fdm, desk, {h1, QStringLiteral("A01")});
             return std::pair{r.ok, r.message};
         },
         "H1 手牌正在被使用！"},
        {"joint issue with it",
         [&] {
             const JointIssueResult r = IssueJointTags(*fdm, desk, {QStringLiteral("A01"), h1});
             return std::pair{r.ok, r.message};
         },
         "H1 手牌正在被使用！"},
        {"split into it",
         [&] {
             const TagChange r = SplitOutOfGroup(*fdm, QStringLiteral("G1"), QStringLiteral("G2"), h1);
             // Splitting G2 out may succeed by itself. What must not happen is that it joins H1,
             // so the case counts as done only if the result names H1 as the main tag joined.
             return std::pair{r.ok && r.joinedMainTag == h1, r.message};
         },
         ""},
        {"merge into it",
         [&] {
             // What the search found is passed on unchecked, so the refusal expected is the one
             // MergeIntoGroup gives, even if the search had already turned the tag down.
             const TagToMerge found = FindTagToMerge(*fdm, area, h1, QStringLiteral("G1"));
             const TagChange r = MergeIntoGroup(*fdm, area, h1, found);
             return std::pair{r.ok, r.message};
         },
         "操作失败！"},
        {"merge it",
         [&] {
             // Each pair is a tag and the main tag it was read with. H1 is listed as its own main
             // tag, as its row says, but it is not in use, so the merge treats the list as out of
             // date.
             const TagChange r = MergeTags(*fdm, area, {{QStringLiteral("G1"), QStringLiteral("G1")}, {h1, h1}});
             return std::pair{r.ok, r.message};
         },
         "手牌已被其他收银点更改,请重新操作！"},
        {"transfer to it",
         [&] {
             const TransferResult r =
                 TransferLines(*fdm, {QStringLiteral("G2"), h1, {QStringLiteral("L1")}, TransferMode::Checked, QStringLiteral("T1")});
             return std::pair{r.ok, r.message};
         },
         "转入手牌不存在或没有发牌！"},
        {"swap onto it",
         [&] {
             const TagChange r = SwapTag(*fdm, QStringLiteral("G2"), h1);
             return std::pair{r.ok, r.message};
         },
         "目标手牌正在被使用！"},
        {"book on it",
         [&] {
             ItemBooking booking;
             booking.tag = h1;
             booking.item = QStringLiteral("YL01");
             booking.quantity = Quantity::fromInt(1);
             const BookingResult r = BookItem(*fdm, desk, booking);
             return std::pair{r.ok, r.message};
         },
         "该手牌未在使用中，不能加单！"},
        {"room opening on it",
         [&] {
             const RoomOpeningResult r = openRoom({{h1, QStringLiteral("101")}});
             return std::pair{r.ok, r.message};
         },
         "H1手牌当前状态不能开房！"},
        {"room opening into its group",
         [&] {
             const RoomOpeningResult r = openRoom({{h1, QString()}, {QStringLiteral("A01"), QStringLiteral("101")}});
             return std::pair{r.ok, r.message};
         },
         "H1手牌当前状态不能开房！"},
    };
    for (const Stop how : {Stop::Stopped, Stop::LockedWhileStopped}) {
        // Set once per form and not before each case: the check after each case proves that H1 is
        // unchanged for the next.
        stop(h1, how);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (how == Stop::Stopped ? ", stopped" : ", locked while stopped"));
            const auto [done, message] = c.change();
            EXPECT_FALSE(done);
            // For a case with no message the text is not compared, as a change that went through
            // in part may say anything.
            if (*c.message) {
                EXPECT_EQ(message, QString::fromUtf8(c.message));
            }
            expectStillStoppedAndAlone(h1, how);
            // A split that went through left G2 a group of its own: back into G1 for the next case.
            fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'G1' WHERE Deskcode = 'G2'"));
            // The line follows its tag's group in a split, so it has to be put back too, or the
            // transfer case would start from another bill.
            fdm->Run(QStringLiteral("UPDATE TLbxf SET fth = 'G2', xfhb = 'G1' WHERE Pkid = 'L1'"));
        }
    }
}

// A group an old site may hold, headed by a tag the back office stopped: nothing more joins it.
TEST_P(StoppedTagTest, NothingJoinsAGroupAStoppedTagHeads)
{
    // H2 is issued the normal way first, to get a valid row in use, and only then pointed at H1.
    // Issuing it under a stopped H1 would be refused.
    issueGroup({QStringLiteral("H2")});
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'H1' WHERE Deskcode = 'H2'"));
    stop(QStringLiteral("H1"), Stop::Stopped);
    addLine(QStringLiteral("L1"), QStringLiteral("G2"), QStringLiteral("G1"));

    // The request names H2, which is in use and looks fit to join. The refusal depends on
    // following H2 to its main tag H1 and checking that one as well.
    const BookingResult issued = IssueTag(*fdm, desk, QStringLiteral("A01"), QString(), QStringLiteral("H2"));
    EXPECT_FALSE(issued.ok);
    EXPECT_EQ(issued.message, MainTagFreeText.toString());
    const TransferResult moved = TransferLines(
        *fdm, {QStringLiteral("G2"), QStringLiteral("H2"), {QStringLiteral("L1")}, TransferMode::Checked, QStringLiteral("T1")});
    EXPECT_FALSE(moved.ok);
    EXPECT_EQ(moved.message, TransferTargetNotIssuedText.toString());
    const RoomOpeningResult opened = openRoom({{QStringLiteral("H2"), QString()}, {QStringLiteral("A01"), QStringLiteral("101")}});
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.message, "H2" + RoomTagStateText.toString());

    EXPECT_EQ(statusOf(QStringLiteral("A01")), 0);
    // The two rows are H1 itself and H2, so A01 was not added.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Sph WHERE Deskzsp = 'H1'")).toInt(), 2);
    // The refused transfer left the line on G2 and billed to G1, and the room below is still free:
    // no refusal wrote half of its change.
    EXPECT_EQ(lineGroups(), QStringList{"G2>G1"});
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = '101'")).toInt(), 0);
}

// A stopped tag that still names a group's main tag (as an old site may hold it) is never handed
// the group when its main tag leaves it: it is left alone.
TEST_P(StoppedTagTest, AGroupLeftByItsMainTagIsNeverHandedToAStoppedMember)
{
    struct Case {
        const char* name;
        std::function<bool()> leave;  // H3 leaves its group of H3, H4 and the stopped H1
        const char* heir;
    };
    const Case cases[] = {
        {"split out",
         [&] { return SplitOutOfGroup(*fdm, QStringLiteral("H3"), QStringLiteral("H3"), QString()).ok; }, "H4"},
        {"returned", [&] { return ReturnTag(*fdm, QStringLiteral("H3")).ok; }, "H4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frees what the case before left in use, since a joint issue takes free tags only. In the
        // first round it changes nothing.
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 0, Deskzsp = Deskcode WHERE Deskcode IN ('H3', 'H4')"));
        issueGroup({QStringLiteral("H3"), QStringLiteral("H4")});
        // H1 is put into the group after the issue, because a stopped tag cannot be issued with
        // the others.
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'H3', Deskstatus = 4, Deskusing = ? WHERE Deskcode = 'H1'"),
                 {StoppedText()});
        ASSERT_TRUE(c.leave());
        EXPECT_EQ(mainOf(QStringLiteral("H4")), QString::fromLatin1(c.heir));
        // H1 is not merely passed over as heir: it must end up naming itself as main tag again,
        // still stopped, instead of pointing at H3 or H4.
        expectStillStoppedAndAlone(QStringLiteral("H1"), Stop::Stopped);
    }

    // The stopped tag is the only other one: nobody is handed the group.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'G1' WHERE Deskcode = 'H1'"));
    // Takes G2 out and frees it, so that the stopped H1 is the one other row still naming G1.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'G2', Deskstatus = 0 WHERE Deskcode = 'G2'"));
    const TagChange split = SplitOutOfGroup(*fdm, QStringLiteral("G1"), QStringLiteral("G1"), QString());
    ASSERT_TRUE(split.ok) << split.message.toStdString();
    // With no heir to be found the split still succeeds, and G1 simply stays its own main tag.
    EXPECT_EQ(split.mainTag, "G1");
    EXPECT_EQ(mainOf(QStringLiteral("G1")), "G1");
    expectStillStoppedAndAlone(QStringLiteral("H1"), Stop::Stopped);
}

}  // namespace
