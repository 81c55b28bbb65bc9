/*
 * Checks the services under the checkout window: how a payment is divided between cash and the
 * non-cash slots, the slip's figures, the merging and splitting of tags, and the search for
 * agreement customers. The tender and slip tests work in memory, while the tag and customer tests
 * run against a database prepared by the fixture. A merge takes two steps: find reads what the
 * typed text means into a TagToMerge, and MergeIntoGroup applies it if the tags are still as they
 * were read. A split depends on the group main tag and the first split-out tag passed in, so later
 * calls use the outcome of earlier ones.
 */
#include "../CheckoutFixture.h"
#include "checkout/AgreementCustomers.h"
#include "tags/TagMerge.h"
#include "tags/TagSplit.h"
#include "checkout/BillWindow.h"
#include "checkout/PaymentMethods.h"
#include "checkout/Tender.h"
#include "slips/SlipJobs.h"
#include "data/PasswordHash.h"
#include <functional>

namespace {

Money m(const char* text) { return Money::fromString(QString::fromUtf8(text)); }

TEST(CheckoutTender, CashIsAlwaysTheRest)
{
    // The steps build on one Tender, so their order matters: the slots and the cash left by one
    // step are the start of the next.
    Tender t;
    t.Reset(m("100"));
    EXPECT_EQ(t.Cash(), m("100"));
    // With 30 on the card, the cash follows without being typed: 100 - 30 = 70.
    t.SetSlot(Tender::MemberCard, m("30"));
    EXPECT_EQ(t.Cash(), m("70"));
    EXPECT_EQ(t.NonCashTotal(), m("30"));
    EXPECT_EQ(t.Change(), Money());

    // SetCash answers whether the cash covers the balance by itself. It does at 100 and at 120,
    // and then the non-cash slots are emptied; at 10, further down, it does not and the slots
    // stay.
    EXPECT_TRUE(t.SetCash(m("100")));  // covers the balance alone: the card goes
    EXPECT_EQ(t.SlotAmount(Tender::MemberCard), Money());
    EXPECT_EQ(t.Change(), Money());
    EXPECT_EQ(t.CashKept(), m("100"));

    // Change is what lies above the balance, 120 - 100 = 20, and CashKept is what remains in the
    // till, 120 - 20 = 100.
    EXPECT_TRUE(t.SetCash(m("120")));
    EXPECT_EQ(t.Change(), m("20"));
    EXPECT_EQ(t.CashKept(), m("100"));

    t.SetSlot(Tender::OnAccount, m("60"));
    // 60 + 50 = 110 is above the balance of 100, so the rest left for cash is 0 and not -10.
    t.SetSlot(Tender::Other1, m("50"));  // more than the balance: no cash
    EXPECT_EQ(t.Cash(), Money());
    EXPECT_FALSE(t.SetCash(m("10")));
    EXPECT_EQ(t.SlotAmount(Tender::OnAccount), m("60"));
    EXPECT_EQ(t.Change(), m("10"));  // only the cash comes back, not the 10 paid over
    EXPECT_EQ(t.CashKept(), Money());
}

TEST(CheckoutSlip, FiguresComeFromTheBillAndThePaymentsTaken)
{
    // The bill supplies the amount due, deposit, gifts and discount; the Tender supplies paid and
    // change. The figures are set directly here, so they need not add up to a real bill.
    CheckoutBill bill;
    bill.balance = m("88");
    bill.deposit = m("20");
    bill.gifts = m("5");
    bill.discount = m("7.5");
    Tender t;
    t.Reset(bill.balance);
    t.SetSlot(Tender::MemberCard, m("8"));
    t.SetCash(m("100"));  // covers the balance alone: the card goes, 12 back
    const CheckoutBillSlip slip = BillSlipFigures(bill, t, QStringLiteral("八折"));
    EXPECT_EQ(slip.amountDue, QStringLiteral("88.00"));
    EXPECT_EQ(slip.deposit, QStringLiteral("20.00"));
    // Paid is the cash handed over, 100, not the 88 kept after the change of 100 - 88 = 12.
    EXPECT_EQ(slip.paid, QStringLiteral("100.00"));
    EXPECT_EQ(slip.change, QStringLiteral("12.00"));
    EXPECT_EQ(slip.gift, QStringLiteral("5.00"));
    // The slip's texts carry two decimals, so 7.5 becomes 7.50.
    EXPECT_EQ(slip.discount, QStringLiteral("7.50"));
    EXPECT_EQ(slip.schemeName, QStringLiteral("八折"));
}

TEST(CheckoutTender, EachSlotIsNamedAfterItsPaymentMethod)
{
    PaymentMethodNames names;
    names.memberCard = QStringLiteral("会员卡");
    names.others = QStringList{QStringLiteral("银联"), QStringLiteral("支付宝")};
    // One name per slot in slot order: card, on account, then the other methods. Slots beyond the
    // two other methods given get an empty name. The list must hold at least SlotCount entries,
    // because the loop indexes it by slot.
    const QStringList named{QStringLiteral("会员卡"), QStringLiteral("客户挂账"), QStringLiteral("银联"),
                            QStringLiteral("支付宝"), QString(), QString(), QString(), QString()};
    for (int slot = 0; slot < Tender::SlotCount; ++slot) EXPECT_EQ(PaymentSlotName(names, slot), named[slot]) << slot;
    // No other method enabled: the first slot keeps its 代金券, the card's has no name.
    EXPECT_EQ(PaymentSlotName({}, Tender::Other1), QStringLiteral("代金券"));
    EXPECT_EQ(PaymentSlotName({}, Tender::MemberCard), QString());
}

TEST(CheckoutTender, ChangeIsGivenOnlyFromCash)
{
    // typed replays the cashier's input on a Tender that was just reset to the balance; cash,
    // change and kept are the expected results.
    struct Case {
        const char* name;
        const char* balance;
        std::function<void(Tender&)> typed;
        const char *cash, *change, *kept;
    };
    // In "cash over the rest" the card leaves 100 - 30 = 70 to pay, so of 80 in cash 10 goes back
    // and 70 is kept. A balance of -40 means the house pays out: the suggested cash is -40 with no
    // change. When 0 is typed instead, the change is 0 - (-40) = 40, and the till still loses 40.
    const Case cases[] = {
        {"a voucher above the bill", "100", [](Tender& t) { t.SetSlot(Tender::Other1, m("120")); }, "0", "0", "0"},
        {"a scheme lowering a bill the voucher covered", "100",
         [](Tender& t) { t.SetSlot(Tender::Other1, m("100")); t.SetBalance(m("80")); }, "0", "0", "0"},
        {"cash over the rest", "100", [](Tender& t) { t.SetSlot(Tender::MemberCard, m("30")); t.SetCash(m("80")); },
         "80", "10", "70"},
        {"a deposit above the bill handed back", "-40", [](Tender&) {}, "-40", "0", "-40"},
        {"the same with no cash typed", "-40", [](Tender& t) { t.SetCash(Money()); }, "0", "40", "-40"},
        {"a voucher on a bill that hands money back", "-40", [](Tender& t) { t.SetSlot(Tender::Other1, m("10")); },
         "0", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tender t;
        t.Reset(m(c.balance));
        // Reset must come first, since the typed steps work against its balance; a step may itself
        // lower the balance afterwards, as the scheme case does.
        c.typed(t);
        EXPECT_EQ(t.Cash(), m(c.cash));
        EXPECT_EQ(t.Change(), m(c.change));
        EXPECT_EQ(t.CashKept(), m(c.kept));
    }
}

TEST(CheckoutTender, ANonCashTotalNoColumnHoldsIsRefused)
{
    Tender t;
    t.Reset(m("100"));
    // One slot may hold the largest amount Money allows. One more cent in a second slot would take
    // the sum past it, so that call is refused and leaves both the slot and the total untouched.
    EXPECT_TRUE(t.SetSlot(Tender::Other1, Money::fromCents(Money::MaxCents)));
    EXPECT_FALSE(t.SetSlot(Tender::Other2, m("0.01")));
    EXPECT_EQ(t.SlotAmount(Tender::Other2), Money());
    EXPECT_EQ(t.NonCashTotal(), Money::fromCents(Money::MaxCents));
}

// Three separate starting points for merges and splits: a group under G1, a group under H1 and the
// lone tag A01.
class CheckoutTagChangeTest : public CheckoutTest {
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends that function alone, so it has to be
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // G1 + G2 (checkout group), H1 + H2 (another group), A01 alone, all in use in area 01.
        issue("A01", "A01");
        // The card and DeskJP values serve the lookup test: the percent sign in CARD%7 shows that
        // typed text is matched literally, and HB lets H2 be found by the typed hb.
        fdm->Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskkind, DeskDepart, Deskzsp, Deskstatus, DeskCard, DeskJP) "
                                "VALUES ('H1', 'x', '01', 'H1', 1, 'CARD%7', 'HA'), ('H2', 'x', '01', 'H1', 1, 'C2', 'HB')"));
        // Five open lines in all: two in G1's group, one of A01 and two in H1's group. The line
        // counts in the tests below start from these.
        addLine("G1", "G1", "MP01", "38.00", "1");
        addLine("G2", "G1", "YL01", "6.00", "1");
        addLine("A01", "A01", "YL01", "6.00", "1");
        addLine("H1", "H1", "MP01", "38.00", "1");
        addLine("H2", "H1", "MP02", "5.50", "1");
    }
    TagToMerge find(const char* typed, const QString& group = QStringLiteral("G1"))
    {
        return FindTagToMerge(*fdm, QStringLiteral("01"), group, QString::fromUtf8(typed));
    }
    // Takes the connection as a parameter so that a test can merge through a second one, as
    // another station would.
    TagChange merge(TFdm& db, const QString& group, const TagToMerge& found)
    {
        return MergeIntoGroup(db, QStringLiteral("01"), group, found);
    }
};
DB_TEST_SUITE(CheckoutTagChangeTest);

TEST_P(CheckoutTagChangeTest, TheTypedTextFindsWhatAMergeMeans)
{
    struct Case { const char* typed; TagToMerge::Kind kind; const char* tag; const char* from; };
    // from names the old group when the tag belongs to another one, and stays empty otherwise.
    // Case does not matter (a01, hb), and %7 finds H1 through the end of its card number. G2
    // counts as already merged because find asks on behalf of G1 by default.
    const Case cases[] = {
        {"a01", TagToMerge::Lone, "A01", ""},        {"H2", TagToMerge::OfGroup, "H2", "H1"},
        {"H1", TagToMerge::OfGroup, "H1", "H1"},     {"G2", TagToMerge::AlreadyInGroup, "G2", ""},
        {"%7", TagToMerge::OfGroup, "H1", "H1"},     {"hb", TagToMerge::OfGroup, "H2", "H1"},
        {"A02", TagToMerge::NotFound, "", ""},       {"C01", TagToMerge::NotFound, "", ""},
        {"_", TagToMerge::NotFound, "", ""},  // literal, not any character
    };
    for (const Case& c : cases) {
        const TagToMerge found = find(c.typed);
        EXPECT_EQ(found.kind, c.kind) << c.typed;
        EXPECT_EQ(found.tag, QString::fromUtf8(c.tag)) << c.typed;
        EXPECT_EQ(found.fromGroup, QString::fromUtf8(c.from)) << c.typed;
    }
    EXPECT_EQ(find("A02").message(), "该手牌不存在或没有发出！");
    EXPECT_EQ(find("G2").message(), "该手牌已经在合并区！");
}

TEST_P(CheckoutTagChangeTest, MergeTakesTheTagOrItsWholeGroupWithTheLines)
{
    ASSERT_TRUE(merge(*fdm, QStringLiteral("G1"), find("A01")));
    EXPECT_EQ(mainOf("A01"), "G1");
    // The two lines of G1's group plus the one of A01.
    EXPECT_EQ(groupOfLines(QStringLiteral("G1")).size(), 3);

    // H2 is not a main tag, yet its whole group moves: H1 comes along and the lines grow from 3 to
    // 3 + 2 = 5.
    ASSERT_TRUE(merge(*fdm, QStringLiteral("G1"), find("H2")));
    EXPECT_EQ(mainOf("H1"), "G1");
    EXPECT_EQ(mainOf("H2"), "G1");
    EXPECT_EQ(groupOfLines(QStringLiteral("G1")).size(), 5);
    EXPECT_TRUE(groupOfLines(QStringLiteral("H1")).isEmpty());
}

TEST_P(CheckoutTagChangeTest, MergeIsRefusedWhenTheTagChangedMeanwhile)
{
    // Two checkouts found the same lone tag: the first merge wins, the second changes nothing.
    const TagToMerge lone = find("A01");
    // After this merge the copy in lone is out of date: it still describes A01 as standing alone.
    ASSERT_TRUE(merge(*fdm, QStringLiteral("H1"), lone));
    auto second = openSecond();
    const TagChange late = merge(*second, QStringLiteral("G1"), lone);
    EXPECT_FALSE(late);
    EXPECT_EQ(late.message, "操作失败！");
    EXPECT_EQ(mainOf("A01"), "H1");
    // The two lines of H1's group and the one A01 brought; the refused merge moved none of them.
    EXPECT_EQ(groupOfLines(QStringLiteral("H1")).size(), 3);

    // A tag that joined the group after it was found is no longer as read.
    const TagToMerge group = find("H1", QStringLiteral("G1"));
    // The group was read as H1 and H2. A02 joins it afterwards, so the merge must refuse instead
    // of moving a group that differs from the one found.
    issue(QStringLiteral("A02"), QStringLiteral("H1"));
    EXPECT_FALSE(merge(*fdm, QStringLiteral("G1"), group));
    EXPECT_EQ(mainOf("H1"), "H1");
}

TEST_P(CheckoutTagChangeTest, AFaultMidMergeLeavesTagsAndLinesAsTheyWere)
{
    // Found before the table is taken away, so that the fault strikes the merge and not the
    // lookup.
    const TagToMerge group = find("H2");
    // Without the table of the lines the merge cannot finish. The name is put back before the
    // checks, since they read the lines too.
    fdm->Run(QStringLiteral("ALTER TABLE TLbxf RENAME TO TLbxf_away"));
    const TagChange failed = merge(*fdm, QStringLiteral("G1"), group);
    fdm->Run(QStringLiteral("ALTER TABLE TLbxf_away RENAME TO TLbxf"));
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.message, "操作失败！");
    // A database fault also fills error, beside the general message meant for the cashier.
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(mainOf("H1"), "H1");
    EXPECT_EQ(mainOf("H2"), "H1");
    EXPECT_EQ(groupOfLines(QStringLiteral("H1")).size(), 2);
}

TEST_P(CheckoutTagChangeTest, SplitOutJoinsTheFirstSplitTagAndPromotesANewMain)
{
    // Puts A01 and its line straight into G1's group, which then holds A01, G1 and G2 with three
    // lines.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'G1' WHERE Deskcode = 'A01'"));
    fdm->Run(QStringLiteral("UPDATE TLbxf SET xfhb = 'G1' WHERE fth = 'A01'"));

    // The main tag goes: the next tag of the group (board order) takes over its lines.
    const TagChange first = SplitOutOfGroup(*fdm, QStringLiteral("G1"), QStringLiteral("G1"), QString());
    ASSERT_TRUE(first);
    // mainTag is the main tag of the group left behind. A01 comes before G2 on the board, so A01
    // takes over, with its own line and G2's.
    EXPECT_EQ(first.mainTag, "A01");
    EXPECT_EQ(mainOf("G1"), "G1");
    EXPECT_EQ(mainOf("G2"), "A01");
    EXPECT_EQ(mainOf("A01"), "A01");
    EXPECT_EQ(groupOfLines(QStringLiteral("G1")), QStringList{"G1"});
    EXPECT_EQ(groupOfLines(QStringLiteral("A01")).size(), 2);

    // The next one joins the first tag split out.
    const TagChange second = SplitOutOfGroup(*fdm, QStringLiteral("A01"), QStringLiteral("A01"), QStringLiteral("G1"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second.mainTag, "G2");
    EXPECT_EQ(mainOf("A01"), "G1");
    EXPECT_EQ(mainOf("G2"), "G2");
    EXPECT_EQ(groupOfLines(QStringLiteral("G1")), (QStringList{"G1", "A01"}));
    EXPECT_EQ(groupOfLines(QStringLiteral("G2")), QStringList{"G2"});

    // A tag no longer in the group (another station moved it): refused.
    const TagChange stale = SplitOutOfGroup(*fdm, QStringLiteral("G2"), QStringLiteral("A01"), QStringLiteral("G1"));
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.message, "操作失败！");
    EXPECT_EQ(mainOf("A01"), "G1");
}

// Every tag names a tag that names itself, and so does every open line.
void expectOneLevel(TFdm& fdm)
{
    // Counts tags whose main tag itself points to a further tag; 0 means that no chain is longer
    // than one step.
    EXPECT_EQ(fdm.Scalar(QStringLiteral("SELECT COUNT(*) FROM Sph s JOIN Sph m ON m.Deskcode = s.Deskzsp "
                                        "WHERE m.Deskzsp <> m.Deskcode")).toInt(), 0);
    // Counts lines booked under a different group than the one their tag belongs to.
    EXPECT_EQ(fdm.Scalar(QStringLiteral("SELECT COUNT(*) FROM TLbxf l JOIN Sph t ON t.Deskcode = l.fth "
                                        "WHERE l.xfhb <> t.Deskzsp")).toInt(), 0);
}

// A merged group comes whole, with its held tags and its tags of another area, and their lines.
TEST_P(CheckoutTagChangeTest, MergeBringsTheGroupsHeldTagsAndTagsOfOtherAreas)
{
    issue(QStringLiteral("A02"), QStringLiteral("H1"));
    // Status 4 marks a held tag; it has to move with its group like the tags in use.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 4 WHERE Deskcode = 'A02'"));
    // C01 belongs to area 02 while the merge is asked for area 01: the area limits the search for
    // the typed tag, not the members that come along.
    issue(QStringLiteral("C01"), QStringLiteral("H1"), QStringLiteral("02"));
    addLine("A02", "H1", "YL01", "6.00", "1");
    addLine("C01", "H1", "YL01", "6.00", "1");
    const TagChange merged = merge(*fdm, QStringLiteral("G1"), find("H1"));
    ASSERT_TRUE(merged) << merged.message.toStdString() << merged.error.toStdString();
    for (const char* tag : {"H1", "H2", "A02", "C01"}) EXPECT_EQ(mainOf(QLatin1String(tag)), "G1") << tag;
    // Two lines of G1's group and one each of H1, H2, A02 and C01.
    EXPECT_EQ(groupOfLines(QStringLiteral("G1")).size(), 6);
    EXPECT_TRUE(groupOfLines(QStringLiteral("H1")).isEmpty());
    expectOneLevel(*fdm);
}

// Split out, merge back, split another: the first split-out tag no longer heads a group, so
// the next one does not join it but stands alone.
TEST_P(CheckoutTagChangeTest, SplitAfterMergingBackStaysOneLevel)
{
    issue(QStringLiteral("A02"), QStringLiteral("G1"));
    ASSERT_TRUE(SplitOutOfGroup(*fdm, QStringLiteral("G1"), QStringLiteral("G2"), QString()));
    ASSERT_EQ(mainOf("G2"), "G2");
    ASSERT_TRUE(merge(*fdm, QStringLiteral("G1"), find("G2")));
    ASSERT_EQ(mainOf("G2"), "G1");
    // G2 is still passed as the first split-out tag although it is back under G1. Joining it would
    // make a chain of A02, G2 and G1.
    const TagChange split = SplitOutOfGroup(*fdm, QStringLiteral("G1"), QStringLiteral("A02"), QStringLiteral("G2"));
    ASSERT_TRUE(split) << split.message.toStdString();
    EXPECT_EQ(split.joinedMainTag, "A02");
    EXPECT_EQ(split.mainTag, "G1");
    EXPECT_EQ(mainOf("A02"), "A02");
    EXPECT_EQ(mainOf("G2"), "G1");
    expectOneLevel(*fdm);
}

class CheckoutCustomerTest : public CheckoutTest {};
DB_TEST_SUITE(CheckoutCustomerTest);

TEST_P(CheckoutCustomerTest, SearchCoversSevenFieldsOfValidCustomersOnly)
{
    // The column name is put into the text because SQL cannot bind a name; the values are bound.
    // Each customer carries its test value in one field of its own.
    const auto add = [&](const char* code, const char* state, const char* field, const char* value, const QString& pass) {
        fdm->Run(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, Cuszt, CusPass, %1) VALUES (?, ?, ?, ?, ?)")
                     .arg(QLatin1String(field)),
                 {QString::fromUtf8(code), QStringLiteral("客户") + QString::fromUtf8(code), QString::fromUtf8(state), pass,
                  QString::fromUtf8(value)});
    };
    add("K1", "有效", "Cusfzr", "张三", QString());
    add("K2", "有效", "Cusdz", "湖滨路", HashPassword(QStringLiteral("8888")));
    add("K3", "有效", "Custel", "5551234", QString());
    add("K4", "有效", "Cushand", "139000", QString());
    add("K5", "有效", "Cusbz", "50%折", QString());
    // Has the same Cusfzr as K1 but is not valid, so a search for 张 must find K1 alone.
    add("K6", "停用", "Cusfzr", "张三", QString());
    struct Case { const char* text; QStringList codes; };
    // An empty text lists the five valid customers. Percent and underscore stand for themselves:
    // the first finds the one remark that contains it, the second finds nothing.
    const Case cases[] = {
        {"", {"K1", "K2", "K3", "K4", "K5"}}, {"张", {"K1"}},     {"湖滨", {"K2"}}, {"1234", {"K3"}},
        {"139", {"K4"}},                       {"%", {"K5"}},      {"k3", {"K3"}},  {"客户K4", {"K4"}},
        {"_", {}},
    };
    for (const Case& c : cases) {
        QStringList codes;
        for (const AgreementCustomer& k : SearchAgreementCustomers(*fdm, QString::fromUtf8(c.text))) codes << k.code;
        EXPECT_EQ(codes, c.codes) << c.text;
    }
    EXPECT_TRUE(SearchAgreementCustomers(*fdm, QStringLiteral("湖滨")).first().needsCode);

    // A customer without a code passes with an empty entry. K2 has one: blanks around the typed
    // code are ignored, and an empty entry is refused.
    EXPECT_TRUE(CheckCustomerCode(*fdm, QStringLiteral("K1"), QString()));
    EXPECT_TRUE(CheckCustomerCode(*fdm, QStringLiteral("K2"), QStringLiteral(" 8888 ")));
    EXPECT_FALSE(CheckCustomerCode(*fdm, QStringLiteral("K2"), QStringLiteral("8889")));
    EXPECT_FALSE(CheckCustomerCode(*fdm, QStringLiteral("K2"), QString()));
}

}  // namespace
