/*
 * Moves consumption lines from one hand tag to another and checks the lines, tags, groups and
 * rooms afterwards, then the slips printed for it. A transfer has three modes: checked lines only,
 * all lines with the source tag held, and all lines with the source tag leaving. Most tests go
 * through a helper that moves from G2 to A01 and then read the tables directly. Slips are printed
 * from the result of a finished transfer, so printing comes second.
 */
#include "../OrderFixture.h"
#include "booking/ItemBooking.h"
#include "orders/LineTransfer.h"
#include "orders/TransferSlips.h"
#include "slips/SlipSource.h"
#include "support/ProgramFolder.h"
#include "support/RecordingSlipOutput.h"

namespace {

// G1 (main) + G2 in use; A01 in use on its own as the target; G2 holds room 801.
class LineTransferTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        // A return inside the base SetUp only leaves that function. Without this check the inserts
        // would run on a database that was skipped or failed to open.
        if (IsSkipped() || HasFatalFailure()) return;
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 1, Deskusing = '占用' WHERE Deskcode = 'A01'"));
        fdm->Run(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, BF_Status, BF_Czy, BF_Start) VALUES ('801', 'G2', 1, '001', ?)"),
                 {fdm->ServerNow()});
        // The open stay that belongs to the room. A full transfer has to move this row from TBFXf
        // to the archive table BFXf.
        fdm->Run(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, Bfsph, KFsj) VALUES ('S1', '801', 'G2', ?)"), {fdm->ServerNow()});
        first = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"));
        second = book(QStringLiteral("G2"), QStringLiteral("MP01"), QStringLiteral("1"));
    }
    // Source tag and transfer number are fixed here. The number turns up again in zzlsh of the
    // moved lines and in the remark of a held tag. A test with another source calls TransferLines
    // itself.
    TransferResult transfer(TransferMode mode, const QStringList& lines = {}, const QString& target = QStringLiteral("A01"))
    {
        return TransferLines(*fdm, {QStringLiteral("G2"), target, lines, mode, QStringLiteral("001261213120000")});
    }
    QString roomOf(const QString& room) const { return column(QStringLiteral("SELECT bf_mc FROM BFH WHERE BF_bm = ?"), {room}); }
    int status(const QString& tag) const { return column(QStringLiteral("SELECT Deskstatus FROM Sph WHERE Deskcode = ?"), {tag}).toInt(); }

    void checkFullTransfer(TransferMode mode);
    QList<SlipResult> transferAndPrint(TransferMode mode, bool printBill, QList<SentSlip>& sent);

    // The Pkid values of the two lines booked on G2 in SetUp.
    QString first, second;
};
DB_TEST_SUITE(LineTransferTest);

TEST_P(LineTransferTest, CheckedLinesMoveAndBothTagsStay)
{
    const TransferResult r = transfer(TransferMode::Checked, {first});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const ConsumptionLine moved = line(first);
    // Both the tag of the line and its main tag become A01, as A01 stands alone. The tag it came
    // from is kept in zdsp and in the remark text.
    EXPECT_EQ(moved.fth, "A01");
    EXPECT_EQ(moved.xfhb, "A01");
    EXPECT_EQ(moved.zdsp, "G2");
    EXPECT_EQ(moved.zzlsh, "001261213120000");
    EXPECT_EQ(moved.xfzzbz, "G2转入A01");
    EXPECT_EQ(moved.xssl->toString(), "1.000");
    EXPECT_EQ(line(second).fth, "G2");
    EXPECT_EQ(status(QStringLiteral("G2")), 1);
    EXPECT_EQ(roomOf(QStringLiteral("801")), "G2");
    // A checked transfer reports no group, unlike the full ones, which list it even when nothing
    // moved.
    EXPECT_TRUE(r.groupList.isEmpty());
    // A line moved meanwhile is not moved again.
    const TransferResult again = transfer(TransferMode::Checked, {first, second});
    EXPECT_EQ(again.message, TransferLineMovedText);
    EXPECT_EQ(line(second).fth, "G2");
}

// Both full transfers move every line, free the room with its stay archived; hold keeps the
// source in its group, leave frees it.
void LineTransferTest::checkFullTransfer(TransferMode mode)
{
    const bool hold = mode == TransferMode::Hold;
    const TransferResult r = transfer(mode);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(line(first).fth, "A01");
    EXPECT_EQ(line(second).fth, "A01");
    // Each tag stands between its own pair of bars. The list names the group as it was before the
    // transfer, so G2 is in it even when it leaves.
    EXPECT_EQ(r.groupList, "|G1||G2|");
    EXPECT_TRUE(roomOf(QStringLiteral("801")).isEmpty());
    EXPECT_EQ(column(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = '801'")), "0");
    EXPECT_FALSE(fdm->Scalar(QStringLiteral("SELECT 1 FROM TBFXf WHERE BFbm = '801'")).isValid());
    // The stay still names G2 in the archive, although the room itself has lost the tag.
    EXPECT_EQ(column(QStringLiteral("SELECT Bfsph FROM BFXf WHERE BFid = 'S1'")), "G2");
    // A held tag has status 4, stays under main tag G1 and carries the transfer number followed by
    // 留. A tag that leaves has status 0, is its own main tag again and has no remark. Only the
    // latter counts as emptied, and the shoe slip depends on that list.
    EXPECT_EQ(status(QStringLiteral("G2")), hold ? 4 : 0);
    EXPECT_EQ(column(QStringLiteral("SELECT Deskzsp FROM Sph WHERE Deskcode = 'G2'")), hold ? "G1" : "G2");
    EXPECT_EQ(column(QStringLiteral("SELECT Remark FROM Sph WHERE Deskcode = 'G2'")), hold ? "001261213120000留" : "");
    EXPECT_EQ(r.emptiedTags, hold ? QStringList() : QStringList{QStringLiteral("G2")});
}

TEST_P(LineTransferTest, TransferAllAndHold) { checkFullTransfer(TransferMode::Hold); }
TEST_P(LineTransferTest, TransferAllAndLeave) { checkFullTransfer(TransferMode::Leave); }

// The back office stopped G2 while it carried lines: it takes no more, and moving all of them
// away neither holds it for a guest nor frees it.
TEST_P(LineTransferTest, AStoppedTagTakesNoLinesAndKeepsItsStopThroughAFullTransfer)
{
    for (const TransferMode mode : {TransferMode::Hold, TransferMode::Leave}) {
        SCOPED_TRACE(mode == TransferMode::Hold ? "hold" : "leave");
        // The first pass moved the lines to A01, so they are put back on G2 before each mode. The
        // stop is set afterwards, since a stopped tag takes no bookings.
        fdm->Run(QStringLiteral("UPDATE TLbxf SET fth = 'G2' WHERE Pkid IN (?, ?)"), {first, second});
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 4, Deskusing = ? WHERE Deskcode = 'G2'"), {QStringLiteral("停用")});
        ItemBooking booking;
        booking.tag = QStringLiteral("G2");
        booking.item = QStringLiteral("YL01");
        booking.quantity = Quantity::fromInt(1);
        // The booking is tried while the lines are still on the tag: carrying lines does not make
        // a stopped tag usable.
        const BookingResult booked = BookItem(*fdm, stockDesk, booking);
        EXPECT_FALSE(booked.ok);
        EXPECT_EQ(booked.message, TagFreeText.toString());

        const TransferResult r = transfer(mode);
        ASSERT_TRUE(r.ok) << r.error.toStdString() << r.message.toStdString();
        EXPECT_EQ(line(first).fth, "A01");
        // A stopped tag and a held one share status 4, so this check alone could not tell them
        // apart. The text 停用 in Deskusing shows that the hold did not write over the stop.
        EXPECT_EQ(column(QStringLiteral("SELECT Deskstatus FROM Sph WHERE Deskcode = 'G2'")), "4");
        EXPECT_EQ(column(QStringLiteral("SELECT Deskusing FROM Sph WHERE Deskcode = 'G2'")), "停用");
        EXPECT_TRUE(r.emptiedTags.isEmpty());
    }
}

// An earlier checkout of G2 left room 802 dirty with G2's number on it: a full transfer frees only
// the room G2 occupies now and leaves the dirty room as the checkout left it.
TEST_P(LineTransferTest, AFullTransferLeavesARoomTheTagNoLongerOccupies)
{
    for (const TransferMode mode : {TransferMode::Hold, TransferMode::Leave}) {
        SCOPED_TRACE(mode == TransferMode::Hold ? "hold" : "leave");
        fdm->Run(QStringLiteral("DELETE FROM BFH WHERE BF_bm = '802'"));
        // An hour back, so that a transfer which wrongly touched room 802 and set the present time
        // would be noticed when BF_Start is compared below.
        const QDateTime checkedOut = fdm->ServerNow().addSecs(-3600);
        fdm->Run(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, BF_Status, BF_Czy, BF_Start) VALUES ('802', 'G2', 5, '001', ?)"),
                 {checkedOut});
        // Undoes what the previous pass did to G2: it was left held after the first mode.
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 1, Deskzsp = 'G1' WHERE Deskcode = 'G2'"));
        // The second pass needs a line of its own, because the first one took them all and a full
        // transfer of a tag without lines changes no room.
        book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"));

        const TransferResult r = transfer(mode);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(column(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = '802'")), "5");
        EXPECT_EQ(roomOf(QStringLiteral("802")), "G2");
        EXPECT_EQ(column(QStringLiteral("SELECT BF_Czy FROM BFH WHERE BF_bm = '802'")), "001");
        EXPECT_EQ(dateTimeFromSql(fdm->Scalar(QStringLiteral("SELECT BF_Start FROM BFH WHERE BF_bm = '802'"))), checkedOut);
        EXPECT_EQ(column(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = '801'")), "0");
    }
}

// "全账后离开" from the main tag: the group stays whole under the next tag, with its lines, and
// no tag or line names the freed tag.
TEST_P(LineTransferTest, AMainTagThatLeavesHandsItsGroupToTheNextTag)
{
    // Two targets: A01 lies outside the group, and G2 is the member that takes the group over. In
    // the second case the target becomes the main tag during the same transfer.
    for (const char* target : {"A01", "G2"}) {
        SCOPED_TRACE(target);
        fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'G1', Deskstatus = 1 WHERE Deskcode IN ('G1', 'G2')"));
        // A02 joins as a held member. It has no lines but still has to follow the group to its new
        // main tag.
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'G1', Deskstatus = 4 WHERE Deskcode = 'A02'"));  // held
        const QString own = book(QStringLiteral("G1"), QStringLiteral("YL01"), QStringLiteral("1"));
        const QString member = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"));
        const TransferResult r = TransferLines(*fdm, {QStringLiteral("G1"), QString::fromLatin1(target), {},
                                                      TransferMode::Leave, QStringLiteral("001261213120000")});
        ASSERT_TRUE(r.ok) << r.message.toStdString() << r.error.toStdString();
        EXPECT_EQ(status(QStringLiteral("G1")), 0);
        EXPECT_EQ(column(QStringLiteral("SELECT Deskzsp FROM Sph WHERE Deskcode = 'G1'")), "G1");
        // G2 now leads itself and the held A02, while G1 is free and its own main tag.
        EXPECT_EQ(column(QStringLiteral("SELECT Deskzsp FROM Sph WHERE Deskcode = 'G2'")), "G2");
        EXPECT_EQ(column(QStringLiteral("SELECT Deskzsp FROM Sph WHERE Deskcode = 'A02'")), "G2");
        EXPECT_EQ(line(own).fth, QString::fromLatin1(target));
        EXPECT_EQ(line(own).xfhb, QString::fromLatin1(target));
        // This line stays on its tag G2, but the main tag stored with it has to change from G1 to
        // G2. Otherwise it would still name the freed tag.
        EXPECT_EQ(line(member).xfhb, "G2");
        EXPECT_EQ(r.targetMainTag, QString::fromLatin1(target));
        // Counts over whole tables, so a leftover reference to G1 is found on tags and lines that
        // the checks above do not name. G1 pointing to itself is the one allowed case.
        EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM Sph WHERE Deskzsp = 'G1' AND Deskcode <> 'G1'")), "0");
        EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM TLbxf WHERE xfhb = 'G1'")), "0");
    }
}

TEST_P(LineTransferTest, RefusalsChangeNothing)
{
    // A deposit on G2. It stands through all the cases, but only the last one, a tag that wants to
    // leave with an otherwise valid request, is refused because of it.
    fdm->Run(QStringLiteral("INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je) VALUES ('Y1', 'G2', '*', ?)"),
             {Money::fromYuan(100).toVariant()});
    struct Case { TransferMode mode; QStringList lines; const char* target; QStringView message; };
    // Each case breaks one rule: nothing checked, a blank target, the source as its own target, a
    // target not in use, an unknown line and an open deposit. An unknown line gets the same
    // message as one that was moved meanwhile.
    for (const Case& c : {Case{TransferMode::Checked, {}, "A01", TransferNothingCheckedText},
                          Case{TransferMode::Hold, {}, " ", TransferNoTargetText},
                          Case{TransferMode::Hold, {}, "G2", TransferSameTagText},
                          Case{TransferMode::Hold, {}, "A02", TransferTargetNotIssuedText},
                          Case{TransferMode::Checked, {QStringLiteral("nope")}, "A01", TransferLineMovedText},
                          Case{TransferMode::Leave, {}, "A01", TransferDepositText}}) {
        const TransferResult r = transfer(c.mode, c.lines, QString::fromLatin1(c.target));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message) << c.target;
    }
    // Checked once after all the cases, so a change made by any of them would show here.
    EXPECT_EQ(linesOn(QStringLiteral("G2")).size(), 2);
    EXPECT_EQ(status(QStringLiteral("G2")), 1);
    EXPECT_EQ(roomOf(QStringLiteral("801")), "G2");
}

// Such a transfer succeeds and reports the group, but it neither frees the tag nor gives up its
// room, even in leave mode.
TEST_P(LineTransferTest, AFullTransferOfATagWithoutLinesChangesNoTagAndNoRoom)
{
    fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
    const TransferResult r = transfer(TransferMode::Leave);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.groupList, "|G1||G2|");
    EXPECT_EQ(status(QStringLiteral("G2")), 1);
    EXPECT_EQ(roomOf(QStringLiteral("801")), "G2");
}

// Transfers and prints its slips on a recording printer.
QList<SlipResult> LineTransferTest::transferAndPrint(TransferMode mode, bool printBill, QList<SentSlip>& sent)
{
    // The printer names have to be in the tables before anything is printed: the station's own
    // printer comes from its Syd row and the shoe slip printer from the tag.
    fdm->Run(QStringLiteral("UPDATE Syd SET sy_dyjmc = ? WHERE Sydbm = ?"), {QStringLiteral("前台打印机"), QStringLiteral("0000")});
    fdm->Run(QStringLiteral("UPDATE Sph SET DeskPrint = ?"), {QStringLiteral("鞋吧打印机")});  // every tag's shoe slip printer
    TFDMRep rep(std::make_unique<SqlSlipSource>(*fdm), BuiltProgramFolder(),
                [] { return SlipSession{QStringLiteral("001"), QStringLiteral("0000"), QStringLiteral("01")}; });
    // Replaces the output with one that notes the slips in the caller's list. The list is handed
    // over as a pointer, so it must outlive rep, which ends with this function.
    rep.SetOutput(std::make_unique<RecordingSlipOutput>(&sent));
    const TransferResult r = transfer(mode);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return PrintTransferSlips(*fdm, rep, TFdm::ScratchTableName(QStringLiteral("001")), r, QStringLiteral("001261213120000"),
                              printBill);
}

// After the commit: the transfer bill when asked for, and the "转单" shoe slip of a tag the
// transfer emptied; a hold empties none.
TEST_P(LineTransferTest, SlipsFollowTheCommittedTransfer)
{
    QList<SentSlip> sent;
    const QList<SlipResult> printed = transferAndPrint(TransferMode::Leave, true, sent);
    // Two slips in a fixed order: first the bill, recognised by the item name 可乐, then the shoe
    // slip with 转单 and the emptied tag. The sizes are asserted before the entries are read by
    // index.
    ASSERT_EQ(printed.size(), 2);
    for (const SlipResult& p : printed) EXPECT_FALSE(p.failed()) << p.message.toStdString();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].text.contains(QStringLiteral("可乐"))) << sent[0].text.toStdString();
    EXPECT_TRUE(sent[1].text.contains(QStringLiteral("转单"))) << sent[1].text.toStdString();
    EXPECT_TRUE(sent[1].text.contains(QStringLiteral("G2"))) << sent[1].text.toStdString();
}

TEST_P(LineTransferTest, AHoldPrintsNoShoeSlip)
{
    QList<SentSlip> sent;
    // With no bill asked for and no tag emptied there is nothing to print, so both the results and
    // the output stay empty.
    EXPECT_TRUE(transferAndPrint(TransferMode::Hold, false, sent).isEmpty());
    EXPECT_TRUE(sent.isEmpty());
}

}  // namespace
