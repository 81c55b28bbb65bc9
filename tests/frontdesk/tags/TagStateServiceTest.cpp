/*
 * Calls SwapTag, ReturnTag and LockOrUnlockTag directly and reads the tables back to see what
 * moved and what stayed. issueGroup puts tags in use under the first one named, and the tests then
 * adjust Sph, TLbxf or the deposits by SQL before the call. In Sph, Deskzsp names a tag's main
 * tag; a tag on its own names itself. The calls answer with a TagChange holding ok, a message, an
 * error text and the codes touched. A refusal must leave the data alone, so state is checked along
 * with the message. Tests that loop over cases on shared rows either reset them or rely on the
 * case order.
 */
#include "TagFixture.h"
#include "tags/TagLock.h"
#include "tags/TagReturn.h"
#include "tags/TagSwap.h"
#include "support/StationThread.h"

namespace {

class TagStateServiceTest : public TagTest {
protected:
    // Converts the column with dateTimeFromSql, so that tests compare QDateTime values instead of
    // the raw variant from the row.
    QDateTime at(const QString& tag, const char* column) const
    {
        return dateTimeFromSql(tagRow(tag).value(QLatin1String(column)));
    }
    // Backdates an issued tag. ReturnTag's time limit is measured from Deskstart, so this stands
    // in for waiting.
    void setStart(const QString& tag, const QDateTime& start)
    {
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskstart = ? WHERE Deskcode = ?"), {start, tag});
    }
};
DB_TEST_SUITE(TagStateServiceTest);

// Runs one swap for each position the source can have in its group, since the main tag of the
// others changes only when the source was the main tag itself.
TEST_P(TagStateServiceTest, SwapMovesTheStayTheGroupAndTheLinesToTheFreeTag)
{
    struct Case {
        const char* name;
        QStringList group;  // issued as a group, the first main
        const char* source;
        const char* target;
        QStringList mainsAfter;  // Deskzsp of the group's tags after, in group order
        const char* targetMain;
    };
    // In the last case H1 leads H3 and H4 and moves to H2: the freed H1 names itself again while
    // H3 and H4 now name H2, giving H1, H2, H2. In the member case H1 stays the main tag, so H2
    // takes over H3's place under H1.
    const QList<Case> cases{
        {"main alone", {"H1"}, "H1", "H2", {"H1"}, "H2"},
        {"member", {"H1", "H3"}, "H3", "H2", {"H1", "H3"}, "H1"},
        {"main with members", {"H1", "H3", "H4"}, "H1", "H2", {"H1", "H2", "H2"}, "H2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database. Lines left from an earlier case would be checked against
        // the wrong group main below.
        fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
        // H2 is in use after each swap, and a target in use is refused, so the tags must be freed
        // and made their own main tag before the next case.
        for (const char* t : {"H1", "H2", "H3", "H4"})
            fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 0, Deskzsp = Deskcode, Deskstart = NULL, DeskFee = 0, "
                                    "Deskyj = 0 WHERE Deskcode = ?"),
                     {QLatin1String(t)});
        issueGroup(c.group);
        const QString main = c.group.first();
        const QString source = QLatin1String(c.source), target = QLatin1String(c.target);
        // The three times of the stay differ, so a value copied into the wrong column shows up.
        // oldClock marks stale values on the target that the swap has to overwrite.
        const QDateTime start(QDate(2024, 3, 1), QTime(10, 0)), surcharge(QDate(2024, 3, 1), QTime(13, 0)),
            overnight(QDate(2024, 3, 2), QTime(0, 0)), oldClock(QDate(2020, 1, 1), QTime(9, 0));
        // The source gets values that must travel with the stay, and a ktr that must not.
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskstart = ?, yzsj = ?, gyfsj = ?, DeskFee = 1, Deskyj = 1, ktr = '007' "
                                "WHERE Deskcode = ?"),
                 {start, surcharge, overnight, source});
        fdm->Run(QStringLiteral("UPDATE Sph SET yzsj = ?, gyfsj = ?, ktr = '' WHERE Deskcode = ?"), {oldClock, oldClock, target});
        // Puts one line on each tag of the group, all under the group's main tag, so both moved
        // and unmoved lines are covered.
        for (int i = 0; i < c.group.size(); ++i) addLine(QStringLiteral("L%1").arg(i), c.group[i], main);

        // The leading blank checks that the source is trimmed before the lookup; the same text
        // turns up again in zdsp below.
        const TagChange r = SwapTag(*fdm, QLatin1Char(' ') + source, target);
        ASSERT_TRUE(r.ok) << r.message.toStdString() << r.error.toStdString();
        const QSqlRecord to = tagRow(target);
        EXPECT_EQ(to.value("Deskstatus").toInt(), 1);
        EXPECT_EQ(to.value("Deskusing").toString(), "占用");
        EXPECT_EQ(to.value("Deskzsp").toString(), QLatin1String(c.targetMain));
        EXPECT_EQ(at(target, "Deskstart"), start);
        EXPECT_EQ(at(target, "yzsj"), surcharge);
        EXPECT_EQ(at(target, "gyfsj"), overnight);
        EXPECT_EQ(to.value("DeskFee").toInt(), 1);
        EXPECT_EQ(to.value("Deskyj").toInt(), 1);
        EXPECT_EQ(to.value("ktr").toString(), "");  // the target keeps its own
        const QSqlRecord from = tagRow(source);
        // The source must end as a free tag on its own, with its start and both amounts cleared,
        // or its next guest would inherit them.
        EXPECT_EQ(from.value("Deskstatus").toInt(), 0);
        EXPECT_EQ(from.value("Deskusing").toString(), "空闲");
        EXPECT_EQ(from.value("Deskzsp").toString(), source);
        EXPECT_TRUE(from.value("Deskstart").isNull());
        EXPECT_EQ(from.value("DeskFee").toInt(), 0);
        EXPECT_EQ(from.value("Deskyj").toInt(), 0);
        // Collected over the original group, so the freed source is part of the expected list and
        // the target is not.
        QStringList mains;
        for (const QString& t : c.group) mains << mainOf(t);
        EXPECT_EQ(mains, c.mainsAfter);
        // No tag in use names the freed source as its main tag; the lines follow the group.
        EXPECT_FALSE(fdm->Scalar(QStringLiteral("SELECT 1 FROM Sph WHERE Deskzsp = ? AND Deskstatus = 1"), {source}).isValid());
        const QString groupMain = QLatin1String(c.targetMain);
        // Every line must carry the group's main tag in xfhb, even one whose own tag did not move.
        // In the member case L0 stays on H1 and L1 goes from H3 to H2, both under H1.
        QSqlQuery lines = fdm->Run(QStringLiteral("SELECT fth, xfhb, zdsp FROM TLbxf ORDER BY Pkid"));
        while (lines.next()) {
            EXPECT_EQ(lines.value(1).toString(), groupMain);
            // A line that now sits on the target came from the source, and zdsp records that,
            // leading blank included.
            if (lines.value(0).toString() == target) {
                EXPECT_EQ(lines.value(2).toString(), QLatin1Char(' ') + source);
            }
            EXPECT_NE(lines.value(0).toString(), source);
        }
    }
}

// Goes through the reasons for refusing a swap, then checks that the tags involved kept their
// status and main tag.
TEST_P(TagStateServiceTest, SwapRefusalsChangeNothing)
{
    issueGroup({QStringLiteral("H1")});
    // G1 and G2 hold a room through different tables: G1 by Bfsph of a TBFXf row, G2 by bf_mc of a
    // BFH row with BF_Status 1. Either one must block the swap.
    fdm->Run(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, Bfsph) VALUES ('K1', '801', 'G1')"));
    fdm->Run(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, BF_Status) VALUES ('802', 'G2', 1)"));
    struct Case { const char* source; const char* target; QStringView message; };
    // H1 onto H1 gives the target-in-use message, because the source is itself an issued tag. A01
    // exists but is free, unlike Z9, which does not exist, so the two get different messages.
    const Case cases[] = {
        {"", "H2", FillInSourceText},        {"H1", " ", FillInTargetText},
        {"Z9", "H2", SourceMissingText},     {"A01", "H2", SourceNotInUseText},
        {"H1", "Z9", TargetMissingText},     {"H1", "G1", TargetInUseText},
        {"H1", "H1", TargetInUseText},       {"G1", "H2", RoomHolderText},
        {"G2", "H2", RoomHolderText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + ">" + c.target);
        const TagChange r = SwapTag(*fdm, QString::fromUtf8(c.source), QString::fromUtf8(c.target));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message.toString());
        // A refusal by rule fills message and leaves error empty; error is for failures of the
        // database, as in the lock test below.
        EXPECT_TRUE(r.error.isEmpty());
    }
    EXPECT_EQ(statusOf(QStringLiteral("H1")), 1);
    EXPECT_EQ(statusOf(QStringLiteral("H2")), 0);
    EXPECT_EQ(mainOf(QStringLiteral("G2")), "G1");
}

// Two desks swap different tags to the same free target at once. The later one must see H2 as
// taken and leave H3 issued, or two stays would end up on one tag.
TEST_P(TagStateServiceTest, TwoSwapsToOneTargetGiveOneSuccess)
{
    issueGroup({QStringLiteral("H1")});
    issueGroup({QStringLiteral("H3")});
    TagChange second;
    // The second swap uses its own TFdm. Its result is stored in second and read after the helper
    // has returned.
    const TxResult tx1 = SecondWaitsForTheFirst(*fdm, exeDir(), [&] {
        // A fatal assertion leaves only the lambda, not the test, so the outcome of the first
        // transaction is asserted separately through tx1.
        ASSERT_TRUE(SwapTag(*fdm, QStringLiteral("H1"), QStringLiteral("H2")).ok);
    }, [&](TFdm& other) {
        second = SwapTag(other, QStringLiteral("H3"), QStringLiteral("H2"));
    });
    ASSERT_TRUE(tx1.ok) << tx1.error.toStdString();
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.message, TargetInUseText.toString());
    EXPECT_EQ(statusOf(QStringLiteral("H3")), 1);
    EXPECT_EQ(mainOf(QStringLiteral("H2")), "H2");
}

// Open deposits must follow the guest to the new tag, while settled ones stay where they were
// billed.
TEST_P(TagStateServiceTest, SwapMovesTheOpenDepositsToTheNewTag)
{
    struct Case {
        const char* name;
        QStringList group;  // issued as a group, the first main
        const char* source;
    };
    const QList<Case> cases{{"main alone", {"H1"}, "H1"},
                            {"member", {"H1", "H3"}, "H3"},
                            {"main with members", {"H1", "H3"}, "H1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fdm->Run(QStringLiteral("DELETE FROM BFYfk"));
        // Frees H2 and the earlier group again so that the next case can issue and swap them.
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 0, Deskzsp = Deskcode, Deskstart = NULL WHERE Deskcode LIKE 'H%'"));
        issueGroup(c.group);
        // other is the second tag of a pair: for source H3 it is H1, for source H1 it is H3. With
        // a single tag it equals source, so D5 then lies on the source too.
        const QString source = QLatin1String(c.source), other = c.group.last() == source ? c.group.first() : c.group.last();
        // An open deposit, one taken and handed back, one settled with an earlier bill, and one of
        // another tag of the group (when there is one).
        const struct { const char* id; QString tag; int yuan; const char* bill; } rows[] = {
            {"D1", source, 500, "*"}, {"D2", source, 200, "*"}, {"D3", source, -200, "*"},
            {"D4", source, 300, "2401010001"}, {"D5", other, 100, "*"}};
        // A Yfk_Zdh of '*' marks a deposit as open; D4 carries a bill number and so counts as
        // settled.
        for (const auto& d : rows)
            fdm->Run(QStringLiteral("INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_je, Yfk_Zdh, Yfk_KFH) VALUES (?, ?, ?, ?, '801')"),
                     {QLatin1String(d.id), d.tag, Money::fromYuan(d.yuan).toVariant(), QLatin1String(d.bill)});

        const TagChange r = SwapTag(*fdm, source, QStringLiteral("H2"));
        ASSERT_TRUE(r.ok) << r.message.toStdString() << r.error.toStdString();
        EXPECT_EQ(statusOf(source), 0);
        // The rule behind this test: an open deposit may not belong to a free tag. The '*'
        // condition is needed because D4 rightly remains on the freed source.
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM BFYfk d JOIN Sph s ON s.Deskcode = d.Yfk_Sph "
                                             "WHERE s.Deskstatus = 0 AND d.Yfk_Zdh = '*'"))
                      .toInt(),
                  0)
            << "an open deposit sits on a free tag";
        // Builds entries such as D1>H2@801. Tag and room are trimmed so that padded columns still
        // compare equal.
        QStringList where;
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT Yfk_id, Yfk_Sph, Yfk_KFH FROM BFYfk ORDER BY Yfk_id"));
        while (q.next())
            where << q.value(0).toString() + u'>' + q.value(1).toString().trimmed() + u'@' + q.value(2).toString().trimmed();
        // With a group of one, D5 was on the source and moves to H2 with the rest; otherwise it
        // stays on the other tag.
        const QString otherAt = other == source ? QStringLiteral("H2") : other;
        EXPECT_EQ(where, (QStringList{"D1>H2@801", "D2>H2@801", "D3>H2@801", "D4>" + source + "@801",
                                      "D5>" + otherAt + "@801"}));
        // The guest is credited his deposit at the checkout of the new tag's group.
        const QString groupMain = mainOf(QStringLiteral("H2"));
        // The open deposits add up to 500 + 200 - 200 + 100 = 600. D4's 300 is left out because it
        // was already billed.
        EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT SUM(Yfk_je) FROM BFYfk WHERE Yfk_Zdh = '*' AND "
                                                                "Yfk_Sph IN (SELECT Deskcode FROM Sph WHERE Deskzsp = ?)"),
                                                 {groupMain})),
                  Money::fromYuan(600));
    }
}

// Tests both sides of the limit set in xtcs, here 30 minutes, and then the case without a limit.
TEST_P(TagStateServiceTest, ReturnWithinTheAllowedMinutesFreesTheTagAndDropsItsAdmissionLines)
{
    fdm->Run(QStringLiteral("INSERT INTO xtcs (code, Intvalue) VALUES ('SPTD', 30)"));
    // The start times are derived from the server's clock. A margin of one minute either side of
    // the limit keeps the time the test itself takes from tipping the result.
    const QDateTime now = fdm->ServerNow();
    struct Case { const char* tag; int minutesAgo; bool returned; };
    for (const Case& c : {Case{"A01", 29, true}, Case{"A02", 31, false}}) {
        SCOPED_TRACE(c.tag);
        const QString tag = QLatin1String(c.tag);
        issueGroup({tag});
        // 29 minutes ago is 1740 seconds back and inside the limit; 31 minutes is 1860 seconds
        // back and outside it.
        setStart(tag, now.addSecs(-60 * c.minutesAgo));
        const TagChange r = ReturnTag(*fdm, tag);
        EXPECT_EQ(r.ok, c.returned);
        if (!c.returned) {
            EXPECT_EQ(r.message, "该手牌已超过30分,不能进行退手牌！");
            // A refused return must keep the three admission lines that the issue booked on A02.
            EXPECT_EQ(linesOn(tag).size(), 3);
            continue;
        }
        // Only the A01 case gets this far. Codes are wrapped in bars, the form the dialogs pass on
        // to the board and the other stations.
        EXPECT_EQ(r.codes, "|A01|");
        const QSqlRecord row = tagRow(tag);
        EXPECT_EQ(row.value("Deskstatus").toInt(), 0);
        EXPECT_EQ(row.value("Deskusing").toString(), "空闲");
        EXPECT_TRUE(row.value("Deskstart").isNull());
        EXPECT_EQ(row.value("ktr").toString(), "");
        EXPECT_TRUE(linesOn(tag).isEmpty());
    }
    // Without the parameter there is no limit.
    fdm->Run(QStringLiteral("DELETE FROM xtcs"));
    // A02 is still issued from the refused case, with its start 31 minutes back, so this return
    // succeeds only because the limit is gone.
    EXPECT_TRUE(ReturnTag(*fdm, QStringLiteral("A02")).ok);
}

// Gives each tag a different obstacle so that one call meets one refusal. H5 is not issued at all.
TEST_P(TagStateServiceTest, ReturnRefusesFreeHeldConsumingAndRoomHoldingTagsButTakesLockedOnes)
{
    issueGroup({QStringLiteral("H1")});
    issueGroup({QStringLiteral("H2")});
    issueGroup({QStringLiteral("H3")});
    issueGroup({QStringLiteral("H4")});
    addLine(QStringLiteral("L1"), QStringLiteral("H2"), QStringLiteral("H2"));
    // Status 4 is refused as locked, whereas status 2, the value LockOrUnlockTag sets, does not
    // prevent a return. H3 and H4 check the two against each other.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 4 WHERE Deskcode = 'H3'"));
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 2 WHERE Deskcode = 'H4'"));
    fdm->Run(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, Bfsph) VALUES ('K1', '801', 'H1')"));
    struct Case { const char* tag; QStringView message; };
    for (const Case& c : {Case{" ", FillInTagNumberText}, Case{"Z9", NoSuchTagText}, Case{"H5", NotIssuedNoReturnText},
                          Case{"H3", TagLockedText}, Case{"H2", TagHasConsumptionText}, Case{"H1", RoomHolderText}}) {
        SCOPED_TRACE(c.tag);
        const TagChange r = ReturnTag(*fdm, QString::fromUtf8(c.tag));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message.toString());
    }
    EXPECT_EQ(statusOf(QStringLiteral("H1")), 1);
    // The one line left is L1 on H2; the refused return did not delete it.
    EXPECT_EQ(lineCount(), 1);
    EXPECT_TRUE(ReturnTag(*fdm, QStringLiteral("H4")).ok);
    EXPECT_EQ(statusOf(QStringLiteral("H4")), 0);
}

// When the main tag leaves, the rest of the group needs a new main tag: the next in issue order,
// H2. H3 and its line must be moved under it, or they would point to a free tag.
TEST_P(TagStateServiceTest, ReturningAMainTagHandsTheGroupAndItsLinesToTheFirstMember)
{
    issueGroup({QStringLiteral("A01"), QStringLiteral("H2"), QStringLiteral("H3")});
    addLine(QStringLiteral("L9"), QStringLiteral("H3"), QStringLiteral("A01"));
    const TagChange r = ReturnTag(*fdm, QStringLiteral("A01"));
    ASSERT_TRUE(r.ok) << r.message.toStdString() << r.error.toStdString();
    EXPECT_EQ(mainOf(QStringLiteral("A01")), "A01");
    EXPECT_EQ(mainOf(QStringLiteral("H2")), "H2");
    EXPECT_EQ(mainOf(QStringLiteral("H3")), "H2");
    // A single entry also shows that A01's own admission lines went with the return.
    EXPECT_EQ(lineGroups(), QStringList{"H3>H2"});
}

// The return deletes the tag's admission lines: a refund of one goes with it when it is open
// in the tag's group; one settled, or open on another guest's tag, refuses the return.
TEST_P(TagStateServiceTest, ReturnTakesARefundOnlyFromItsOwnGroup)
{
    // A02 shares A01's group, and H2 belongs to another guest, so a refund can be placed inside or
    // outside the group.
    issueGroup({QStringLiteral("A01"), QStringLiteral("A02")});
    issueGroup({QStringLiteral("H2")});
    const QList<ConsumptionLine> admission = linesOn(QStringLiteral("A01"));
    ASSERT_FALSE(admission.isEmpty());
    // Refers into the list read before the loop, so the original line can still be used after a
    // return has deleted its row.
    const ConsumptionLine& refunded = admission.first();
    // An empty refusal means that the return is expected to succeed.
    struct Case { const char* name; const char* table; const char* refundTag; QStringView refusal; };
    const Case cases[] = {
        {"settled", "lbxf", "H2", TagHasConsumptionText},
        {"open on another guest's tag", "TLbxf", "H2", TagRefundElsewhereText},
        {"open in the group", "TLbxf", "A02", {}},
    };
    // The accepted case has to come last, since it frees A01 and deletes the admission lines the
    // other cases depend on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fdm->Run(QStringLiteral("DELETE FROM lbxf"));
        fdm->Run(QStringLiteral("DELETE FROM TLbxf WHERE Pkid LIKE '%T'"));
        ConsumptionLine refund = refunded;
        // The suffix T makes the id unique and lets the cleanup above find the refund of the
        // previous case.
        refund.Pkid = refunded.Pkid.trimmed() + QStringLiteral("T");
        refund.fth = QString::fromLatin1(c.refundTag);
        refund.xfhb = mainOf(refund.fth);
        // The refund is the admission line with quantity and amount negated; a missing value
        // counts as the default one.
        refund.xssl = Quantity() - refunded.xssl.value_or(Quantity());
        refund.xfje = Money() - refunded.xfje.value_or(Money());
        // A line in the settled table carries a bill number in JZdh.
        if (QString(c.table) == QStringLiteral("lbxf")) refund.JZdh = QStringLiteral("2612130001");
        InsertConsumptionLine(*fdm, refund, QString::fromLatin1(c.table));
        // Counted after the refund is inserted, so a refusal must leave exactly this number.
        const int lines = lineCount();

        const TagChange r = ReturnTag(*fdm, QStringLiteral("A01"));
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(r.ok) << r.message.toStdString() << r.error.toStdString();
            EXPECT_EQ(statusOf(QStringLiteral("A01")), 0);
            // The refund sits on A02, not on the returned tag, and must still disappear with the
            // line it refunds.
            EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM TLbxf WHERE Pkid IN (?, ?)"), {refunded.Pkid, refund.Pkid})
                          .toInt(),
                      0);
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.message, c.refusal.toString());
            EXPECT_EQ(lineCount(), lines);
            EXPECT_EQ(statusOf(QStringLiteral("A01")), 1);
            EXPECT_EQ(mainOf(QStringLiteral("A02")), "A01");
        }
    }
}

// The same function locks and unlocks. Its last argument is the status the caller saw: 1 asks for
// a lock, 2 for an unlock.
TEST_P(TagStateServiceTest, LockThenUnlockRestoresTheStatusAndLogsBoth)
{
    issueGroup({QStringLiteral("H1")});
    fdm->Run(QStringLiteral("UPDATE Sph SET Remark = '会员' WHERE Deskcode = 'H1'"));
    TagChange r = LockOrUnlockTag(*fdm, QStringLiteral("001"), QStringLiteral(" H1 "), QStringLiteral("手牌丢失"), 1);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.codes, "|H1|");
    // Locking stores the previous status and its text in ReDeskstatus and ReDeskusing, from which
    // the unlock can restore them.
    QSqlRecord row = tagRow(QStringLiteral("H1"));
    EXPECT_EQ(row.value("Deskstatus").toInt(), 2);
    EXPECT_EQ(row.value("Deskusing").toString(), "锁定");
    EXPECT_EQ(row.value("ReDeskstatus").toInt(), 1);
    EXPECT_EQ(row.value("ReDeskusing").toString(), "占用");
    EXPECT_EQ(row.value("sptip").toString(), "手牌丢失");

    r = LockOrUnlockTag(*fdm, QStringLiteral("001"), QStringLiteral("H1"), QStringLiteral("找到"), 2);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    row = tagRow(QStringLiteral("H1"));
    EXPECT_EQ(row.value("Deskstatus").toInt(), 1);
    EXPECT_EQ(row.value("Deskusing").toString(), "占用");
    EXPECT_EQ(row.value("Remark").toString(), "");
    // The remark given when unlocking does not replace the one from the lock.
    EXPECT_EQ(row.value("sptip").toString(), "手牌丢失");

    QSqlQuery log = fdm->Run(QStringLiteral("SELECT xtrz_Czy, xtrz_nr, xtrz_lb FROM xtrz"));
    QStringList lines;
    while (log.next()) lines << log.value(0).toString() + u'|' + log.value(1).toString() + u'|' + log.value(2).toString();
    // The query sets no order, so both lists are sorted before comparing.
    lines.sort();
    // The lock entry includes the remark, the unlock entry does not.
    QStringList expected{"001|001对H1锁定！手牌丢失|XGSC", "001|001对H1解锁！|XGSC"};
    expected.sort();
    EXPECT_EQ(lines, expected);
}

TEST_P(TagStateServiceTest, AFailedOrRefusedLockChangesNothingAndLogsNothing)
{
    issueGroup({QStringLiteral("H1")});
    struct Case { const char* tag; const char* remark; int loaded; QStringView message; };
    // H1 has status 1, so a loaded status of 0 or 2 is stale. The call must refuse it and not act
    // on a tag that another station has changed.
    for (const Case& c : {Case{"", "x", 1, EnterTagThenReturnText}, Case{"H1", " ", 1, RemarkRequiredText},
                          Case{"Z9", "x", 1, TagNumberMissingText}, Case{"H1", "x", 0, TagsChangedMeanwhileText},
                          Case{"H1", "x", 2, TagsChangedMeanwhileText}}) {
        SCOPED_TRACE(std::string(c.tag) + "/" + std::to_string(c.loaded));
        const TagChange r = LockOrUnlockTag(*fdm, QStringLiteral("001"), QString::fromUtf8(c.tag),
                                            QString::fromUtf8(c.remark), c.loaded);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message.toString());
    }
    EXPECT_EQ(logCount(), 0);
    // The log cannot be written: the lock rolls back with it.
    fdm->Run(QStringLiteral("DROP TABLE xtrz"));
    const TagChange failed = LockOrUnlockTag(*fdm, QStringLiteral("001"), QStringLiteral("H1"), QStringLiteral("x"), 1);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, LockFailedText.toString());
    // Unlike a refusal by rule, a database failure gives a general message plus its cause in
    // error.
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(statusOf(QStringLiteral("H1")), 1);
    // ReDeskstatus is written by a lock, so a null here shows that the whole update was undone and
    // not just the status.
    EXPECT_TRUE(tagRow(QStringLiteral("H1")).value("ReDeskstatus").isNull());
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Sph WHERE Deskstatus = 2")).toInt(), 0);
}

}  // namespace
