/*
 * Tests how billing schemes are stored in Time_Fee and when the service refuses to touch them.
 * Schemes go in through Add, Change and Delete, and the tests then read the table directly, so a
 * wrong column shows even if Load would hide it. The kind of a scheme decides which columns belong
 * to it, while its trimmed name identifies the row. The later tests cover refusals, where both the
 * message and the untouched rows count.
 */
#include "RoomsFixture.h"
#include "rooms/BillingSchemeService.h"

namespace {

class BillingSchemeServiceTest : public RoomsTest {};
DB_TEST_SUITE(BillingSchemeServiceTest);

TEST_P(BillingSchemeServiceTest, EachKindWritesExactlyItsColumnsAndItsKind)
{
    BillingSchemeService service(*fdm, who);
    // The kinds are numbered 0 to 5, and the same number is expected in FeeBZ below.
    for (int k = 0; k < 6; ++k) {
        const FeeKind kind = static_cast<FeeKind>(k);
        const QString name = QStringLiteral("方案%1").arg(k);
        ASSERT_TRUE(service.Add(Scheme(name, kind))) << k;
        // The two bit columns carry the table's default 0 in rows of other kinds.
        QStringList expected{QStringLiteral("time_code"), QStringLiteral("feebz"), QStringLiteral("jbmd"),
                             QStringLiteral("qrzfee")};
        // Names are compared in lower case and sorted, so neither spelling nor column order
        // matters. The contains() check keeps a column already in the base list from being
        // expected twice.
        for (const QString& column : SchemeColumns(kind))
            if (!expected.contains(column.toLower())) expected << column.toLower();
        expected.sort();
        EXPECT_EQ(FilledColumns(name), expected) << k;
        EXPECT_EQ(Count(QStringLiteral("SELECT FeeBZ FROM Time_Fee WHERE Time_code = ?"), {name}), k);
    }
    EXPECT_TRUE(SchemeColumns(FeeKind::fkOvertimeCycle).contains(QStringLiteral("CSbm")));
    EXPECT_FALSE(SchemeColumns(FeeKind::fkDayRentCycle).contains(QStringLiteral("jbtime")));
    // The day-rent times are times of day on the zero date.
    const std::optional<BillingScheme> dayRent = service.Load(QStringLiteral("方案1"));
    ASSERT_TRUE(dayRent);
    EXPECT_EQ(TimeOfDayOf(dayRent->Values.value(QStringLiteral("Qrzsj"))), QTime(23, 59, 0));
    EXPECT_EQ(dateTimeFromSql(dayRent->Values.value(QStringLiteral("Qrzsj"))).date(), QDate(1899, 12, 30));
}

TEST_P(BillingSchemeServiceTest, KindZeroAndBelowReadAsBasicWithBuyout)
{
    EXPECT_EQ(FeeKindOf(-1), FeeKind::fkBasicBuyout);
    EXPECT_EQ(FeeKindOf(0), FeeKind::fkBasicBuyout);
    EXPECT_EQ(FeeKindOf(5), FeeKind::fkOvertimeCycle);
    // Written by SQL, so that the row really holds -1; the load must then give the same kind as 0
    // does.
    fdm->Run(QStringLiteral("INSERT INTO Time_Fee (Time_code, FeeBZ, Jbbm) VALUES ('旧方案', -1, '000001')"));
    const std::optional<BillingScheme> loaded = BillingSchemeService(*fdm, who).Load(QStringLiteral("旧方案"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Kind, FeeKind::fkBasicBuyout);
}

TEST_P(BillingSchemeServiceTest, ChangeRewritesOnlyItsKindsColumnsNeverNameOrKind)
{
    BillingSchemeService service(*fdm, who);
    ASSERT_TRUE(service.Add(Scheme(QStringLiteral("钟点"), FeeKind::fkBasicThenDayRent)));
    // The X acts as a marker: if Change wrote columns of other kinds as well, it would be lost.
    fdm->Run(QStringLiteral("UPDATE Time_Fee SET Mdbm = 'X' WHERE Time_code = '钟点'"));  // not a kind-2 column
    // The blanks around the name must be trimmed before the lookup, otherwise Change would find no
    // row.
    BillingScheme changed = Scheme(QStringLiteral(" 钟点 "), FeeKind::fkBasicThenDayRent);
    changed.Values[QStringLiteral("jbtime")] = 7;
    ASSERT_TRUE(service.Change(changed));
    // Read as jbtime changed to 7, Mdbm still X and the kind still 2.
    EXPECT_EQ(Rows(QStringLiteral("SELECT jbtime, Mdbm, FeeBZ FROM Time_Fee")), QStringList{"7|X|2"});

    BillingScheme missing = Scheme(QStringLiteral("无此方案"), FeeKind::fkBasicThenDayRent);
    // Change does not fall back to adding a scheme whose name is unknown.
    EXPECT_FALSE(service.Change(missing));
}

TEST_P(BillingSchemeServiceTest, RefusesEmptyNameDuplicateAndMissingItemAndKeepsQuotes)
{
    BillingSchemeService service(*fdm, who);
    struct Case {
        const char* what;
        BillingScheme scheme;
        const char* message;
    };
    // Starts from a complete scheme and empties just the overtime item's code, so the missing item
    // is the one reason left to refuse it.
    BillingScheme noItem = Scheme(QStringLiteral("无项目"), FeeKind::fkOvertimeCycle);
    noItem.Values[QStringLiteral("CSbm")] = QString();
    // The apostrophe would break a statement that pasted the name into its text. This row is also
    // the one that the duplicate case below runs into.
    ASSERT_TRUE(service.Add(Scheme(QStringLiteral("O'Brien"), FeeKind::fkBasicBuyout)));
    // A name is taken whatever the kind: " O'Brien " as a day-rent scheme collides with the stored
    // buyout scheme once trimmed.
    const Case cases[] = {
        {"empty", Scheme(QStringLiteral("  "), FeeKind::fkBasicBuyout), "计费方案不能为空！"},
        {"duplicate", Scheme(QStringLiteral(" O'Brien "), FeeKind::fkDayRentCycle), "该计费方案已存在！"},
        {"no overtime item", noItem, "请选择计费项目！"},
    };
    for (const Case& c : cases) {
        const SettingsResult r = service.Add(c.scheme);
        EXPECT_FALSE(r) << c.what;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.what;
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Time_code, FeeBZ FROM Time_Fee")), QStringList{"O'Brien|0"});
}

TEST_P(BillingSchemeServiceTest, SchemeNamedByATypeOrCarriedByAnOpenRoomIsKept)
{
    BillingSchemeService service(*fdm, who);
    ASSERT_TRUE(service.Add(Scheme(QStringLiteral("包房"), FeeKind::fkBasicBuyout)));
    ASSERT_TRUE(service.Add(Scheme(QStringLiteral("开着"), FeeKind::fkBasicBuyout)));
    ASSERT_TRUE(service.Add(Scheme(QStringLiteral("闲置"), FeeKind::fkBasicBuyout)));
    // Sets up two different ties: type 001 names the scheme 包房, while room 101 carries 开着 itself
    // and has an open stay, its type 002 being put without that scheme.
    PutType(QStringLiteral("001"), QStringLiteral("包房"));
    PutType(QStringLiteral("002"));
    PutRoom(QStringLiteral("101"), 1, QStringLiteral("002"), QStringLiteral("开着"));
    OpenStay(QStringLiteral("101"));

    // Refused although nothing in the scheme differs, so the guard looks at use and not at what
    // would change.
    SettingsResult r = service.Change(Scheme(QStringLiteral("包房"), FeeKind::fkBasicBuyout));
    EXPECT_EQ(r.message, QStringLiteral("该方案有客房在使用，不能进行修改！"));
    r = service.Delete(QStringLiteral("包房"));
    EXPECT_EQ(r.message, QStringLiteral("该方案有客房在使用，不能进行删除！"));
    r = service.Delete(QStringLiteral("开着"));
    EXPECT_FALSE(r);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Time_Fee")), 3);

    // The two guards differ: the scheme carried by the open room could not be deleted above, yet
    // it may be changed, because no type names it.
    EXPECT_TRUE(service.Change(Scheme(QStringLiteral("开着"), FeeKind::fkBasicBuyout)));
    EXPECT_TRUE(service.Delete(QStringLiteral("闲置")));
    // The deletion must leave exactly one log row with the scheme's name.
    EXPECT_EQ(LogRows(QStringLiteral("删除客房计费方式闲置"), QStringLiteral("SCXG")), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Time_code FROM Time_Fee ORDER BY Time_code")),
              (QStringList{QStringLiteral("包房"), QStringLiteral("开着")}));
}

}  // namespace
