/*
 * Tests the pivot that turns settled bills and their payments into one row per bill and one column
 * per payment method. BuildBillPivot first yields the method names, the column list and the row
 * query; QueryRows then pages through that query, and the window shows the result with footers.
 * Methods are identified by position, as m1, m2 and so on, and their names serve as captions. The
 * tests add bills or payments to the fixture's data before building, because the columns depend on
 * which payments the period contains.
 */
#include "common/queries/QueryFixture.h"
#include "reports/pivot/BillPivot.h"
#include "reports/pivot/TFjzdtj.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

// The settled bills of day D (Z001 cash and member card, Z002 count card, Z003 a method since
// deleted) with one column per payment method.
class BillPivotTest : public QueryTest {
protected:
    // Adds a payment at noon of day D by operator 001. The amount travels as text through Money,
    // which avoids binary rounding.
    void Pay(const char* bill, const QString& method, const char* amount)
    {
        Insert("Fkmx", {{"fkZdh", bill}, {"fkmc", method}, {"fkje", Money::fromString(QString::fromLatin1(amount)).toVariant()},
                        {"Created", At(D, "12:00:00")}, {"Users", "001"}});
    }
    // plusDays moves the one-day period away from D, and timeType selects which of a bill's times
    // the period applies to.
    SettledBillFilter Filter(int plusDays = 0, int timeType = 0) const
    {
        SettledBillFilter f;
        f.period = Day(plusDays);
        f.timeType = timeType;
        return f;
    }
    // Bill number -> amount per method caption, read through the pivot's rows.
    QMap<QString, QMap<QString, QString>> Read(const BillPivot& pivot)
    {
        // FetchAll loads the pages beyond the first as well; without it, bills past
        // QueryRows::PageSize would be missing from the result.
        QueryRows rows(pivot.columns);
        rows.Reset(*fdm, pivot.rows);
        rows.FetchAll();
        QMap<QString, QMap<QString, QString>> read;
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int i = 0; i < pivot.methods.size(); ++i)
                read[rows.Value(r, QStringLiteral("账单号")).toString()][pivot.methods[i]] =
                    Money::fromVariant(rows.Value(r, QStringLiteral("m%1").arg(i + 1))).toString();
        // Column m1 belongs to methods[0], m2 to methods[1] and so on, which is the link between
        // the neutral column names and the captions used as keys here.
        return read;
    }
    QStringList Captions(const BillPivot& pivot)
    {
        QStringList captions;
        for (const GridColumn& c : pivot.columns) captions << c.caption;
        return captions;
    }
};

TEST_P(BillPivotTest, OneRowPerBillWithAColumnPerMethodInPaymentListOrder)
{
    Pay("Z001", QStringLiteral("现金"), "5.00");      // a second cash payment: summed
    Pay("Z002", QStringLiteral("会员卡"), "0.00");    // a zero payment: the cell stays 0
    Pay("Z009", QStringLiteral("银 联"), "9.00");     // outside the period: no column
    const BillPivot pivot = BuildBillPivot(*fdm, Filter(), false);
    EXPECT_EQ(pivot.methods, (QStringList{"现金", "会员卡", "次卡", "旧购物券"}));
    const auto read = Read(pivot);
    ASSERT_EQ(read.keys(), (QStringList{"Z001", "Z002", "Z003"}));
    // The fixture's cash payment of 60.10 plus the 5.00 added above gives 65.10. Methods a bill
    // did not use read as 0.00.
    EXPECT_EQ(read["Z001"], (QMap<QString, QString>{{"现金", "65.10"}, {"会员卡", "40.00"}, {"次卡", "0.00"}, {"旧购物券", "0.00"}}));
    EXPECT_EQ(read["Z002"], (QMap<QString, QString>{{"现金", "0.00"}, {"会员卡", "0.00"}, {"次卡", "50.00"}, {"旧购物券", "0.00"}}));
    EXPECT_EQ(read["Z003"]["旧购物券"], "0.20");
    // The bill number takes index 0 and the four methods 1 to 4, so the fixed columns begin at
    // index 5.
    EXPECT_EQ(Captions(pivot).mid(5, 3), (QStringList{"台号", "客户", "消费额"}));
    EXPECT_EQ(Captions(pivot).last(), "修改日志");
}

TEST_P(BillPivotTest, ShiftTimeAndOperatorFilterTheBillsOwnColumns)
{
    // Payments carry shift times and operators of their own; only the bill's count.
    SettledBillFilter byShift = Filter(1, 1);
    byShift.operatorCode = QStringLiteral("002");
    const BillPivot pivot = BuildBillPivot(*fdm, byShift, false);
    // Columns follow the filtered bills: with Z002 alone left, its count card is the one remaining
    // method, even though Z002 is not the only bill of that shift day.
    EXPECT_EQ(pivot.methods, QStringList{"次卡"});
    EXPECT_EQ(Read(pivot).keys(), QStringList{"Z002"});

    const BillPivot wholeShift = BuildBillPivot(*fdm, Filter(1, 1), false);
    EXPECT_EQ(Read(wholeShift).keys(), (QStringList{"Z001", "Z002", "Z003"}));
}

TEST_P(BillPivotTest, MethodNamesAreCaptionsAndBoundValuesOnly)
{
    Insert("Jzzd", {{"Zdh", "Z004"}, {"jzsj", At(D, "13:00:00")}, {"Users", "001"}});
    // Names with a blank, a quote, a leading digit or SQL text would break or alter the statement
    // if they were used as identifiers or pasted into it.
    const QStringList hostile{QStringLiteral("银 联"), QStringLiteral("O'Brien"), QStringLiteral("1号卡"),
                              QStringLiteral("x);DROP TABLE Jzzd;--")};
    const char* amounts[] = {"1.00", "2.00", "3.00", "4.00"};
    for (int i = 0; i < hostile.size(); ++i) Pay("Z004", hostile[i], amounts[i]);
    const BillPivot pivot = BuildBillPivot(*fdm, Filter(), false);
    for (const QString& name : hostile) EXPECT_TRUE(pivot.methods.contains(name)) << name.toStdString();
    const auto read = Read(pivot);
    for (int i = 0; i < hostile.size(); ++i) EXPECT_EQ(read["Z004"][hostile[i]], QString::fromLatin1(amounts[i]));
    // A bill without such a payment still has a cell for the method, filled with zero.
    EXPECT_EQ(read["Z001"][hostile[0]], "0.00");
    // The table must still exist and hold the fixture's five bills plus Z004.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Jzzd")).toInt(), 6);
    for (const QString& name : hostile) EXPECT_TRUE(Captions(pivot).contains(name));
}

TEST_P(BillPivotTest, AnEmptyPeriodGivesTheBillNumberAndTheAliasesOnly)
{
    // Thirty days after D nothing was settled, so no method columns exist and the bill number is
    // followed directly by the fixed ones.
    const BillPivot pivot = BuildBillPivot(*fdm, Filter(30), true);
    EXPECT_TRUE(pivot.methods.isEmpty());
    EXPECT_EQ(Captions(pivot), (QStringList{"账单号", "台号", "客户", "消费额", "折优惠", "赠送", "抹零", "应收", "备注", "结账时间",
                                            "操作员", "折扣方案", "交班时间", "相关手牌", "修改时间", "修改日志"}));
    EXPECT_TRUE(Read(pivot).isEmpty());
}

TEST_P(BillPivotTest, BillsBeyondTheFirstPageKeepTheirAmountsAndTheFootersCoverEveryBill)
{
    // Bills at one and the same time: the pages follow the bill number.
    const int extra = QueryRows::PageSize + 5;
    for (int i = 0; i < extra; ++i) {
        // A named buffer keeps the characters alive for the pointers handed to Pay below.
        const QByteArray bill = "P" + QByteArray::number(100 + i);
        Insert("Jzzd", {{"Zdh", QString::fromLatin1(bill)}, {"jzsj", At(D, "14:00:00")}, {"xfje", Money::fromString("1.00").toVariant()}});
        Pay(bill.constData(), QStringLiteral("现金"), "1.00");
        Pay(bill.constData(), QStringLiteral("会员卡"), "0.50");
    }
    const BillPivot pivot = BuildBillPivot(*fdm, Filter(), true);
    const auto read = Read(pivot);
    // Neither a repeated nor a skipped bill may occur at the page boundary. With equal settlement
    // times, only a tie-break on the bill number keeps the order stable between fetches.
    ASSERT_EQ(read.size(), 3 + extra);
    for (int i = 0; i < extra; ++i) {
        const QString bill = QStringLiteral("P%1").arg(100 + i);
        EXPECT_EQ(read[bill], (QMap<QString, QString>{{"现金", "1.00"}, {"会员卡", "0.50"}, {"次卡", "0.00"}, {"旧购物券", "0.00"}}))
            << bill.toStdString();
    }
    EXPECT_EQ(pivot.totals.count, 3 + extra);
    // Totals cover the whole period and not just loaded rows. Every added bill contributes 1.00 to
    // cash and 0.50 to the member card, on top of the fixture's 60.10 and 40.00.
    EXPECT_EQ(pivot.totals.MoneySum(QStringLiteral("m1")), Money::fromString("60.10") + Money::fromCents(100 * extra));
    EXPECT_EQ(pivot.totals.MoneySum(QStringLiteral("m2")), Money::fromString("40.00") + Money::fromCents(50 * extra));
    EXPECT_EQ(pivot.totals.MoneySum(QStringLiteral("消费额")), Money::fromString("150.30") + Money::fromCents(100 * extra));
}

TEST_P(BillPivotTest, WindowShowsTotalsWidthsAndTheChosenBill)
{
    backoffice::TFjzdtj window(*fdm);
    // Both dates are set to D, which gives the window the same single-day period as Filter().
    window.RzDateTimePicker1->setDate(D);
    window.RzDateTimePicker3->setDate(D);
    window.RzCheckBox1->setChecked(true);
    window.Find();
    QueryGrid* bills = window.DBGridEh1;
    ASSERT_EQ(bills->LoadedRows(), 3);
    EXPECT_EQ(window.Methods(), (QStringList{"现金", "会员卡", "次卡", "旧购物券"}));
    EXPECT_EQ(bills->FooterText(QStringLiteral("m1")), "60.10");
    EXPECT_EQ(bills->FooterText(QStringLiteral("消费额")), "150.30");
    const QList<GridColumn>& columns = bills->Columns();
    // The first two widths are addressed from the left and the last two from the right, because
    // the number of method columns between them varies. The final column keeps the header's
    // default width.
    EXPECT_EQ(bills->View->columnWidth(0), 65);
    EXPECT_EQ(bills->View->columnWidth(1), 55);
    EXPECT_EQ(bills->View->columnWidth(int(columns.size()) - 2), 110);  // 修改时间
    EXPECT_EQ(bills->View->columnWidth(int(columns.size()) - 1), bills->View->horizontalHeader()->defaultSectionSize());

    // Choosing the first bill fills the two detail grids.
    window.ShowBill(0);
    EXPECT_EQ(window.DBGridEh3->LoadedRows(), 2);  // Z001: cash and member card
    EXPECT_EQ(window.DBGridEh2->LoadedRows(), 2);

    // From here on the grid must react to the controls themselves, since Find is not called again:
    // one bill is left for operator 002, and none once the text matches nothing.
    window.RzComboBox5->setCurrentIndex(window.RzComboBox5->findText(QStringLiteral("002")));
    EXPECT_EQ(bills->LoadedRows(), 1);
    window.RzEdit1->setText(QStringLiteral("nothing"));
    EXPECT_EQ(bills->LoadedRows(), 0);
}

TEST_P(BillPivotTest, AnotherConnectionsCheckoutKeepsItsScratchRows)
{
    // A second connection plays the checkout desk. Its scratch table is temporary, so it belongs
    // to that connection even though the name is derived from the same operator code.
    std::unique_ptr<TFdm> desk = openSecond();
    const QString scratch = TFdm::ScratchTableName(QStringLiteral("001"));
    desk->CreateScratchTable(scratch, QStringLiteral("Fth TEXT"));
    desk->Run(QStringLiteral("INSERT INTO %1 (Fth) VALUES ('12')").arg(desk->Dialect().temporaryTable(scratch)));
    {
        // The inner scope closes and destroys the window before the tables are examined.
        backoffice::TFjzdtj window(*fdm);
        window.RzDateTimePicker1->setDate(D);
        window.RzDateTimePicker3->setDate(D);
        window.Find();
        EXPECT_EQ(window.DBGridEh1->LoadedRows(), 3);
        window.done(0);
    }
    EXPECT_EQ(desk->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(desk->Dialect().temporaryTable(scratch))).toInt(), 1);
    // The window leaves no table of its own.
    EXPECT_THROW(fdm->Run(QStringLiteral("SELECT 1 FROM %1").arg(fdm->Dialect().temporaryTable(scratch))), DbError);
}

DB_TEST_SUITE(BillPivotTest);
