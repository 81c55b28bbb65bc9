/*
 * Checks the services behind merging and splitting groups of tags: searching, picking a group,
 * merging, dissolving and regrouping. A change is given the tags as the dialog read them earlier,
 * and the service compares that picture with the database before it writes. If they differ, the
 * result is marked stale and nothing is changed. After a change that succeeds, the tests look at
 * Deskzsp of the tags and at xfhb of their lines, which have to move together.
 */
#include "TagFixture.h"
#include "tags/TagMerge.h"
#include "tags/TagRows.h"
#include "tags/TagSplit.h"

namespace {

class TagGroupServiceTest : public TagTest {
protected:
    // The tree the merge dialog builds from picks, as read now.
    QList<TreeTag> treeOf(const QStringList& picks)
    {
        QList<TreeTag> tree;
        for (const QString& pick : picks) {
            const MergeGroup g = GroupToMerge(*fdm, desk.AreaCode, pick);
            // The main tag comes first, then its members, each with the main tag it has now.
            // Picking H1 and G2 gives H1 under H1, G1 under G1 and G2 under G1, so the first
            // pick's main tag heads the merged group.
            for (const QString& t : QStringList{g.mainTag} + g.members) tree.append({t, mainOf(t)});
        }
        return tree;
    }
};
DB_TEST_SUITE(TagGroupServiceTest);

TEST_P(TagGroupServiceTest, MergeSearchListsOnlyThisAreasTagsInUseAndTakesWildcardsLiterally)
{
    issueGroup({QStringLiteral("H1")});
    issueGroup({QStringLiteral("C01")});  // in use, but of area 02
    // The percent sign and the card number exist on H1 alone, so a hit on either can come from no
    // other tag.
    fdm->Run(QStringLiteral("UPDATE Sph SET DeskJP = 'X%Y', DeskCard = 'CARD1', Remark = '团体' WHERE Deskcode = 'H1'"));
    auto tags = [&](const char* text) {
        QStringList out;
        for (const MergeCandidate& c : SearchTagsToMerge(*fdm, desk.AreaCode, QString::fromUtf8(text))) out << c.tag;
        return out;
    };
    // An empty search lists the tags in use in this area; C01 is in use too but belongs to
    // another.
    EXPECT_EQ(tags(""), (QStringList{"G1", "G2", "H1"}));
    // As a wildcard the percent sign would match all three tags, and the underscore below any tag
    // with some text. Taken literally, the first is found in X%Y and the second nowhere.
    EXPECT_EQ(tags("%"), QStringList{"H1"});
    EXPECT_EQ(tags("_"), QStringList{});
    // A part from the middle of CARD1 is enough, and in lower case.
    EXPECT_EQ(tags("ard"), QStringList{"H1"});
    EXPECT_EQ(tags("g"), (QStringList{"G1", "G2"}));
    EXPECT_EQ(SearchTagsToMerge(*fdm, desk.AreaCode, QStringLiteral("H1")).value(0).remark, "团体");
}

TEST_P(TagGroupServiceTest, APickedMemberBringsItsWholeGroup)
{
    const MergeGroup g = GroupToMerge(*fdm, desk.AreaCode, QStringLiteral("G2"));
    EXPECT_EQ(g.mainTag, "G1");
    EXPECT_EQ(g.members, QStringList{"G2"});
    EXPECT_TRUE(GroupToMerge(*fdm, desk.AreaCode, QStringLiteral("A01")).mainTag.isEmpty());  // free
    issueGroup({QStringLiteral("C01")});
    EXPECT_TRUE(GroupToMerge(*fdm, desk.AreaCode, QStringLiteral("C01")).mainTag.isEmpty());  // other area
}

TEST_P(TagGroupServiceTest, MergingGroupsMovesEveryTagAndItsLinesUnderTheFirst)
{
    issueGroup({QStringLiteral("H1")});
    addLine(QStringLiteral("L1"), QStringLiteral("H1"), QStringLiteral("H1"));
    addLine(QStringLiteral("L2"), QStringLiteral("G1"), QStringLiteral("G1"));
    addLine(QStringLiteral("L3"), QStringLiteral("G2"), QStringLiteral("G1"));
    const TagChange r = MergeTags(*fdm, desk.AreaCode, treeOf({QStringLiteral("H1"), QStringLiteral("G2")}));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Each code stands between its own pair of bars, so looking for |H1| cannot hit a longer code
    // that starts the same way.
    EXPECT_EQ(r.codes, "|H1||G1||G2|");
    for (const char* tag : {"H1", "G1", "G2"}) EXPECT_EQ(mainOf(QLatin1String(tag)), "H1") << tag;
    // The tag a line was booked on stays and the group it is billed to changes: L3 goes from G2>G1
    // to G2>H1.
    EXPECT_EQ(lineGroups(), (QStringList{"H1>H1", "G1>H1", "G2>H1"}));

    // Only the first node: nothing to write.
    EXPECT_TRUE(MergeTags(*fdm, desk.AreaCode, treeOf({QStringLiteral("H1")}).mid(0, 1)).ok);
}

TEST_P(TagGroupServiceTest, AGroupChangedAfterTheTreeWasReadRefusesTheWholeChange)
{
    issueGroup({QStringLiteral("H1"), QStringLiteral("H2")});
    // The first statement plays another station's change between reading the tree and merging; the
    // second takes it back so that the next case starts from the same groups.
    struct Case {
        const char* name;
        const char* meanwhile;
        const char* undo;
    };
    const Case cases[] = {
        {"a tag freed", "UPDATE Sph SET Deskstatus = 0, Deskzsp = Deskcode WHERE Deskcode = 'G2'",
         "UPDATE Sph SET Deskstatus = 1, Deskzsp = 'G1' WHERE Deskcode = 'G2'"},
        {"a tag moved to another group", "UPDATE Sph SET Deskzsp = 'A01' WHERE Deskcode = 'G2'",
         "UPDATE Sph SET Deskzsp = 'G1' WHERE Deskcode = 'G2'"},
        {"a tag joined a merged group", "UPDATE Sph SET Deskstatus = 1, Deskzsp = 'G1' WHERE Deskcode = 'H3'",
         "UPDATE Sph SET Deskstatus = 0, Deskzsp = 'H3' WHERE Deskcode = 'H3'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the change below, which is what makes the tree out of date.
        const QList<TreeTag> tree = treeOf({QStringLiteral("H1"), QStringLiteral("G1")});
        fdm->Run(QString::fromUtf8(c.meanwhile));
        const TagChange merged = MergeTags(*fdm, desk.AreaCode, tree);
        EXPECT_FALSE(merged.ok);
        EXPECT_TRUE(merged.stale);
        EXPECT_EQ(merged.message, TagsChangedMeanwhileText.toString());
        EXPECT_EQ(mainOf(QStringLiteral("G1")), "G1");
        // H2 belongs to the group that would have stayed in place, so neither side of the refused
        // merge was touched. In the last case H3 is not in the tree at all: comparing just the
        // listed tags would miss it.
        EXPECT_EQ(mainOf(QStringLiteral("H2")), "H1");
        fdm->Run(QString::fromUtf8(c.undo));
    }
    // The same merge goes through once the changes are undone, so the refusals came from those
    // changes and from nothing else in the set-up.
    EXPECT_TRUE(MergeTags(*fdm, desk.AreaCode, treeOf({QStringLiteral("H1"), QStringLiteral("G1")})).ok);
}

TEST_P(TagGroupServiceTest, TheSplitEntryFindsTheGroupOfATagInUse)
{
    issueGroup({QStringLiteral("H1")});
    issueGroup({QStringLiteral("C01")});
    struct Case { const char* typed; const char* mainTag; QStringView message; };
    // A free tag, an unknown one and one of another area get the same answer. H1 is in use but
    // alone, so there is nothing to split, while G2 and G1 both lead to the main tag G1.
    for (const Case& c : {Case{" ", "", EnterTagToSplitText}, Case{"A01", "", TagNotIssuedText},
                          Case{"Z9", "", TagNotIssuedText}, Case{"C01", "", TagNotIssuedText},
                          Case{"H1", "", NoNeedToSplitText}, Case{"G2", "G1", u""}, Case{"G1", "G1", u""}}) {
        SCOPED_TRACE(c.typed);
        const SplitTarget t = GroupToSplit(*fdm, desk.AreaCode, QString::fromUtf8(c.typed));
        EXPECT_EQ(t.mainTag, QString::fromUtf8(c.mainTag));
        EXPECT_EQ(t.message, c.message.toString());
    }
}

TEST_P(TagGroupServiceTest, DissolveAndRegroupTakeTagsOutWithTheirLines)
{
    issueGroup({QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"), QStringLiteral("H4"),
                QStringLiteral("H5"), QStringLiteral("H6")});
    // One line per tag, L1 on H1 to L6 on H6, all billed to H1, so each tag's move can be followed
    // in its line.
    for (int i = 1; i <= 6; ++i) addLine(QStringLiteral("L%1").arg(i), QStringLiteral("H%1").arg(i), QStringLiteral("H1"));

    // The main tag stays; a list without tags asks for some.
    EXPECT_EQ(DissolveTags(*fdm, desk.AreaCode, QStringLiteral("H1"), {QStringLiteral("H1")}).message,
              MainTagCannotSplitText.toString());
    EXPECT_EQ(DissolveTags(*fdm, desk.AreaCode, QStringLiteral("H1"), {}).message, NothingToSplitText.toString());
    EXPECT_EQ(RegroupTags(*fdm, desk.AreaCode, QStringLiteral("H1"), {}).message, NothingToRegroupText.toString());

    // Regrouping H4, H2, H3 (taken out in that order) makes H4 their main tag.
    TagChange r = RegroupTags(*fdm, desk.AreaCode, QStringLiteral("H1"),
                              {QStringLiteral("H4"), QStringLiteral("H2"), QStringLiteral("H3")});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    r = DissolveTags(*fdm, desk.AreaCode, QStringLiteral("H1"), {QStringLiteral("H6")});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.codes, "|H6|");
    const QStringList mains{mainOf("H1"), mainOf("H2"), mainOf("H3"), mainOf("H4"), mainOf("H5"), mainOf("H6")};
    // H1 keeps H5, the one tag not taken out. H2 and H3 follow H4, and the dissolved H6 stands
    // alone as its own main tag.
    EXPECT_EQ(mains, (QStringList{"H1", "H4", "H4", "H4", "H1", "H6"}));
    EXPECT_EQ(lineGroups(), (QStringList{"H1>H1", "H2>H4", "H3>H4", "H4>H4", "H5>H1", "H6>H6"}));

    // H2 is no longer in H1's group: the dialog's tree is stale and nothing is written.
    r = DissolveTags(*fdm, desk.AreaCode, QStringLiteral("H1"), {QStringLiteral("H5"), QStringLiteral("H2")});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.stale);
    // H5 was listed first and could have been taken out, but one tag that no longer fits stops the
    // whole list.
    EXPECT_EQ(mainOf(QStringLiteral("H5")), "H1");
}

}  // namespace
