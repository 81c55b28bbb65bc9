/*
 * Checks that past shifts are listed by the moment they ended and that a listed shift can be
 * previewed and printed again. SetUp stores four handovers around day D, and Shift() adds the
 * takings, member cards and tags that a sheet sums up. One test calls HandoverSheet directly. The
 * others go through TFjblscx, where ShowSheet must have built a sheet before the print button
 * hands a job to the callback from Print(), which collects it in printed.
 */
#include "ReportFixture.h"
#include "handover/HandoverSheet.h"
#include "queries/QueryGrid.h"
#include "reports/TFjblscx.h"
#include "slips/PdmRep.h"
#include "support/Eventually.h"
#include <QComboBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimeEdit>
#include <QTest>
#include <QTimer>

namespace {

class HandoverHistoryTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before anything is inserted.
        if (IsSkipped() || HasFatalFailure()) return;
        Insert("Users", {{"user_bh", "A01"}});
        // The apostrophe would end a quoted SQL literal early, so filtering by this name also
        // shows that it reaches the statement intact.
        Insert("Users", {{"user_bh", "O'Brien"}});
        // Shift H1 of O'Brien began the day before and ended in D; H2 ended a second after D.
        Handover("H1", At("20:00:00", -1), At("08:00:00"), "O'Brien");
        // H3 ends on the last second of D, H2 one second later and H0 one second before D begins,
        // so a bound that is off by a second changes the list.
        Handover("H2", At("08:00:00"), At("00:00:00", 1), "A01");
        Handover("H3", At("08:00:00"), At("23:59:59"), "A01");
        Handover("H0", At("08:00:00", -1), At("23:59:59", -1), "A01");
    }
    void Handover(const char* number, const QDateTime& start, const QDateTime& end, const char* op)
    {
        Insert("hbgl", {{"Hbid", number}, {"begtime", start}, {"endtime", end}, {"jbgh", op}});
    }
    void Payment(const char* method, const char* amount, const char* user, const char* shift = "H1")
    {
        // Created is 07:00 even for the payment booked to H3, which starts at 08:00. That time
        // lies within H1, so only jbbc can keep the 99.00 off H1's sheet.
        Insert("Fkmx", {{"fkZdh", "Z1"}, {"fkmc", QString::fromUtf8(method)}, {"fkje", amount}, {"Users", user},
                        {"jbbc", shift}, {"Created", At("07:00:00")}});
    }
    void Member(const char* id, const char* kind, const char* level, const char* shift = "H1")
    {
        // hydj refers to zkfs.zkfsbm, and hyfl decides the dataset: CZ cards are counted in
        // valuecards, ZK cards in discountcards.
        Insert("hy", {{"Id", id}, {"hybh", id}, {"hyfl", kind}, {"hydj", level}, {"jbbc", shift}});
    }
    // The built-in cash, member card and count card (ck = 1); 旧券 is no longer a method.
    void Shift()
    {
        Insert("zkfs", {{"zkfsbm", "V1"}, {"zkfsmc", "金卡"}, {"djLb", "VIP"}});
        Insert("zkfs", {{"zkfsbm", "V2"}, {"zkfsmc", "银卡"}, {"djLb", "VIP"}});
        Payment("现金", "10.10", "O'Brien");
        Payment("现金", "5.00", "A01");  // the other cashier in the same shift
        Payment("会员卡", "20.00", "O'Brien");
        Payment("次卡", "3.00", "A01");  // used only by the other cashier
        Payment("旧券", "1.50", "A01");
        Payment("现金", "99.00", "O'Brien", "H3");  // another shift
        Member("M1", "CZ", "V1");
        Member("M2", "CZ", "V1");
        Member("M3", "CZ", "V2");
        Member("M4", "ZK", "V2");
        Member("M5", "CZ", "V1", "H3");
        for (const auto& [tag, shift] : {std::pair{"101", "H1"}, std::pair{"102", "H1"}, std::pair{"103", "H3"}})
            Insert("JzSph", {{"spzdh", "B1"}, {"Deskcode", tag}, {"Deskkind", "男宾手牌"}, {"spjbbc", shift}});
    }
    static QStringList Numbers(const QueryGrid* grid)
    {
        QStringList values;
        // Trimming keeps blanks around a stored number out of the comparison.
        for (int r = 0; r < grid->LoadedRows(); ++r) values << grid->Value(r, QStringLiteral("Hbid")).toString().trimmed();
        return values;
    }
    static QStringList Rows(const SlipJob& job, const char* dataset, const QStringList& columns)
    {
        QStringList rows;
        for (const SlipRow& row : job.data.datasets.value(QString::fromLatin1(dataset)).rows) {
            QStringList cells;
            for (const QString& c : columns) cells << row.text(c);
            rows << cells.join(u'|');
        }
        return rows;
    }
    // Repeats the H1 row from SetUp, so a sheet can be built without opening the window.
    HandoverRecord H1() { return {"H1", At("20:00:00", -1), At("08:00:00"), "O'Brien"}; }

    QList<SlipJob> printed;
    SlipPrint Print()
    {
        // The callback writes to the fixture through this, so a window holding it must not outlive
        // the test.
        return [this](const SlipJob& job) {
            printed << job;
            return SlipResult{SlipResult::Status::Printed, {}, 1};
        };
    }
};
DB_TEST_SUITE(HandoverHistoryTest);

TEST_P(HandoverHistoryTest, ListsTheHandoversEndingInThePeriod)
{
    TFjblscx w(*fdm, Print());
    EXPECT_EQ(w.RzComboBox5->itemText(0), "所有操作员");
    EXPECT_EQ(w.RzDateTimePicker2->time(), QTime(0, 0, 0));
    EXPECT_EQ(w.RzDateTimePicker4->time(), QTime(23, 59, 59));
    // The constructor has already run the query. H1 counts although it began the day before,
    // because its end at 08:00 lies in D.
    EXPECT_EQ(Numbers(w.DBGridEh2), (QStringList{"H1", "H3"}));
    w.RzComboBox5->setCurrentIndex(w.RzComboBox5->findText("O'Brien"));
    EXPECT_EQ(Numbers(w.DBGridEh2), QStringList{"H1"});
    w.RzComboBox5->setCurrentIndex(w.RzComboBox5->findText("A01"));
    EXPECT_EQ(Numbers(w.DBGridEh2), QStringList{"H3"});
    // The period now closes at 00:00:00 of the next day, exactly H2's end, so the upper bound is
    // inclusive. H1 stays out because A01 is still selected.
    w.RzDateTimePicker3->setDate(D.addDays(1));
    w.RzDateTimePicker4->setTime(QTime(0, 0, 0));
    EXPECT_EQ(Numbers(w.DBGridEh2), (QStringList{"H3", "H2"}));
}

TEST_P(HandoverHistoryTest, SheetHoldsEveryCashiersTakingsOfTheNumber)
{
    Shift();
    const SlipJob sheet = HandoverSheet(*fdm, H1());
    EXPECT_EQ(sheet.templateFile, "换班管理");
    EXPECT_TRUE(sheet.destination.askPrinter);
    EXPECT_EQ(sheet.data.variables.value("操作员"), "O'Brien");
    EXPECT_EQ(sheet.data.variables.value("本班起始"), At("20:00:00", -1).toString("yyyy-MM-dd hh:mm:ss"));
    EXPECT_EQ(sheet.data.variables.value("本班结束"), At("08:00:00").toString("yyyy-MM-dd hh:mm:ss"));
    // No top-up is stored yet, and the sums must read 0.00 rather than come out blank.
    EXPECT_EQ(sheet.data.variables.value("充值实收"), "0.00");
    EXPECT_EQ(sheet.data.variables.value("充值优惠"), "0.00");
    // Cash is 10.10 + 5.00 = 15.10 over both cashiers. The count card shows its 3.00 under cs and
    // leaves fkje at 0.00, while 旧券 is still listed because money was taken with it.
    EXPECT_EQ(Rows(sheet, "payments", {"fkmc", "cs", "fkje"}),
              (QStringList{"会员卡|0.00|20.00", "旧券|0.00|1.50", "次卡|3.00|0.00", "现金|0.00|15.10"}));
    // M1 and M2 make two 金卡 and M3 one 银卡; M4 is of kind ZK and M5 belongs to H3.
    EXPECT_EQ(Rows(sheet, "valuecards", {"zkfsmc", "rs"}), (QStringList{"金卡|2", "银卡|1"}));
    EXPECT_EQ(Rows(sheet, "discountcards", {"zkfsmc", "rs"}), QStringList{"银卡|1"});
    EXPECT_TRUE(Rows(sheet, "inhouse", {"zsl"}).isEmpty());
    EXPECT_EQ(Rows(sheet, "left", {"Deskkind", "zsl"}), QStringList{"男宾手牌|2"}) << "as the cashier's print";

    // The bonus is the credited amount less the money received: 120.50 - 100.00 = 20.50. The sheet
    // is built again because the first one keeps its old values.
    Insert("hycz", {{"Czdh", "C1"}, {"Czssje", "100.00"}, {"Czczje", "120.50"}, {"Czjbbc", "H1"}});
    const SlipJob topUps = HandoverSheet(*fdm, H1());
    EXPECT_EQ(topUps.data.variables.value("充值实收"), "100.00");
    EXPECT_EQ(topUps.data.variables.value("充值优惠"), "20.50");
}

TEST_P(HandoverHistoryTest, ClickedRowPreviewsItsSheetToPrint)
{
    Shift();
    // ShowSheet needs the template files; without this call it ends as in MissingTemplateIsTold.
    CopyTemplates();
    TFjblscx w(*fdm, Print());
    w.RzBitBtn2->click();  // nothing previewed yet
    EXPECT_TRUE(printed.isEmpty());
    // Row 0 is H1, the first of the two handovers listed for D.
    w.ShowSheet(0);
    ASSERT_NE(w.Sheet(), nullptr);
    EXPECT_FALSE(w.DBGridEh2->isEnabled());  // until the progress bar has run through
    EXPECT_TRUE(w.frxPreview1->toPlainText().contains("O'Brien"));
    EXPECT_TRUE(w.frxPreview1->toPlainText().contains("15.10"));
    // The wait runs the event loop, without which Timer1 could not fire and the grid would stay
    // disabled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.DBGridEh2->isEnabled(); }, EventuallyMs));
    EXPECT_FALSE(w.Timer1->isActive());
    w.RzBitBtn2->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].data.variables.value("操作员"), "O'Brien");
}

TEST_P(HandoverHistoryTest, MissingTemplateIsTold)
{
    TFjblscx w(*fdm, Print());
    QString seen;
    // The answer has to be set up first, because ShowSheet blocks in the message box until it is
    // closed.
    AnswerModals({NoteAndClose(&seen)});
    w.ShowSheet(0);
    EXPECT_TRUE(seen.contains("换班管理")) << seen.toStdString();
    EXPECT_EQ(w.Sheet(), nullptr);
    // The failed preview left no sheet behind, so the button has nothing to hand to the callback.
    w.RzBitBtn2->click();
    EXPECT_TRUE(printed.isEmpty());
}

}  // namespace
