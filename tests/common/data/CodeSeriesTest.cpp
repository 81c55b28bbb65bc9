/*
 * Checks how the next code of a series is worked out from the codes already stored, and how a
 * combo gets its names while the codes come back in a separate list. The tests add rows between
 * calls and expect each call to see them. The pattern, such as "00", sets the least width and is
 * itself the first code of an empty series.
 */
#include "data/CodeSeries.h"
#include "dialogs/CodeCombo.h"
#include "support/DbFixture.h"
#include <QComboBox>

namespace {

class CodeSeriesTest : public DbTest {
protected:
    void AddCategory(const QString& terminal)
    {
        // Static, so that kinid stays different for each row added, also across the tests of one
        // run.
        static int n = 0;
        fdm->Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent, sign, leve, DCJlb) VALUES (?, ?, ?, 0, 1, ?)"),
                 {QStringLiteral("T%1").arg(++n), QStringLiteral("类别"), QStringLiteral("XYL"), terminal});
    }
    void AddItem(const QString& code)
    {
        fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, Xmmc) VALUES (?, ?)"), {code, QStringLiteral("项目") + code});
    }
};
DB_TEST_SUITE(CodeSeriesTest);

TEST_P(CodeSeriesTest, SerialCodeFollowsTheNumericMaximum)
{
    // Emptied first, since any numeric code already in DCJlb would move the maximum.
    fdm->Run(QStringLiteral("DELETE FROM xmlb"));
    const auto next = [&] { return NextSerialCode(*fdm, QStringLiteral("DCJlb"), QStringLiteral("xmlb"), QStringLiteral("00")); };
    EXPECT_EQ(next(), QStringLiteral("00"));
    AddCategory(QStringLiteral("09"));
    EXPECT_EQ(next(), QStringLiteral("10"));
    AddCategory(QStringLiteral("99"));
    // The pattern's width is a minimum: 09 gives 10, and 99 grows to 100 instead of wrapping.
    EXPECT_EQ(next(), QStringLiteral("100"));
    AddCategory(QStringLiteral("100"));
    EXPECT_EQ(next(), QStringLiteral("101"));  // a text maximum would repeat "100"
    // Neither letters nor a null code count as numbers, so the maximum stays 100 and the next code
    // 101.
    AddCategory(QStringLiteral("AB"));
    AddCategory(QString());
    EXPECT_EQ(next(), QStringLiteral("101"));
    // Column and table names cannot be bound as parameters, so a column argument that is more than
    // a name must end in DbError.
    EXPECT_THROW(NextSerialCode(*fdm, QStringLiteral("DCJlb; DROP TABLE xmlb"), QStringLiteral("xmlb"),
                                QStringLiteral("00")),
                 DbError);
}

TEST_P(CodeSeriesTest, ProposalsCountTheirOwnSeriesAndNeverRepeatACode)
{
    const auto area = [&] { return ProposeCode(*fdm, QStringLiteral("Xmbm"), QStringLiteral("Xfxm"), QStringLiteral("00")); };
    EXPECT_EQ(area(), QStringLiteral("00"));
    AddItem(QStringLiteral("07"));
    EXPECT_EQ(area(), QStringLiteral("08"));
    AddItem(QStringLiteral("A1"));  // typed by hand
    EXPECT_EQ(area(), QStringLiteral("08"));
    AddItem(QStringLiteral("99"));
    AddItem(QStringLiteral("100"));
    EXPECT_EQ(area(), QStringLiteral("101"));

    fdm->Run(QStringLiteral("DELETE FROM Xfxm"));
    // Two series of different width share the column. The six-digit one goes from 000012 to 000013
    // although 00013 is the larger number, and the five-digit one goes from 00013 to 00014.
    AddItem(QStringLiteral("000012"));
    AddItem(QStringLiteral("00013"));
    EXPECT_EQ(ProposeCode(*fdm, QStringLiteral("Xmbm"), QStringLiteral("Xfxm"), QStringLiteral("000000")),
              QStringLiteral("000013"));
    EXPECT_EQ(ProposeCode(*fdm, QStringLiteral("Xmbm"), QStringLiteral("Xfxm"), QStringLiteral("00000")),
              QStringLiteral("00014"));

    // A dated series: prefix plus its counter.
    fdm->Run(QStringLiteral("DELETE FROM Xfxm"));
    // Only codes with the prefix 250101 count: 0009 gives 0010, while the 0042 under the other
    // prefix would have led to 0043.
    AddItem(QStringLiteral("2501010009"));
    AddItem(QStringLiteral("2412310042"));
    EXPECT_EQ(ProposeCode(*fdm, QStringLiteral("Xmbm"), QStringLiteral("Xfxm"), QStringLiteral("0000"),
                          QStringLiteral("250101")),
              QStringLiteral("2501010010"));
}

TEST_P(CodeSeriesTest, ComboGetsTheNamesAndTheCodesLieBeside)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("旧"));
    const QString sql = QStringLiteral("SELECT Xmbm, Xmmc FROM Xfxm ORDER BY Xmbm");
    QStringList codes = FillComboWithCodes(*fdm, &combo, sql, QStringLiteral("Xmbm"), QStringLiteral("Xmmc"));
    // The old entry goes even though the query returns no rows.
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(codes, QStringList{QString()});

    AddItem(QStringLiteral("01"));
    AddItem(QStringLiteral("02"));
    codes = FillComboWithCodes(*fdm, &combo, sql, QStringLiteral("Xmbm"), QStringLiteral("Xmmc"));
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("项目02"));
    // The list ends with an extra empty string, one entry more than the combo: two items give
    // three codes, and none give one.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("01"), QStringLiteral("02"), QString()}));

    // Without a code column the names still load, and each code is empty, so the positions keep
    // matching the combo.
    codes = FillComboWithCodes(*fdm, &combo, sql, QString(), QStringLiteral("Xmmc"));
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(codes, (QStringList{QString(), QString(), QString()}));
}

}  // namespace
