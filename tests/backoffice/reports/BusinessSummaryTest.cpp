/*
 * Feeds BusinessSummaryData a small, fully calculated day and compares every figure it returns.
 * SetUp inserts bills, payments, tags, cards, top-ups, ledger rows and deposits through short
 * helpers, first inside the day and then just after it. Summary runs the calculation for a period
 * and time type and yields named variables plus three datasets: categories, payments and levels.
 * The last test passes the same data through the window and renders the slip template. Any change
 * to the inserted rows means recalculating the expected tables.
 */
#include "common/queries/QueryFixture.h"
#include "reports/summary/BusinessSummary.h"
#include "reports/summary/TFlbzhtj.h"
#include "support/ProgramFolder.h"
#include "support/SlipLayout.h"
#include <QComboBox>
#include <QDateEdit>

// One business day D, every figure worked out by hand: six settled bills, three settled tags,
// member cards and top-ups, an agreement payment; each kind of row once more one second after D.
class BusinessSummaryTest : public QueryTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();  // without the query windows' rows
        // A skip or fatal failure in the base SetUp does not end this function by itself, and the
        // inserts below need a working connection.
        if (IsSkipped() || HasFatalFailure()) return;
        D = QDate(2026, 3, 10);
        in = At(D, "12:00:00");
        out = At(D, "00:00:00", 1);
        method("05", "代金券", "yhq", 5);
        method("06", "银行卡", "yhk", 6);
        method("07", "免单", "yhfs", 7);
        Insert("Xfxm", {{"Xmbm", "X1"}, {"xmmc", "搓澡"}, {"xmjc", 1}});
        Insert("Xfxm", {{"Xmbm", "X2"}, {"xmmc", "按摩"}, {"xmjc", 1}});
        Insert("Xfxm", {{"Xmbm", "X3"}, {"xmmc", "茶"}, {"xmjc", 0}});
        Insert("zkfs", {{"zkfsbm", "V1"}, {"zkfsmc", "金卡会员"}});

        // B1 cash: a 0.8 line, a gift, 3 sold and 1 refunded, a commission.
        line("B1", "02", "X3", "0.8", "10.00", "8.00");
        line("B1", "02", "X3", "1", "5.00", "0.00");
        line("B1", "01", "X1", "3", "20.00", "20.00");
        line("B1", "01", "X1", "-1", "20.00", "20.00");
        Insert("Ygtcmx", {{"tczdh", "B1"}, {"tcgh", "J01"}, {"tcje", Money::fromYuan(5).toVariant()}, {"tcjzsj", in}});
        // The charged lines come to 0.8 x 8.00 + 0.00 + 3 x 20.00 - 20.00 = 46.40. At list prices
        // the same lines are worth 53.00, and the 6.60 between them counts as discount.
        pay("B1", "现金", "46.40");
        // B2 member card.
        line("B2", "02", "X3", "2", "15.00", "12.00");
        pay("B2", "会员卡", "24.00", "H0001");
        // B3 count card in two payments on two count-billed lines, the third line by voucher.
        line("B3", "01", "X1", "1", "20.00", "20.00");
        line("B3", "01", "X2", "1", "30.00", "30.00");
        line("B3", "02", "X3", "1", "10.00", "10.00");
        pay("B3", "次卡", "30.00");
        pay("B3", "次卡", "20.00");
        pay("B3", "代金券", "10.00");
        // B4 on account, with a line of 1.5 x 0.33.
        line("B4", "02", "X3", "1", "18.00", "18.00");
        // 1.5 x 0.33 is 0.495, so the bill is worth 18.495 and is paid with 18.50. This half cent
        // shows whether the totals are rounded once at the end or line by line.
        line("B4", "02", "X3", "1.5", "0.33", "0.33");
        pay("B4", "挂账", "18.50");
        // B5 bank card and free of charge; a count-billed item, but no count card.
        line("B5", "01", "X2", "1", "30.00", "30.00");
        pay("B5", "银行卡", "25.00");
        pay("B5", "免单", "5.00");
        // B6 a deposit of 100 on 60, 40 back in cash.
        line("B6", "02", "X3", "1", "60.00", "60.00");
        pay("B6", "现金", "100.00");
        pay("B6", "现金", "-40.00");
        // Three tags for six bills: the number of guests comes from the tags, so bills without one
        // do not add to it.
        for (const char* bill : {"B1", "B2", "B3"}) tag(bill, in);

        // Cards: H0001 issued in D (level V1), H0002 the day before (a level since deleted).
        member("H0001", "金卡", "V1", "250.00", "200.00", in);
        // Created one second before D, so the card is not among those issued that day, but its
        // top-ups inside D still count.
        member("H0002", "银卡", "V9", "70.00", "0.00", At(D, "23:59:59", -1));
        topUp("C1", "H0001", "200.00", "250.00", "发卡充值", 0, in);
        topUp("C2", "H0002", "100.00", "100.00", "*", 2, in);
        // A negative top-up reduces the sums for both received and credited money: 100.00 - 30.00
        // leaves 70.00.
        topUp("C3", "H0002", "-30.00", "-30.00", "*", 0, in);
        // Stored as a negative amount, while the summary shows the collected 58.00 as positive.
        ledger("-58.00", in);
        // Room deposits: 150.00 taken and still open, 20.00 handed back and settled with its bill.
        deposit("BFYfk", "D1", "150.00", in);
        deposit("Jz_BFyfk", "D2", "-20.00", in);

        // One second after D.
        line("B9", "01", "X1", "1", "99.00", "99.00", out);
        // The amounts after the day are large, 99.00 or 999.00 for most of these rows, so one that
        // slips in distorts a total visibly.
        pay("B9", "会员卡", "99.00", "H0001", out);
        pay("B9", "次卡", "99.00", "", out);
        tag("B9", out);
        member("H0009", "金卡", "V1", "10.00", "10.00", out);
        topUp("C9", "H0001", "999.00", "999.00", "*", 9, out);
        topUp("C8", "H0009", "10.00", "10.00", "发卡充值", 0, out);
        ledger("-77.00", out);
        deposit("BFYfk", "D9", "999.00", out);
    }

    // Works for both deposit tables, open and settled, because they share these columns. All three
    // times get the same value, so the time type makes no difference to the result.
    void deposit(const char* table, const char* id, const char* amount, const QDateTime& at)
    {
        Insert(table, {{"Yfk_id", id}, {"Yfk_Fkfs", QStringLiteral("现金")},
                       {"Yfk_je", Money::fromString(QString::fromLatin1(amount)).toVariant()}, {"Yfk_Cj", at},
                       {"Yfk_jB", at}, {"Yfk_rj", at}});
    }

    void method(const char* code, const char* name, const char* flag, int order)
    {
        // A column name cannot be bound as a parameter, so the flag column is placed into the
        // statement text and set to 1, while the values are bound.
        fdm->Run(QStringLiteral("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, %1) VALUES (?, ?, ?, 1)").arg(QString::fromLatin1(flag)),
                 {code, QString::fromUtf8(name), order});
    }
    void line(const char* bill, const char* category, const char* item, const char* quantity, const char* list,
              const char* charged, const QDateTime& at = {})
    {
        // An omitted time is an invalid QDateTime and stands for noon of D.
        const QDateTime t = at.isValid() ? at : in;
        // The running counter gives every line its own key. list is the price before discount and
        // charged the price after it, so a gift has a charged price of zero.
        Insert("lbxf", {{"Pkid", QStringLiteral("L%1").arg(++lines)}, {"JZdh", bill}, {"lbbm", category},
                        {"lbmc", category == QByteArray("01") ? QStringLiteral("洗浴") : QStringLiteral("饮品")},
                        {"xmbm", item}, {"xssl", Quantity::fromString(QString::fromLatin1(quantity)).toVariant()},
                        {"xsdj", Money::fromString(QString::fromLatin1(list)).toVariant()},
                        {"dqdj", Money::fromString(QString::fromLatin1(charged)).toVariant()},
                        {"xfsj", t}, {"jzsj", t}, {"jbsj", t}, {"rjxf", t}});
    }
    void pay(const char* bill, const char* method, const char* amount, const char* member = "", const QDateTime& at = {})
    {
        const QDateTime t = at.isValid() ? at : in;
        Insert("Fkmx", {{"fkZdh", bill}, {"fkmc", QString::fromUtf8(method)},
                        {"fkje", Money::fromString(QString::fromLatin1(amount)).toVariant()}, {"Fkkhbh", member},
                        {"Created", t}, {"jbsj", t}, {"fkrj", t}});
    }
    // Both times of the tag are equal, for the same reason as in the other helpers.
    void tag(const char* bill, const QDateTime& at) { Insert("JzSph", {{"spzdh", bill}, {"spjzsj", at}, {"spjbsj", at}}); }
    void member(const char* id, const char* kind, const char* level, const char* balance, const char* opening,
                const QDateTime& at)
    {
        // The card number is derived from the id by swapping the letter, so H0001 gets C0001 and
        // the two cannot be confused unnoticed.
        Insert("hy", {{"Id", id}, {"CardNum", QString::fromLatin1(id).replace(u'H', u'C')}, {"hyflms", QString::fromUtf8(kind)},
                      {"hydj", level}, {"czje", Money::fromString(QString::fromLatin1(balance)).toVariant()},
                      {"Kcsje", Money::fromString(QString::fromLatin1(opening)).toVariant()}, {"Created", at}, {"jbsj", at}});
    }
    void topUp(const char* no, const char* memberId, const char* received, const char* credited, const char* remark, int uses,
               const QDateTime& at)
    {
        Insert("hycz", {{"Czdh", no}, {"CzHyId", memberId}, {"Czssje", Money::fromString(QString::fromLatin1(received)).toVariant()},
                        {"Czczje", Money::fromString(QString::fromLatin1(credited)).toVariant()},
                        {"CzRemark", QString::fromUtf8(remark)}, {"czcs", uses}, {"CzCreated", at}, {"Czjbsj", at},
                        {"Czrjsj", at}});
    }
    void ledger(const char* received, const QDateTime& at)
    {
        Insert("Cus_FKls", {{"FKlsCode", "G1"}, {"FKlslx", "付款"}, {"FKlsssje", Money::fromString(QString::fromLatin1(received)).toVariant()},
                            {"FKlssj", at}, {"FKlsjbsj", at}, {"FKlsrj", at}});
    }

    SlipData Summary(int timeType, int plusDays = 0)
    {
        return BusinessSummaryData(*fdm, {Day(plusDays), timeType, QStringLiteral("001")});
    }
    // Reduces a dataset to the named columns as text, so the expected tables can be written as
    // plain maps and extra columns do not disturb the comparison.
    static QList<QMap<QString, QString>> Rows(const SlipData& data, const char* dataset, const QStringList& columns)
    {
        QList<QMap<QString, QString>> rows;
        for (const SlipRow& row : data.datasets.value(QString::fromLatin1(dataset)).rows) {
            QMap<QString, QString> values;
            for (const QString& c : columns) values.insert(c, row.text(c));
            rows << values;
        }
        return rows;
    }

    // The two reference times are shared by SetUp and the helpers and have to be set before the
    // first helper call.
    QDateTime in, out;
    int lines = 0;
};

TEST_P(BusinessSummaryTest, EveryFigureOfTheDayForEachTimeType)
{
    const QMap<QString, QString> expected{
        {"消费合计", "251.50"},  // 53 + 30 + 60 + 18.495 + 30 + 60, rounded once
        {"折扣合计", "12.60"},   // 1.60 + 5.00 (gift) + 6.00
        {"券类合计", "10.00"},
        {"次卡合计", "50.00"},   // the two count-billed lines of B3, once each
        {"会员卡合计", "24.00"},
        {"银行卡合计", "25.00"},
        {"免单合计", "5.00"},
        {"挂账合计", "18.50"},
        {"结账收款", "106.40"},  // 251.50 - 12.60 - 10 - 50 - 24 - 25 - 5 - 18.50
        {"人次", "3.00"},
        {"人均", "83.83"},       // 251.50 / 3
        {"发卡充值", "200.00"},
        {"充值合计", "70.00"},   // 100 - 30
        {"挂账收款", "58.00"},
        {"应收合计", "328.00"},
        {"总计", "434.40"},
        {"办卡赠送", "50.00"},
        {"充值赠送", "0.00"},
        {"赠送合计", "50.00"},
        {"押金收取", "150.00"},
        {"押金退还", "20.00"},
        {"办卡数量", "1张"},
        {"卡数量明细", "金卡:1张  "},
        {"充值金额", "270.00"},
        {"卡内充值", "320.00"},
        {"卡内充次", "2.00"},
        {"充值明细", "金卡:充值250.00 实收200.00 充次0  银卡:充值70.00 实收70.00 充次2  "},
        {"操作员", "001"},
        {"开始时间", "2026-03-10 00:00:00"},
        {"截止时间", "2026-03-10 23:59:59"},
    };
    const QStringList categoryColumns{"lbbm", "lbmc", "sl", "hqxf", "hhxf", "zke"};
    // Category 01 counts 3 - 1 + 1 + 1 + 1 = 5 pieces. Category 02 adds up to 131.495 before and
    // 118.895 after discount, each rounded only as a sum, with 12.60 between them.
    const QList<QMap<QString, QString>> categories{
        {{"lbbm", "01"}, {"lbmc", "洗浴"}, {"sl", "5"}, {"hqxf", "120.00"}, {"hhxf", "120.00"}, {"zke", "0.00"}},
        {{"lbbm", "02"}, {"lbmc", "饮品"}, {"sl", "8.3"}, {"hqxf", "131.50"}, {"hhxf", "118.90"}, {"zke", "12.60"}}};
    const QStringList paymentColumns{"fkmc", "cs", "fkje"};
    // The count card reports its 50.00 under cs and zero under fkje; the other methods do the
    // reverse. Cash is 46.40 + 100.00 - 40.00 = 106.40, which agrees with the figure derived by
    // subtraction above.
    const QList<QMap<QString, QString>> payments{
        {{"fkmc", "现金"}, {"cs", "0.00"}, {"fkje", "106.40"}},   {{"fkmc", "挂账"}, {"cs", "0.00"}, {"fkje", "18.50"}},
        {{"fkmc", "会员卡"}, {"cs", "0.00"}, {"fkje", "24.00"}},  {{"fkmc", "次卡"}, {"cs", "50.00"}, {"fkje", "0.00"}},
        {{"fkmc", "代金券"}, {"cs", "0.00"}, {"fkje", "10.00"}},  {{"fkmc", "银行卡"}, {"cs", "0.00"}, {"fkje", "25.00"}},
        {{"fkmc", "免单"}, {"cs", "0.00"}, {"fkje", "5.00"}}};
    const QStringList levelColumns{"zkfsmc", "kncz1", "ss1", "cs1", "zse1", "bkl1", "kxf1", "kye1", "qc"};
    // The member of the deleted level V9 shows under its code.
    const QMap<QString, QMap<QString, QString>> levels{
        {"金卡会员", {{"zkfsmc", "金卡会员"}, {"kncz1", "250.00"}, {"ss1", "200.00"}, {"cs1", "0"}, {"zse1", "50.00"},
                      {"bkl1", "1"}, {"kxf1", "24.00"}, {"kye1", "250.00"}, {"qc", "200.00"}}},
        {"V9", {{"zkfsmc", "V9"}, {"kncz1", "70.00"}, {"ss1", "70.00"}, {"cs1", "2"}, {"zse1", "0.00"}, {"bkl1", "0"},
                {"kxf1", "0.00"}, {"kye1", "0.00"}, {"qc", "0.00"}}}};

    // Every row carries the same moment in all its time columns, so the four time types have to
    // agree on each figure.
    for (int timeType = 0; timeType < 4; ++timeType) {
        SCOPED_TRACE(timeType);
        const SlipData data = Summary(timeType);
        // Comparing the complete map also fails on a variable that is missing or was added.
        EXPECT_EQ(data.variables, expected);
        EXPECT_EQ(Rows(data, "categories", categoryColumns), categories);
        EXPECT_EQ(Rows(data, "payments", paymentColumns), payments);
        // Levels are looked up by name because their order is not part of the expectation, unlike
        // that of the categories and payments.
        QMap<QString, QMap<QString, QString>> byLevel;
        for (const auto& row : Rows(data, "levels", levelColumns)) byLevel.insert(row.value("zkfsmc"), row);
        EXPECT_EQ(byLevel, levels);
    }
}

TEST_P(BusinessSummaryTest, AnEmptyPeriodGivesZerosAndEmptyTexts)
{
    // Five days before D there are no rows at all. The average per guest must then come out as
    // 0.00 despite a guest count of zero.
    const SlipData data = Summary(0, -5);
    for (auto it = data.variables.cbegin(); it != data.variables.cend(); ++it) {
        if (it.key() == u"办卡数量") {
            EXPECT_EQ(it.value(), "0张");
        } else if (it.key() == u"卡数量明细" || it.key() == u"充值明细") {
            EXPECT_EQ(it.value(), "");
        } else if (it.key() != u"操作员" && !it.key().endsWith(u"时间")) {
            // The remaining variables are money or counts and share the two-decimal zero. The
            // operator and the times are left out of the check because they describe the query
            // itself.
            EXPECT_EQ(it.value(), "0.00") << it.key().toStdString();
        }
    }
    // The number of variables is the same as on a busy day, so the slip never meets an undefined
    // name.
    EXPECT_EQ(data.variables.size(), 30);
    for (const char* dataset : {"categories", "payments", "levels"})
        EXPECT_TRUE(data.datasets.value(QString::fromLatin1(dataset)).rows.isEmpty()) << dataset;
}

TEST_P(BusinessSummaryTest, WindowShowsTheTemplateWithEveryName)
{
    QList<SlipJob> shown;
    // The callback collects the slip job in place of showing it, which lets the test inspect and
    // render it afterwards.
    TFlbzhtj window(*fdm, QStringLiteral("001"), [&shown](const SlipJob& job) { shown << job; });
    EXPECT_EQ(window.RzComboBox1->count(), 4);
    window.RzDateTimePicker1->setDate(D);
    window.RzDateTimePicker3->setDate(D);
    // The last of the four time types, which yields the same total as the others with this data.
    window.RzComboBox1->setCurrentIndex(3);
    window.RzBitBtn2Click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].templateFile, BusinessSummaryTemplate);
    EXPECT_TRUE(shown[0].destination.preview);
    EXPECT_EQ(shown[0].data.variables.value("总计"), "434.40");
    QString error;
    QStringList unknown;
    // Renders with the template from the built program folder. Names the template uses but the
    // data does not supply are gathered in unknown, so a renamed variable is noticed here.
    const auto rendered = RenderSlipJob(shown[0], BuiltProgramFolder(), &error, &unknown);
    ASSERT_TRUE(rendered) << error.toStdString();
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(u',').toStdString();
    EXPECT_TRUE(rendered->html.contains(QStringLiteral("金卡会员")));
    // Beyond the content, the rendered slip must also pass the layout check without a single
    // fault.
    EXPECT_EQ(SlipLayoutFaults(*rendered), QStringList());
}

DB_TEST_SUITE(BusinessSummaryTest);
