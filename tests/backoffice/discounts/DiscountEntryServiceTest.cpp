/*
 * Tests how discount entries are written to zkmx and read back, where an entry gives one item a
 * ratio or a fixed price under one head. A target is a single item or a category, and a category
 * is expanded to the items of its subtree before their rows are replaced. Setup provides the
 * catalogue, a member level as head 0000 and a scheme as head 0001. The tests save, delete and
 * query through the service and compare Entries(), whose rows read head, item, kind, ratio and
 * price.
 */
#include "DiscountsFixture.h"
#include "discounts/DiscountEntryService.h"

namespace {

class DiscountEntryServiceTest : public DiscountsTest {
protected:
    void SetUp() override
    {
        DiscountsTest::SetUp();
        // A skip or fatal failure in the base only returns from the base method, so it has to be
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        PutCatalogue();
        DiscountSchemeService heads(*fdm, who);
        ASSERT_TRUE(heads.AddLevel(Level(QStringLiteral("0000"), QStringLiteral("金卡"))));
        ASSERT_TRUE(heads.AddScheme(Scheme(QStringLiteral("0001"), QStringLiteral("周末八折"))));
    }
    // The flag is what tells an item code from a category code; the service gets both in the same
    // parameter.
    static EntryTarget Item(const QString& code) { return {code, false}; }
    static EntryTarget Category(const QString& code) { return {code, true}; }
};
DB_TEST_SUITE(DiscountEntryServiceTest);

TEST_P(DiscountEntryServiceTest, RatioMustBeANumberFromZeroToOne)
{
    DiscountEntryService service(*fdm, who);
    struct Case {
        QString text;
        QString refusal;  // empty: saved
    };
    const QString notNumber = QStringLiteral("折扣比率不是一个合法的数字！");
    const QString outOfRange = QStringLiteral("折扣比率取值范围不大于1和不应该小于0！");
    // Both ends belong to the range, so 0 and 1 are saved and 1.01 is refused. An empty text and a
    // lone point fail earlier, as no number at all, and get the other message.
    const Case cases[] = {{QStringLiteral("0"), {}},       {QStringLiteral("0.85"), {}}, {QStringLiteral("1"), {}},
                          {QStringLiteral("1.01"), outOfRange}, {QStringLiteral(""), notNumber},
                          {QStringLiteral("."), notNumber}};
    for (const Case& c : cases) {
        const SettingsResult r = service.SaveRatio(QStringLiteral("0000"), Item(QStringLiteral("000004")), c.text);
        EXPECT_EQ(bool(r), c.refusal.isEmpty()) << c.text.toStdString();
        EXPECT_EQ(r.message, c.refusal) << c.text.toStdString();
    }
    // The last accepted ratio stands, one entry for the item.
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("0000|000004|折|1.00|")});
    EXPECT_EQ(service.SavePrice(QStringLiteral("0000"), Item(QStringLiteral("000004")), QStringLiteral("abc")).message,
              QStringLiteral("会员价不是一个合法的数字！"));
    // All digits, but too large for a price, and refused with the same words as letters are.
    EXPECT_EQ(service.SavePrice(QStringLiteral("0000"), Item(QStringLiteral("000004")), QStringLiteral("100000000")).message,
              QStringLiteral("会员价不是一个合法的数字！"));
}

TEST_P(DiscountEntryServiceTest, ARatioReplacesThePriceOfTheSameHeadOnly)
{
    DiscountEntryService service(*fdm, who);
    // Zero is a real price: it is stored as 0.00 and is not taken for a missing one.
    ASSERT_TRUE(service.SavePrice(QStringLiteral("0000"), Item(QStringLiteral("000004")), QStringLiteral("0")));
    ASSERT_TRUE(service.SavePrice(QStringLiteral("0001"), Item(QStringLiteral("000004")), QStringLiteral("30")));
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("0000|000004|价||0.00"), QStringLiteral("0001|000004|价||30.00")}));
    // The row of head 0000 changes from 价 to 折 and loses its price, while head 0001 keeps 30.00
    // for the same item.
    ASSERT_TRUE(service.SaveRatio(QStringLiteral("0000"), Item(QStringLiteral("000004")), QStringLiteral("0.85")));
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("0000|000004|折|0.85|"), QStringLiteral("0001|000004|价||30.00")}));
}

TEST_P(DiscountEntryServiceTest, ACategoryReachesItsWholeSubtreeByParentLinks)
{
    DiscountEntryService service(*fdm, who);
    // 000003 sits under 21CPL, a code that does not contain 1SPFL. Comparing code texts would miss
    // it; following the parent links finds it.
    EXPECT_EQ(service.ItemsOf(Category(QStringLiteral("1SPFL"))),
              (QStringList{QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003")}));
    // Saved first so that the category ratio has something to replace: 000003 must end with 0.80
    // and no price.
    ASSERT_TRUE(service.SavePrice(QStringLiteral("0000"), Item(QStringLiteral("000003")), QStringLiteral("12")));
    ASSERT_TRUE(service.SaveRatio(QStringLiteral("0000"), Category(QStringLiteral("1SPFL")), QStringLiteral("0.8")));
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("0000|000001|折|0.80|"), QStringLiteral("0000|000002|折|0.80|"),
                                      QStringLiteral("0000|000003|折|0.80|")}));
    // A category without items deletes and inserts nothing and still succeeds.
    EXPECT_TRUE(service.SaveRatio(QStringLiteral("0000"), Category(QStringLiteral("3SPFL")), QStringLiteral("0.5")));
    EXPECT_EQ(Entries().size(), 3);
}

TEST_P(DiscountEntryServiceTest, AFaultAfterTheDeleteChangesNothing)
{
    DiscountEntryService service(*fdm, who);
    ASSERT_TRUE(service.SavePrice(QStringLiteral("0000"), Item(QStringLiteral("000001")), QStringLiteral("9")));
    const QStringList before = Entries();
    // The refusal hits the insert for 000002, after the old rows of the category were deleted. The
    // price 9 of 000001 is still there afterwards only if the delete and the inserts are undone
    // together.
    RefuseOn(QStringLiteral("INSERT"), QStringLiteral("zkmx"), QStringLiteral("NEW.xmcode = '000002'"));
    const SettingsResult r = service.SaveRatio(QStringLiteral("0000"), Category(QStringLiteral("11SPFL")), QStringLiteral("0.9"));
    EXPECT_EQ(r.message, QStringLiteral("保存失败！"));
    EXPECT_EQ(Entries(), before);
}

TEST_P(DiscountEntryServiceTest, DeletesTakeOneEntryOrEveryEntryOfANode)
{
    DiscountEntryService service(*fdm, who);
    // The root category gives head 0000 four entries. The next two saves replace some of them and
    // add none, and head 0001 gets one, which makes five. Deleting 000004 from head 0000 leaves
    // the four expected below.
    ASSERT_TRUE(service.SaveRatio(QStringLiteral("0000"), Category(QStringLiteral("XMFL")), QStringLiteral("0.9")));
    ASSERT_TRUE(service.SaveRatio(QStringLiteral("0000"), Category(QStringLiteral("1SPFL")), QStringLiteral("0.9")));
    ASSERT_TRUE(service.SaveRatio(QStringLiteral("0000"), Item(QStringLiteral("000004")), QStringLiteral("0.7")));
    ASSERT_TRUE(service.SaveRatio(QStringLiteral("0001"), Item(QStringLiteral("000003")), QStringLiteral("0.6")));
    // An item node: that item's entry of the head, nothing else.
    ASSERT_TRUE(service.DeleteForTarget(QStringLiteral("0000"), Item(QStringLiteral("000004"))));
    EXPECT_EQ(Entries().size(), 4);
    // A category node: its subtree, the renamed branch included; other heads stay.
    ASSERT_TRUE(service.DeleteForTarget(QStringLiteral("0000"), Category(QStringLiteral("1SPFL"))));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("0001|000003|折|0.60|")});
    // Only one row is left, so the query needs no condition to find the entry's own key.
    const QString entry = fdm->Scalar(QStringLiteral("SELECT zkmxcode FROM zkmx")).toString();
    ASSERT_TRUE(service.DeleteEntry(entry));
    EXPECT_TRUE(Entries().isEmpty());
}

TEST_P(DiscountEntryServiceTest, TheIndexHoldsOneEntryPerItemAndHead)
{
    DiscountEntryService service(*fdm, who);
    ASSERT_TRUE(service.SaveRatio(QStringLiteral("0000"), Item(QStringLiteral("000001")), QStringLiteral("0.9")));
    // A second station inserting the same item's entry past its delete is refused.
    std::unique_ptr<TFdm> second = openSecond();
    // This insert goes around the service, so the table itself must refuse it, and the refusal
    // arrives as DbError.
    EXPECT_THROW(second->Run(QStringLiteral("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl) VALUES ('0000', '000001', '折', 0.5)")),
                 DbError);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("0000|000001|折|0.90|")});
}

TEST_P(DiscountEntryServiceTest, TheGridShowsTheKindsEntriesNarrowedToANode)
{
    DiscountEntryService service(*fdm, who);
    ASSERT_TRUE(service.SaveRatio(QStringLiteral("0000"), Category(QStringLiteral("XMFL")), QStringLiteral("0.9")));
    ASSERT_TRUE(service.SaveRatio(QStringLiteral("0001"), Item(QStringLiteral("000004")), QStringLiteral("0.5")));
    // Wraps the grid's query as a subquery to read just the item codes. The ORDER BY tail is cut
    // off first, because not every database accepts one inside a subquery. The parameters are
    // passed on unchanged, so that tail must hold no placeholder.
    auto items = [&](const QString& kind, const QString& head, const EntryTarget& target) {
        const auto g = service.EntriesQuery(kind, head, target);
        return Rows(QStringLiteral("SELECT Xmbm FROM (%1) e").arg(g.Sql.section(QStringLiteral(" ORDER BY"), 0, 0)), g.Params);
    };
    // An empty head and a default target narrow nothing: the four entries of head 0000 come back,
    // and the one of head 0001 belongs to the other kind.
    EXPECT_EQ(items(VipKind, QString(), {}).size(), 4);
    EXPECT_EQ(items(VipKind, QStringLiteral("0000"), Category(QStringLiteral("21CPL"))), QStringList{QStringLiteral("000003")});
    EXPECT_EQ(items(SchemeKind, QString(), {}), QStringList{QStringLiteral("000004")});
    // The head has an entry, but 000004 is not in this category, so the node filter alone empties
    // the result.
    EXPECT_TRUE(items(SchemeKind, QStringLiteral("0001"), Category(QStringLiteral("3SPFL"))).isEmpty());
}

TEST_P(DiscountEntryServiceTest, WithoutTheRightNothingIsWritten)
{
    // A default login state carries no rights. The heads were created with the other login in
    // SetUp, so the refusals come from the missing right and not from missing data.
    LoginState nobody;
    DiscountEntryService service(*fdm, nobody);
    EXPECT_EQ(service.SaveRatio(QStringLiteral("0000"), Item(QStringLiteral("000001")), QStringLiteral("0.9")).message, NoRightText);
    EXPECT_EQ(service.DeleteForTarget(QStringLiteral("0000"), Item(QStringLiteral("000001"))).message, NoRightText);
    EXPECT_TRUE(Entries().isEmpty());
}

}  // namespace
