/*
 * Drives the slip printing of TFDMRep from end to end without a database or a printer. FakeSource
 * hands out prepared rows and logs the reads, the program's real templates are rendered, and
 * RecordingSlipOutput collects each finished slip with its destination in a list. The tests change
 * the station row or the datasets first, then call a print method, then check status, template,
 * destination, text and the number of drawer kicks. The last test goes past TFDMRep and renders
 * the built jobs directly to check the names their templates use.
 */
#include "support/ProgramFolder.h"
#include "support/RecordingSlipOutput.h"
#include "data/DbError.h"
#include "slips/PdmRep.h"
#include "support/QtPrint.h"
#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {
// Builds a row from column and value pairs. All values are text, numbers and flags included.
SlipRow Row(std::initializer_list<std::pair<QString, QString>> values)
{
    SlipRow row;
    for (const auto& [k, v] : values) row.set(k, v);
    return row;
}

// Stands in for the database. Most reads return the same prepared data whatever the arguments, so
// a test that cares about an argument has to look it up in calls, where it is logged after the
// method's short name.
struct FakeSource : SlipSource {
    // Empty means that the station has no row, which is a different case from a row with its flags
    // off.
    std::optional<SlipRow> station;
    QMap<QString, bool> bits;
    SlipDataset lines, payments, member, topUp, openLines, transfer;
    std::optional<SlipRow> stay;
    QList<InHouseTag> inHouse;
    QList<ShoeTag> shoeTags;
    // Makes only CheckoutLines throw; the other reads go on working.
    bool failReading = false;
    QStringList calls;

    std::optional<SlipRow> Station(const QString& code) override { calls << "Station " + code; return station; }
    // A bit that no test has set reads false, the default of QMap::value.
    bool SystemBit(const QString& code) override { return bits.value(code); }
    // A fixed clock, so that printed times can be compared as text.
    QDateTime ServerNow() override { return QDateTime(QDate(2024, 3, 5), QTime(21, 7, 9)); }
    SlipDataset CheckoutLines(const QString& t) override
    {
        // Thrown before the call is logged, so a failed read leaves no entry in calls.
        if (failReading) throw DbError(QStringLiteral("连接已断开"));
        calls << "Lines " + t;
        return lines;
    }
    SlipDataset BillPayments(const QString& b) override { calls << "Payments " + b; return payments; }
    SlipDataset Member(const QString& id) override { calls << "Member " + id; return member; }
    SlipDataset TopUp(const QString& b, const QString& id) override { calls << "TopUp " + b + " " + id; return topUp; }
    SlipDataset OpenLinesOfArea(const QString& a) override { calls << "Open " + a; return openLines; }
    std::optional<SlipRow> RoomStay(const QString& r) override { calls << "Stay " + r; return stay; }
    QList<InHouseTag> InHouseTags(const QString& a) override { calls << "InHouse " + a; return inHouse; }
    QList<ShoeTag> ShoeTags(const QString& t) override { calls << "Shoe " + t; return shoeTags; }
    SlipDataset TransferLines(const QString& n, const QString& m) override
    {
        calls << "Transfer " + n + " " + m;
        return transfer;
    }
};

// Gives each test a fresh TFDMRep with a fully configured station. The tests then change single
// columns, so an expected value that is not set in a test comes from SetUp.
class SlipPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rep takes ownership of the source and the output. The raw pointers kept here are
        // fetched before the moves and stay valid only as long as rep lives.
        auto src = std::make_unique<FakeSource>();
        source = src.get();
        // The receipt settings and the KF ones differ on purpose (paper 80 and 58, copies 2 and 3,
        // printers POS80 and KF), so a slip that reads the wrong set shows up. The blanks around
        // POS80 test the trimming.
        source->station = Row({{"Sydbm", "S1"},  {"sydmc", "一号台"}, {"sy_dyj", "1"},     {"sy_Paper", "80"},
                               {"Sy_fs", "2"},    {"sy_dyjmc", " POS80 "}, {"NoPrint", "0"}, {"sy_Box", "1"},
                               {"NoShoe_Print", "0"}, {"KF_Paper", "58"}, {"KF_fs", "3"},   {"KF_dyjmc", "KF"},
                               {"BF_Print", "1"}, {"Sy_bt1", "碧水温泉"}, {"Sy_wz1", "谢谢光临"}, {"Shoe_bt1", "鞋吧"},
                               {"KF_bt1", "客房部"}});
        // The session is read through a callback that captures this, so the rep sees the fixture's
        // current session and not a copy made at construction.
        rep = std::make_unique<TFDMRep>(std::move(src), BuiltProgramFolder(), [this] { return session; });
        auto out = std::make_unique<RecordingSlipOutput>(&sent);
        recorder = out.get();
        rep->SetOutput(std::move(out));
        rep->SetCashDrawer([this] { ++drawerKicks; });
    }
    // Writes into the optional without checking it, so it must not be called after
    // station.reset().
    void SetStation(const QString& column, const QString& value) { source->station->set(column, value); }

    SlipSession session{QStringLiteral("A01"), QStringLiteral("S1"), QStringLiteral("01")};
    FakeSource* source = nullptr;
    RecordingSlipOutput* recorder = nullptr;
    // Declared before rep, so it is destroyed after it: the output owned by rep holds a pointer to
    // this list.
    QList<SentSlip> sent;
    int drawerKicks = 0;
    std::unique_ptr<TFDMRep> rep;
};

// The amounts are text already formatted by the caller, and the slip has to show them unchanged.
// The last value, M9, is the member id that the rep passes on to Member().
CheckoutBillSlip Bill()
{
    return {QStringLiteral("2403050007"), QStringLiteral("101"), QStringLiteral("2024-03-05 21:07"),
            QStringLiteral("176.00"), QStringLiteral("50.00"), QStringLiteral("200.00"), QStringLiteral("24.00"),
            QStringLiteral("金卡九折"), QStringLiteral("结账单"), QStringLiteral("10.00"), QStringLiteral("19.60"),
            QStringLiteral("176"), QStringLiteral("2024-03-05 18:30"), QStringLiteral("<老客户>"), QStringLiteral("M9")};
}
}  // namespace

TEST_F(SlipPrintTest, CheckoutBillPrintsEverythingThenOpensTheDrawer)
{
    source->lines.rows = {Row({{"sph", "101"}, {"xmmc", "洗浴"}, {"xsdw", "位"}, {"sl", "2"}, {"ys", "96.00"}, {"sf", "86.40"}}),
                          Row({{"sph", "102"}, {"xmmc", "足疗"}, {"xsdw", "钟"}, {"sl", "1"}, {"ys", "99.60"}, {"sf", "89.60"}})};
    source->payments.rows = {Row({{"fkmc", "现金"}, {"je", "200.00"}})};
    source->member.rows = {Row({{"hyxm", "王五"}, {"CardNum", "C0001"}, {"czje", "320.50"}, {"dqjf", "1200"}, {"xfcs", "3"}})};
    recorder->sent = &sent;
    const SlipResult r = rep->PrintCheckoutBill(Bill());
    ASSERT_EQ(r.status, SlipResult::Status::Printed) << r.message.toStdString();
    EXPECT_TRUE(r.drawerOpened);
    EXPECT_EQ(drawerKicks, 1);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].slip.name, QStringLiteral("结帐单80"));
    EXPECT_EQ(sent[0].slip.paper, PaperWidth::Mm80);
    // The printer name arrives trimmed, and the two copies come from Sy_fs.
    EXPECT_EQ(sent[0].destination, (SlipDestination{QStringLiteral("POS80"), false, 2, false}));
    // The name of the line table is derived from the session's operator: A01 gives Ls_A01.
    EXPECT_TRUE(source->calls.contains(QStringLiteral("Lines Ls_A01")));
    EXPECT_TRUE(source->calls.contains(QStringLiteral("Payments 2403050007")));
    EXPECT_TRUE(source->calls.contains(QStringLiteral("Member M9")));
    // Some entries are put together from two fields: quantity 2 and unit 位 print as 2位, and the
    // payment's name and amount are joined by a full-width colon. The text in angle brackets must
    // come out literally and not be swallowed as markup.
    for (const char* expected : {"碧水温泉", "结账单", "2403050007", "101", "2024-03-05 21:07", "A01", "2024-03-05 18:30",
                                 "洗浴", "2位", "96.00", "86.40", "足疗", "89.60", "176.00", "50.00", "200.00", "24.00",
                                 "10.00", "19.60", "现金：200.00", "金卡九折", "王五", "C0001", "320.50", "1200",
                                 "<老客户>", "谢谢光临"})
        EXPECT_TRUE(sent[0].text.contains(QString::fromUtf8(expected))) << expected << "\n" << sent[0].text.toStdString();
}

// The lines of held tags carry their mark ("[留]") on the bill of every paper width.
TEST_F(SlipPrintTest, CheckoutBillMarksTheLinesOfHeldTags)
{
    source->lines.rows = {
        Row({{"sph", "101"}, {"xmmc", "洗浴"}, {"xsdw", "位"}, {"sl", "1"}, {"ys", "48.00"}, {"sf", "48.00"}, {"dqzt", ""}}),
        Row({{"sph", "102"}, {"xmmc", "足疗"}, {"xsdw", "钟"}, {"sl", "1"}, {"ys", "99.60"}, {"sf", "89.60"}, {"dqzt", "[留]"}})};
    // The last value is none of the known widths and still has to give a printed bill with the
    // mark.
    for (const char* paper : {"58", "76", "80", "其它"}) {
        // The output appends to the list, so it is emptied before each width to keep the size
        // check and sent[0] about the current bill.
        sent.clear();
        SetStation(QStringLiteral("sy_Paper"), QString::fromUtf8(paper));
        ASSERT_EQ(rep->PrintCheckoutBill(Bill()).status, SlipResult::Status::Printed);
        ASSERT_EQ(sent.size(), 1);
        const QString text = sent[0].text;
        // Exactly one mark: the line with an empty dqzt must not get one.
        EXPECT_EQ(text.count(QStringLiteral("[留]")), 1) << paper << "\n" << text.toStdString();
        // The mark stands directly before the item's name, not beside the tag number.
        EXPECT_TRUE(text.contains(QStringLiteral("[留]足疗"))) << paper << "\n" << text.toStdString();
    }
}

TEST_F(SlipPrintTest, ReceiptFlagsOfTheStation)
{
    // sy_dyj off: no bill and no drawer from the print routine.
    SetStation(QStringLiteral("sy_dyj"), QStringLiteral("0"));
    // All five print calls run while the list is built, before the first status is checked.
    for (const SlipResult& r : {rep->PrintCheckoutBill(Bill()),
                                rep->PrintTopUpSlip(QStringLiteral("C1"), QStringLiteral("M9"), QStringLiteral("t"), QStringLiteral("充值")),
                                rep->PrintWithdrawSlip("Q1", "t", "50.00", "", "", "M9"), rep->PrintUnsettledBill("01"),
                                rep->PrintShoeMatchList()})
        EXPECT_EQ(r.status, SlipResult::Status::NothingPrinted);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(drawerKicks, 0);

    // Without a printer name the print dialog is asked for; NoPrint previews; no drawer without sy_Box.
    SetStation(QStringLiteral("sy_dyj"), QStringLiteral("1"));
    SetStation(QStringLiteral("sy_dyjmc"), QStringLiteral("  "));
    SetStation(QStringLiteral("NoPrint"), QStringLiteral("1"));
    SetStation(QStringLiteral("sy_Box"), QStringLiteral("0"));
    // Zero copies configured still has to give one, as the destination below expects.
    SetStation(QStringLiteral("Sy_fs"), QStringLiteral("0"));
    SetStation(QStringLiteral("sy_Paper"), QStringLiteral(" 58 "));
    const SlipResult r = rep->PrintCheckoutBill(Bill());
    EXPECT_EQ(r.status, SlipResult::Status::Printed);
    EXPECT_EQ(drawerKicks, 0);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].slip.name, QStringLiteral("结帐单58"));
    // Each field follows from the settings above: the blank name is trimmed to nothing and turns
    // the second field on, Sy_fs 0 becomes 1, and NoPrint 1 turns on the last field, which is
    // false in the first bill test.
    EXPECT_EQ(sent[0].destination, (SlipDestination{QString(), true, 1, true}));

    // A station without its row prints nothing and shows nothing.
    source->station.reset();
    EXPECT_EQ(rep->PrintCheckoutBill(Bill()).status, SlipResult::Status::NothingPrinted);
    EXPECT_EQ(rep->PrintRoomOpenSlip(QStringLiteral("8001")).status, SlipResult::Status::NothingPrinted);
    // Still the one slip from the bill above, so neither call without a station row reached the
    // output.
    EXPECT_EQ(sent.size(), 1);
}

TEST_F(SlipPrintTest, TopUpSlip)
{
    source->topUp.rows = {Row({{"Czdh", "C240305001"}, {"Czssje", "500.00"}, {"Czczje", "600.00"}})};
    source->member.rows = {Row({{"hyxm", "赵六"}, {"CardNum", "C0002"}, {"czje", "900.00"}, {"dqjf", "15"}, {"xfcs", "0"}})};
    const SlipResult r = rep->PrintTopUpSlip(QStringLiteral("C240305001"), QStringLiteral("M7"),
                                             QStringLiteral("2024-03-05 10:00"), QStringLiteral("会员充值"));
    ASSERT_EQ(r.status, SlipResult::Status::Printed) << r.message.toStdString();
    // A top-up opens the drawer as a bill does, since sy_Box is 1 in the fixture.
    EXPECT_EQ(drawerKicks, 1);
    // Both the slip number and the member id have to reach the query.
    EXPECT_TRUE(source->calls.contains(QStringLiteral("TopUp C240305001 M7")));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].slip.name, QStringLiteral("充值单80"));
    EXPECT_EQ(sent[0].destination.copies, 2);
    for (const char* e : {"会员充值", "C240305001", "2024-03-05 10:00", "A01", "赵六", "C0002", "500.00", "600.00", "900.00"})
        EXPECT_TRUE(sent[0].text.contains(QString::fromUtf8(e))) << e << "\n" << sent[0].text.toStdString();
}

TEST_F(SlipPrintTest, WithdrawSlip)
{
    source->member.rows = {Row({{"hyxm", "钱七"}, {"CardNum", "C0003"}, {"czje", "150.00"}, {"dqjf", "8"}})};
    const SlipResult r = rep->PrintWithdrawSlip(QStringLiteral("Q0009"), QStringLiteral("2024-03-05 11:00"),
                                                QStringLiteral("50.00"), QStringLiteral("x"), QStringLiteral("y"),
                                                QStringLiteral("M3"));
    ASSERT_EQ(r.status, SlipResult::Status::Printed) << r.message.toStdString();
    // The drawer stays shut for a withdrawal although sy_Box is 1.
    EXPECT_EQ(drawerKicks, 0);
    ASSERT_EQ(sent.size(), 1);
    // This template has no paper width in its name, unlike the bill and the top-up slip.
    EXPECT_EQ(sent[0].slip.name, QStringLiteral("会员取现单"));
    EXPECT_EQ(sent[0].destination.copies, 2);
    for (const char* e : {"会员取现", "Q0009", "2024-03-05 11:00", "50.00", "钱七", "C0003", "150.00"})
        EXPECT_TRUE(sent[0].text.contains(QString::fromUtf8(e))) << e;
}

TEST_F(SlipPrintTest, UnsettledBill)
{
    source->openLines.rows = {Row({{"sph", "105"}, {"xmmc", "搓背"}, {"xsdw", "次"}, {"sl", "1"}, {"ys", "30.00"}})};
    SetStation(QStringLiteral("sy_Paper"), QStringLiteral("76"));
    ASSERT_EQ(rep->PrintUnsettledBill(QStringLiteral("02")).status, SlipResult::Status::Printed);
    // The area passed in is used, not the session's area 01.
    EXPECT_TRUE(source->calls.contains(QStringLiteral("Open 02")));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].slip.name, QStringLiteral("未结单76"));
    // One copy although Sy_fs is 2: the unsettled bill does not follow the station's number of
    // copies.
    EXPECT_EQ(sent[0].destination.copies, 1);
    for (const char* e : {"未结账单", "105", "搓背", "30.00"}) EXPECT_TRUE(sent[0].text.contains(QString::fromUtf8(e))) << e;
    EXPECT_EQ(drawerKicks, 0);
}

TEST_F(SlipPrintTest, RoomOpenSlip)
{
    // No stay is set yet, so the room has nothing to print. That is reported as NothingPrinted and
    // not as a failure.
    EXPECT_EQ(rep->PrintRoomOpenSlip(QStringLiteral("8001")).status, SlipResult::Status::NothingPrinted);
    EXPECT_TRUE(sent.isEmpty());
    // The room slip has no sy_dyj gate.
    SetStation(QStringLiteral("sy_dyj"), QStringLiteral("0"));
    // The opening time is given in full but printed without year and seconds: 2024-03-05 09:05:00
    // becomes 03-05 09:05.
    source->stay = Row({{"BFid", "77"}, {"BFCzy", "B02"}, {"KFsj", "2024-03-05 09:05:00"}, {"Bfsph", "301"},
                        {"BFbm", "8001"}, {"BFLB_mc", "豪华包房"}, {"BFFwGh", "F12"}});
    ASSERT_EQ(rep->PrintRoomOpenSlip(QStringLiteral("8001")).status, SlipResult::Status::Printed);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].slip.name, QStringLiteral("开房单58"));
    // Printer, copies and paper come from the KF columns. The last field is true although NoPrint
    // is 0, so the room slip does not take it from NoPrint.
    EXPECT_EQ(sent[0].destination, (SlipDestination{QStringLiteral("KF"), false, 3, true}));
    for (const char* e : {"客房部", "77", "B02", "03-05 09:05", "301", "8001", "豪华包房", "F12"})
        EXPECT_TRUE(sent[0].text.contains(QString::fromUtf8(e))) << e << "\n" << sent[0].text.toStdString();
    EXPECT_EQ(drawerKicks, 0);
}

TEST_F(SlipPrintTest, ShoeMatchListPerTagKind)
{
    // The number in each entry decides what the second print leaves out. With SP_DXD_SD on,
    // entries with 2 are dropped while those with 1 and 4 stay, so 102 and 202 go and 103 remains.
    source->inHouse = {{"101", "男宾手牌", 1}, {"102", "男宾手牌", 2}, {"103", "男宾手牌", 4},
                       {"201", "女宾手牌", 1}, {"202", "女宾手牌", 2}};
    ASSERT_EQ(rep->PrintShoeMatchList().status, SlipResult::Status::Printed);
    source->bits[QStringLiteral("SP_DXD_SD")] = true;
    ASSERT_EQ(rep->PrintShoeMatchList().status, SlipResult::Status::Printed);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].slip.name, QStringLiteral("对鞋单"));
    EXPECT_TRUE(source->calls.contains(QStringLiteral("InHouse 01")));
    // The first slip lists every tag; the second was printed with the bit set. The figure in each
    // heading is counted after the filter, so it falls from 3 to 2 and from 2 to 1.
    const QString all = sent[0].text, unlocked = sent[1].text;
    for (const char* e : {"24-03-05 21:07:09", "A01", "男宾手牌（3 个）\n101 102 103", "女宾手牌（2 个）\n201 202"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(e))) << e << "\n" << all.toStdString();
    for (const char* e : {"男宾手牌（2 个）\n101 103", "女宾手牌（1 个）\n201"})
        EXPECT_TRUE(unlocked.contains(QString::fromUtf8(e))) << e << "\n" << unlocked.toStdString();
}

// Runs the same six tags through both switches: one slip per printer or per tag, and with or
// without the entry marked 4.
TEST_F(SlipPrintTest, ShoeSlipsGoToTheShoeCounterPrinters)
{
    // Tag 102 has blanks around its printer name and must still join 101 under SHOE1. Tags 104 (no
    // printer) and 105 (printer X) appear in none of the expected slips. Tag 106 is marked 4 and
    // appears only where includeHeld is true.
    source->shoeTags = {{"101", "SHOE1", 1}, {"102", " SHOE1 ", 1}, {"103", "SHOE2", 1},
                        {"104", "", 1},      {"105", "X", 1},        {"106", "SHOE2", 4}};
    // With byPrinter, 101 and 102 share one slip for SHOE1. Without it each gets its own, so the
    // first two cases expect two and three slips from the same tags.
    const struct {
        bool byPrinter;
        bool includeHeld;
        QList<ShoeSlipGroup> slips;
    } cases[] = {
        {true, false, {{"SHOE1", {"101", "102"}}, {"SHOE2", {"103"}}}},
        {false, false, {{"SHOE1", {"101"}}, {"SHOE1", {"102"}}, {"SHOE2", {"103"}}}},
        {true, true, {{"SHOE1", {"101", "102"}}, {"SHOE2", {"103", "106"}}}},
        {false, true, {{"SHOE1", {"101"}}, {"SHOE1", {"102"}}, {"SHOE2", {"103"}}, {"SHOE2", {"106"}}}},
    };
    SetStation(QStringLiteral("sy_dyj"), QStringLiteral("0"));  // shoe slips do not ask sy_dyj
    // This is the shoe counter's own switch; the true at the end of each expected destination
    // below goes with it, while NoPrint stays 0.
    SetStation(QStringLiteral("NoShoe_Print"), QStringLiteral("1"));
    for (const auto& c : cases) {
        sent.clear();
        source->bits[QStringLiteral("SP_DXD_TZ")] = c.byPrinter;
        // The two methods differ in the held entries: PrintShoeSlips includes them and
        // PrintShoeSlipsByGroup leaves them out. The third argument must have no effect on the
        // result.
        const SlipResult r = c.includeHeld ? rep->PrintShoeSlips("J1", "21:00", "ignored") : rep->PrintShoeSlipsByGroup("J1", "21:00");
        ASSERT_EQ(r.status, SlipResult::Status::Printed) << r.message.toStdString();
        // Checks the grouping on its own before the printed result. The last parameter asks to
        // leave held entries out, so it is the opposite of includeHeld.
        EXPECT_EQ(GroupShoeSlips(source->shoeTags, c.byPrinter, !c.includeHeld), c.slips);
        // Has to stop the test on a mismatch, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(sent.size(), c.slips.size());
        EXPECT_EQ(r.slipsSent, c.slips.size());
        for (int i = 0; i < sent.size(); ++i) {
            // Each slip goes to the printer named in its group, in a single copy whatever Sy_fs
            // says.
            EXPECT_EQ(sent[i].destination, (SlipDestination{c.slips[i].printer, false, 1, true}));
            EXPECT_EQ(sent[i].slip.name, QStringLiteral("取鞋单"));
            for (const QString& tag : c.slips[i].tags) EXPECT_TRUE(sent[i].text.contains(tag));
            for (const char* e : {"鞋吧", "J1", "21:00", "A01"}) EXPECT_TRUE(sent[i].text.contains(QString::fromUtf8(e))) << e;
        }
    }
    EXPECT_TRUE(source->calls.contains(QStringLiteral("Shoe Ls_A01")));
}

TEST_F(SlipPrintTest, TransferBill)
{
    // The transfer bill is printed even with sy_dyj off, unlike the checkout bill.
    SetStation(QStringLiteral("sy_dyj"), QStringLiteral("0"));
    source->transfer.rows = {Row({{"Fth", "102"}, {"xmmc", "果盘"}, {"xmbm", "G01"}, {"sl", "1"}, {"je", "38.00"}, {"zzlsh", "Z0005"}})};
    ASSERT_EQ(rep->PrintTransferBill(QStringLiteral("2024-03-05 20:00"), QStringLiteral("101"), QStringLiteral("Z0005")).status,
              SlipResult::Status::Printed);
    // The source takes the transfer number first and the tag second, the reverse of the print
    // method's order. A swap between the two would show here.
    EXPECT_TRUE(source->calls.contains(QStringLiteral("Transfer Z0005 101")));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].slip.name, QStringLiteral("转账单58"));  // by KF_Paper
    // Mixes both sets of settings: the receipt printer POS80, but the paper of KF_Paper, and one
    // copy although Sy_fs is 2.
    EXPECT_EQ(sent[0].destination, (SlipDestination{QStringLiteral("POS80"), false, 1, false}));
    for (const char* e : {"转账单", "2024-03-05 20:00", "A01", "102", "果盘", "38.00", "Z0005"})
        EXPECT_TRUE(sent[0].text.contains(QString::fromUtf8(e))) << e;
}

TEST_F(SlipPrintTest, FailuresAreReportedNeverThrown)
{
    // The first of three places where printing can fail: the output refuses the slip, and its
    // message has to reach the caller unchanged.
    recorder->failWith = QStringLiteral("找不到打印机“POS80”，单据未打印！");
    SlipResult r = rep->PrintCheckoutBill(Bill());
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.message, recorder->failWith);
    EXPECT_EQ(drawerKicks, 1);  // the money is in: the drawer still opens

    // Cleared so that the next failure can come only from the read.
    recorder->failWith.clear();
    source->failReading = true;
    // The DbError thrown by the source has to be turned into a failed result that keeps its text.
    EXPECT_NO_THROW(r = rep->PrintCheckoutBill(Bill()));
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(r.message.contains(QStringLiteral("连接已断开"))) << r.message.toStdString();

    auto broken = std::make_unique<FakeSource>();
    broken->station = Row({{"sy_dyj", "1"}, {"sy_Paper", "80"}});
    // A folder that does not exist makes the template fail to load. A second rep is needed because
    // the folder is set in the constructor. Paper 80 selects 结帐单80, so that file's name is
    // expected in the message.
    TFDMRep noTemplates(std::move(broken), QStringLiteral("/no/such/folder/"), [] { return SlipSession{}; });
    noTemplates.SetOutput(std::make_unique<RecordingSlipOutput>(&sent));
    r = noTemplates.PrintCheckoutBill(Bill());
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(r.message.contains(QStringLiteral("结帐单80.qtpl"))) << r.message.toStdString();
}

// Every template file parses and uses only the values and datasets its slip hands over.
TEST(SlipTemplatesTest, EveryTemplateUsesOnlyItsSlipsNames)
{
    StationPrinting station;
    CheckoutBillSlip bill;
    // Covers the three known widths and the empty one, since the width can select a different
    // template file.
    for (const char* paper : {"58", "76", "80", ""}) {
        station.paper = station.roomPaper = QString::fromUtf8(paper);
        // The jobs carry almost no data, so a name has to be known to its slip even when its
        // dataset has no rows.
        const QList<SlipJob> jobs = {
            BuildCheckoutBill(station, "A", bill, {}, {}, {}),
            BuildTopUpSlip(station, "A", "", "", "", {}, {}),
            BuildWithdrawSlip(station, "A", "", "", "", {}),
            BuildUnsettledBill(station, {}),
            BuildRoomOpenSlip(station, {}),
            BuildShoeMatchList(station, "A", {}, {{"1", "k", 1}}, false),
            BuildTransferBill(station, "A", "", {}),
            BuildShoeSlip(station, "A", "", "", {"P", {"1"}}),
        };
        for (const SlipJob& job : jobs) {
            QString error;
            QStringList unknown;
            // A template that cannot be loaded or parsed gives no slip and fills error. Names that
            // the job does not supply are collected in unknown and do not stop the rendering,
            // hence the separate check.
            ASSERT_TRUE(RenderSlipJob(job, BuiltProgramFolder(), &error, &unknown).has_value()) << error.toStdString();
            EXPECT_TRUE(unknown.isEmpty()) << job.templateFile.toStdString() << ": " << unknown.join(' ').toStdString();
        }
    }
}
