/*
 * Settles a one-line bill while the connection is cut around its COMMIT, once after the server has
 * received it and once before. The settle runs on fdm, whose link the relay cuts, while the rows
 * are set up and counted through Direct(). Each test builds the request first, then arms the cut,
 * then settles, and compares what the cashier is told with what the tables hold.
 */
#include "booking/ConsumptionLine.h"
#include "checkout/Settle.h"
#include "data/Fdm.h"
#include "slips/SlipSource.h"
#include "support/PrivatePostgres.h"
#include "support/SitePaymentMethods.h"

// A settle whose link a relay cuts at the COMMIT: the cashier reads whether it was saved, the
// bill is there once, and the slips printed after it still find the bill's lines.
namespace {

class SettleLostCommitTest : public RelayedServerTest {
protected:
    static constexpr const char* Scratch = "LsAdmin";

    void SetUp() override
    {
        RelayedServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Everything below is written through Direct(), so setting up the group uses none of the
        // commits the relay may be told to cut.
        TFdm& d = Direct();
        d.Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('MP', ?, 'XYL')"), {QStringLiteral("门票")});
        d.Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmlb, xmxsj, xmxs, xmUse) "
                             "VALUES ('MP01', ?, 'YZ', ?, 'MP', 38.00, 1, 5)"),
              {QStringLiteral("浴资"), QStringLiteral("位")});
        d.Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskkind, DeskDepart, Deskzsp, Deskstatus, Deskusing) "
                             "VALUES ('G1', ?, '01', 'G1', 1, ?)"),
              {QStringLiteral("男宾手牌"), QStringLiteral("占用")});
        ConsumptionLine line = ConsumptionLine::Booked();
        line.Pkid = QStringLiteral("L00001");
        line.fth = line.xfhb = QStringLiteral("G1");
        line.xmbm = line.xmmc = QStringLiteral("MP01");
        line.xsdj = line.dqdj = Money::fromString(QStringLiteral("38.00"));
        line.xssl = Quantity::fromString(QStringLiteral("1"));
        // The amount is derived as 38.00 x 1 = 38.00, the balance that settleOfG1 later pays.
        line.xfje = *line.xsdj * *line.xssl;
        InsertConsumptionLine(d, line);
    }
    SettleRequest settleOfG1()
    {
        BillRequest bill;
        bill.groupMainTag = QStringLiteral("G1");
        bill.areaCode = QStringLiteral("01");
        SettleRequest r;
        r.bill = BuildBill(*fdm, bill);
        r.groupMainTag = r.checkoutTag = QStringLiteral("G1");
        r.scratchTableName = QString::fromLatin1(Scratch);
        r.operatorCode = QStringLiteral("Admin");
        r.stationCode = QStringLiteral("001");
        NameTheSitesPaymentMethods(r);
        // Cash equals the balance exactly, so the outcome depends on the cut and not on a payment
        // refusal.
        r.cash = r.bill.balance;
        return r;
    }
    int bills() { return Direct().Scalar(QStringLiteral("SELECT count(*) FROM Jzzd")).toInt(); }
};

TEST_F(SettleLostCommitTest, ASettleWhoseAnswerWasLostIsToldSavedAndItsSlipsFindTheLines)
{
    const SettleRequest r = settleOfG1();
    ASSERT_EQ(r.bill.lines.size(), 1);
    // Armed after the bill is built, so that the next commit to pass is the settle's own.
    relay->CutNextCommit(CommitRelay::Cut::AnswerToCommit);
    const SettleResult result = Settle(*fdm).Run(r);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // One cut shows that the saved answer was reached although the reply to the commit was lost.
    EXPECT_EQ(relay->Cuts(), 1);
    EXPECT_TRUE(result.message.contains(u"已保存")) << result.message.toStdString();
    EXPECT_EQ(bills(), 1);
    // One row under this bill number means the line was moved once; a settle blindly run again
    // would show up here or in the bill count.
    EXPECT_EQ(Direct().Scalar(QStringLiteral("SELECT count(*) FROM lbxf WHERE JZdh = ?"), {result.billNumber}).toInt(), 1);
    SqlSlipSource slips(*fdm);
    const SlipDataset lines = slips.CheckoutLines(QString::fromLatin1(Scratch));
    ASSERT_EQ(lines.rows.size(), 1);
}

TEST_F(SettleLostCommitTest, ASettleCutBeforeItsCommitIsToldNotSavedAndLeavesTheGroupOpen)
{
    const SettleRequest r = settleOfG1();
    relay->CutNextCommit(CommitRelay::Cut::BeforeCommit);
    const SettleResult result = Settle(*fdm).Run(r);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(u"未保存，请重试")) << result.message.toStdString();
    EXPECT_EQ(bills(), 0);
    // The line is still among the open ones, so the cashier can settle the group again.
    EXPECT_EQ(Direct().Scalar(QStringLiteral("SELECT count(*) FROM TLbxf WHERE xfhb = 'G1'")).toInt(), 1);
}

}  // namespace
