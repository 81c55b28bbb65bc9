/*
 * Checks three back office reports against rows stored around day D: the refund list, the system
 * log and the history of room departures. The refund test works on settled lines in lbxf and open
 * ones in TLbxf, and follows two check boxes whose state is kept in System.ini from one window to
 * the next. The log test covers order, keywords and the operator filter. The room test clicks the
 * print button and looks at the jobs its callback collects.
 */
#include "ReportFixture.h"
#include "data/SystemIni.h"
#include "queries/QueryGrid.h"
#include "reports/TFxftdcx.h"
#include "reports/TFxtrztj.h"
#include "rooms/RoomHistory.h"
#include "rooms/TFkfkfls.h"
#include "slips/PdmRep.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// SetUp stores the two operators that the tests later look up in RzComboBox5.
class RefundLogRoomTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Insert("Users", {{"user_bh", "A01"}});
        Insert("Users", {{"user_bh", "B02"}});
    }
    void Line(const char* table, const char* id, const char* room, const char* item, const char* user)
    {
        // The room goes into both fth and xfhb. Quantity and amount are the same negative values
        // for each line, so two listed refunds total -2 and -21.00. What marks a line as a refund
        // is the T at the end of its Pkid.
        Insert(table, {{"Pkid", id}, {"fth", room}, {"xfhb", room}, {"xmmc", QString::fromUtf8(item)},
                       {"xssl", "-1"}, {"xfje", "-10.50"}, {"Users", user}, {"xfsj", At("10:00:00")},
                       {"jzsj", At("11:00:00")}});
    }
    static QStringList Ids(const QueryGrid* grid, const char* field = "Pkid")
    {
        QStringList values;
        for (int r = 0; r < grid->LoadedRows(); ++r)
            values << grid->Value(r, QString::fromLatin1(field)).toString().trimmed();
        return values;
    }
    // A real mouse click makes the box emit clicked, which setChecked would not do. The point near
    // the left edge at half height falls on the indicator.
    static void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2)); }
    bool Stored(const char* setting)
    {
        // Reads the setting through a SystemIni of its own, so the check does not rely on the
        // state of the window's boxes.
        SystemIni ini(exeDir() + QStringLiteral("System.ini"));
        return ini.readBool(QString::fromLatin1(setting), false, QString::fromLatin1(setting));
    }
};
DB_TEST_SUITE(RefundLogRoomTest);

TEST_P(RefundLogRoomTest, RefundBoxesChooseSettledOrOpenLinesAndAreKept)
{
    Line("lbxf", "01T", "A5", "茶", "A01");
    Line("lbxf", "02T", "808", "50%套餐", "B02");
    Line("lbxf", "03", "A5", "茶", "A01");  // an ordinary line
    Line("TLbxf", "09T", "A7", "茶", "A01");
    Line("TLbxf", "08", "A7", "茶", "A01");
    {
        // The inner block destroys this window before the second one is built, so the later window
        // can know the choice only from what was kept.
        TFxftdcx w(*fdm);
        EXPECT_FALSE(w.RzCheckBox1->isChecked());
        EXPECT_FALSE(w.RzCheckBox2->isChecked());
        EXPECT_EQ(Ids(w.DBGridEh2), (QStringList{"01T", "02T"}));  // neither: settled
        EXPECT_EQ(w.DBGridEh2->FooterText("xfje"), "-21.00");
        EXPECT_EQ(w.DBGridEh2->FooterText("xssl"), "-2");
        EXPECT_EQ(w.DBGridEh2->Rows->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "房间");
        // These columns exist in the grid but stay hidden. Positions in Rows and LineGridColumns()
        // must agree for the lookup to work; a field that is not found leaves column at -1, which
        // is not reported as hidden, and the check fails.
        for (const char* hidden : {"dzbl", "jbsj", "jbbc", "rjxf"}) {
            int column = -1;
            for (int c = 0; c < w.DBGridEh2->Rows->columnCount(); ++c)
                if (w.DBGridEh2->Rows->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() != "" &&
                    LineGridColumns()[c].field == QLatin1String(hidden))
                    column = c;
            EXPECT_TRUE(w.DBGridEh2->View->isColumnHidden(column)) << hidden;
        }

        Click(w.RzCheckBox1);  // 统计未结账的: kept, waits for 查找
        EXPECT_TRUE(Stored("TDCXWJZ"));
        EXPECT_EQ(Ids(w.DBGridEh2), (QStringList{"01T", "02T"}));
        w.Find();
        // 08 is open as well but has no T, so it is left out.
        EXPECT_EQ(Ids(w.DBGridEh2), QStringList{"09T"});

        Click(w.RzCheckBox2);  // excludes the other
        EXPECT_FALSE(w.RzCheckBox1->isChecked());
        EXPECT_TRUE(Stored("TDCXJZ"));
        // Ticking one box also clears the stored setting of the other, so a later window cannot
        // start with both ticked.
        EXPECT_FALSE(Stored("TDCXWJZ"));
        w.Find();
        EXPECT_EQ(Ids(w.DBGridEh2), (QStringList{"01T", "02T"}));

        w.RzEdit3->setText("50%");
        w.Find();
        EXPECT_EQ(Ids(w.DBGridEh2), QStringList{"02T"});
        w.RzEdit3->clear();
        // Lower-case input finds room A5. The item keyword was cleared first, since the filters
        // would otherwise combine.
        w.RzEdit2->setText("a5");
        w.Find();
        EXPECT_EQ(Ids(w.DBGridEh2), QStringList{"01T"});
        w.RzEdit2->clear();
        // Choosing an operator runs the query at once, unlike the edits and boxes above, which
        // wait for Find().
        w.RzComboBox5->setCurrentIndex(w.RzComboBox5->findText("B02"));
        EXPECT_EQ(Ids(w.DBGridEh2), QStringList{"02T"});
        // Leaves the first box ticked for the window below, which must restore it before its first
        // query to list 09T.
        Click(w.RzCheckBox1);
    }
    // The next run of the back office ticks the box as it was left.
    TFxftdcx again(*fdm);
    EXPECT_TRUE(again.RzCheckBox1->isChecked());
    EXPECT_FALSE(again.RzCheckBox2->isChecked());
    EXPECT_EQ(Ids(again.DBGridEh2), QStringList{"09T"});
}

TEST_P(RefundLogRoomTest, LogListsNewestFirstWithLiteralKeywords)
{
    // The operator is a QVariant so that an entry can be stored with none.
    const auto log = [&](const char* text, const QVariant& user, const QDateTime& at) {
        Insert("xtrz", {{"xtrz_nr", QString::fromUtf8(text)}, {"xtrz_Czy", user}, {"xtrz_sj", at}});
    };
    log("A01登录 50%", "A01", At("09:00:00"));
    // Differs from the entry above only after "50": with % as a wildcard the keyword "50%" would
    // find both, taken literally it finds one.
    log("A01登录 500", "A01", At("10:00:00"));
    // A typed null is stored as SQL NULL; the entry must still be listed while no operator is
    // chosen.
    log("备份数据库", QVariant(QMetaType::fromType<QString>()), At("11:00:00"));
    log("B02退出", "B02", At("12:00:00"));
    log("昨天", "A01", At("23:59:59", -1));
    TFxtrztj w(*fdm);
    EXPECT_EQ(Ids(w.DBGridEh2, "xtrz_nr"), (QStringList{"B02退出", "备份数据库", "A01登录 500", "A01登录 50%"}));
    // A keyword of blanks counts as no keyword, so the four entries of D remain.
    w.RzEdit2->setText("   ");
    w.Find();
    EXPECT_EQ(w.DBGridEh2->LoadedRows(), 4);
    w.RzEdit2->setText("50%");
    w.Find();
    EXPECT_EQ(Ids(w.DBGridEh2, "xtrz_nr"), QStringList{"A01登录 50%"});
    w.RzEdit2->clear();
    w.RzComboBox5->setCurrentIndex(w.RzComboBox5->findText("A01"));
    EXPECT_EQ(Ids(w.DBGridEh2, "xtrz_nr"), (QStringList{"A01登录 500", "A01登录 50%"}));
}

TEST_P(RefundLogRoomTest, RoomHistoryListsByTypeOrSaysThereIsNothing)
{
    // The types are stored in reverse order of their ids, so the order of insertion cannot pass
    // for sorting.
    Insert("BFLB", {{"BFLb_id", "02"}, {"BFLB_mc", "豪华间"}});
    Insert("BFLB", {{"BFLb_id", "01"}, {"BFLB_mc", "标准间"}});
    const auto stay = [&](const char* id, const char* room, const char* type, const QDateTime& out) {
        Insert("BFXf", {{"BFid", id}, {"BFbm", room}, {"Bflx", type}, {"BFJz", out}});
    };
    QList<SlipJob> jobs;
    TFkfkfls w(*fdm, "A01", [&](const SlipJob& job) { jobs << job; return SlipResult{}; }, RoomHistoryOrder::ByRoomType);
    EXPECT_EQ(w.windowTitle(), "客房退房历史统计");
    QString seen;
    // The first click has neither templates nor stays, and its message is closed without a check
    // of the text. The answer is set up again for the second click, where only the stays are
    // lacking.
    AnswerModals({NoteAndClose(&seen)});
    w.RzBitBtn2->click();
    CopyTemplates();
    AnswerModals({NoteAndClose(&seen)});
    w.RzBitBtn2->click();
    EXPECT_EQ(seen, "没有你所需要的信息！");
    EXPECT_TRUE(jobs.isEmpty());

    stay("S1", "801", "02", At("09:00:00"));
    stay("S2", "802", "01", At("10:00:00"));
    stay("S3", "901", "02", At("08:00:00"));
    stay("S4", "803", "01", At("00:00:00", 1));  // a second after the period
    // The same window finds the new stays, so the query runs at each click and not when the window
    // is built.
    w.RzBitBtn2->click();
    ASSERT_EQ(jobs.size(), 1);
    QStringList rooms;
    for (const SlipRow& r : jobs[0].data.datasets.value("stays").rows) rooms << r.text("BFbm");
    // Type 01 comes first with 802. Within type 02, 901 left at 08:00 and 801 at 09:00, so
    // departure time decides there and not the room number.
    EXPECT_EQ(rooms, (QStringList{"802", "901", "801"}));
    EXPECT_EQ(jobs[0].data.variables.value("操作员"), "A01");
}

}  // namespace
