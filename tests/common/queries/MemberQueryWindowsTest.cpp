/*
 * Drives three query windows through their widgets, against a database filled for the current day,
 * and checks what grids, footers, captions, printed slips and an exported file show. Each test
 * builds a window from host(), works its boxes and buttons as a user would, then reads the grids
 * back with Column. Slips go through rep to a recording output that fills sent. Modal windows are
 * answered by actions queued before the click that opens them.
 */
#include "MemberQueryFixture.h"
#include "support/SeededMethods.h"
#include "queries/QueryGrid.h"
#include "queries/TFczdcx.h"
#include "queries/TFhyxfph.h"
#include "queries/TFjfmxtj.h"
#include "queries/TFkxfmx.h"
#include "slips/PdmRep.h"
#include "slips/SlipSource.h"
#include "support/ModalHelper.h"
#include "support/ProgramFolder.h"
#include "support/RecordingSlipOutput.h"
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// The fixture's business day is the server's today: the windows open on it.
class MemberQueryWindowsTest : public MemberQueryTest {
protected:
    QDate FixtureDay() override { return fdm->ServerNow(QStringLiteral("yyyy-MM-dd")).date(); }

    void SetUp() override
    {
        MemberQueryTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The fixture owns this object and only lends it: host() passes the raw pointer, so a
        // window must not outlive the fixture. As locals of the test bodies, the windows go first.
        rep = std::make_unique<TFDMRep>(std::make_unique<SqlSlipSource>(*fdm), BuiltProgramFolder(),
                                        [] { return SlipSession{"A01", "0000", "0000"}; });
        rep->SetOutput(std::make_unique<RecordingSlipOutput>(&sent));
        fdm->Run(QStringLiteral("UPDATE Syd SET sy_dyj = 1 WHERE Sydbm = '0000'"));
    }
    MemberHost host() { return {*fdm, QStringLiteral("A01"), QStringLiteral("0000"), false, {}, rep.get()}; }

    // Reads just the rows the grid has loaded, in their current order, and trims them so that
    // padding from the database can't fail a comparison.
    static QStringList Column(const QueryGrid* grid, const char* field)
    {
        QStringList values;
        for (int r = 0; r < grid->LoadedRows(); ++r) values << grid->Value(r, QString::fromLatin1(field)).toString().trimmed();
        return values;
    }
    // visualRect gives viewport coordinates, so the events go to the viewport and not to the view.
    // With twice set, an ordinary click on the same spot comes before the double-click.
    static void Click(QueryGrid* grid, int row, bool twice = false)
    {
        const QPoint at = grid->View->visualRect(grid->Rows->index(row, 0)).center();
        QTest::mouseClick(grid->View->viewport(), Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(grid->View->viewport(), Qt::LeftButton, {}, at);
    }

    std::unique_ptr<TFDMRep> rep;
    QList<SentSlip> sent;
};
DB_TEST_SUITE(MemberQueryWindowsTest);

TEST_P(MemberQueryWindowsTest, TopUpRecordsListOnFindAndReprintTheirOwnSlip)
{
    TFczdcx w(host());
    w.show();
    EXPECT_EQ(w.labtitle->text(), "充值单查询");
    EXPECT_EQ(w.RzComboBox4->itemText(0), "所有服务员");
    EXPECT_EQ(w.RzComboBox4->count(), 3);
    EXPECT_EQ(w.RzComboBox5->itemText(0), "所有操作员");
    EXPECT_EQ(w.RzComboBox2->itemText(0), "所有方式");
    // The 4 is the 所有方式 entry plus the three methods named at the end of the line.
    EXPECT_EQ(w.RzComboBox2->count(), 4 + SeededMethodNames(*fdm, NotForTopUps).size());  // 现金, 挂账, 微信
    // Stops the test on a mismatch, because the cases below address these rows by index.
    ASSERT_EQ(Column(w.DBGridEh5, "Czdh"), (QStringList{"CZ1", "CZ2", "260310", "CZ3"}));
    EXPECT_EQ(w.DBGridEh5->FooterText("Czssje"), "140.00");
    EXPECT_EQ(w.DBGridEh5->FooterText("Czczje"), "160.00");

    struct Case {
        int row;
        const char* kind;
        QString time;
        const char* amount;
    };
    const Case cases[] = {
        {0, "发卡充值(补)", At(D, "00:00:00").toString("yy-MM-dd hh:mm:ss"), "120.00"},
        {1, "充值单(补)", At(D, "10:00:00").toString("yy-MM-dd hh:mm:ss"), "50.00"},
        {2, "会员取现", At(D, "11:00:00").toString("yyyy-MM-dd hh:mm:ss"), "30.00"},  // the withdrawal slip
    };
    for (const Case& c : cases) {
        // Emptied for each row, so that the size of 1 counts this reprint alone.
        sent.clear();
        w.DBGridEh5->View->selectRow(c.row);
        w.RzBitBtn3->click();
        ASSERT_EQ(sent.size(), 1) << c.row;
        const QString& text = sent[0].text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.kind))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.time)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.amount))) << text.toStdString();
        EXPECT_TRUE(text.contains(w.DBGridEh5->Value(c.row, "Czdh").toString())) << text.toStdString();
        // True for row 2 and false for the others, so a withdrawal and a top-up can't share one
        // wording.
        EXPECT_EQ(text.contains(u"取现"), c.row == 2) << text.toStdString();
    }

    // The lists and the edit wait for 查找.
    w.RzComboBox3->setCurrentIndex(1);
    w.RzEdit3->setText(QStringLiteral("nobody"));
    // Still 4 rows: neither the new choice nor the typed text has run a query yet.
    EXPECT_EQ(w.DBGridEh5->LoadedRows(), 4);
    w.RzBitBtn1->click();
    EXPECT_TRUE(w.DBGridEh5->IsEmpty());
    sent.clear();
    w.RzBitBtn3->click();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(PendingModalActions(), 0);
    w.RzEdit3->setText(QStringLiteral("lm"));
    w.RzBitBtn1->click();
    EXPECT_EQ(Column(w.DBGridEh5, "Czdh"), QStringList{"CZ1"});
}

TEST_P(MemberQueryWindowsTest, RankingSortsShowsAMemberAndOpensAPaymentsBill)
{
    TFhyxfph w(host());
    w.show();
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.DBGridEh1->LoadedRows(), 3);
    EXPECT_EQ(w.DBGridEh1->FooterText("xf"), "177.00");
    EXPECT_EQ(w.DBGridEh1->FooterText("ys"), "166.50");

    QHeaderView* titles = w.DBGridEh1->View->horizontalHeader();
    // Clicks 5 pixels inside the title of column 1. The first click sorts ascending; the second,
    // on the same title, turns the order round and puts the member used below in row 0.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(Column(w.DBGridEh1, "zdkhxm"), (QStringList{"王五", "李小明", "李明"}));
    EXPECT_EQ(titles->sortIndicatorSection(), 1);
    EXPECT_EQ(titles->sortIndicatorOrder(), Qt::AscendingOrder);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(1) + 5, 5));
    ASSERT_EQ(Column(w.DBGridEh1, "zdkhxm"), (QStringList{"李明", "李小明", "王五"}));

    Click(w.DBGridEh1, 0);
    EXPECT_EQ(Column(w.DBGridEh2, "Pkid"), (QStringList{"L1", "L2", "L6"}));
    EXPECT_EQ(Column(w.DBGridEh5, "Czdh"), (QStringList{"CZ1", "CZ2"}));
    EXPECT_EQ(w.DBGridEh5->FooterText("Czczje"), "170.00");
    EXPECT_EQ(Column(w.DBGridEh3, "fkmc"), (QStringList{"现金", "会员卡"}));
    EXPECT_EQ(w.DBGridEh3->FooterText("fkmc"), "合计 2条");
    EXPECT_EQ(w.RzLabel10->text(), "以下显示 [李明] 的消费明细");
    EXPECT_EQ(w.RzLabel8->text(), "以下显示 [李明] 的充值明细");
    EXPECT_EQ(w.RzLabel3->text(), "以下显示 [李明] 的会员卡付款明细");
    EXPECT_EQ(w.DBGridEh2->Rows->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "房间");

    QString window;
    QStringList detailLines;
    // Runs while the modal is open, so it copies the class name and the lines out before closing
    // it.
    AnswerModals({[&](QWidget* modal) {
        window = QString::fromLatin1(modal->metaObject()->className());
        if (auto* detail = qobject_cast<TFkxfmx*>(modal)) detailLines = Column(detail->DBGridEh2, "Pkid");
        modal->close();
    }});
    // Row 1 is the 会员卡 payment. The window it opens lists L1 alone, while the member's own list
    // above has L1, L2 and L6, so the two can't be confused.
    Click(w.DBGridEh3, 1, true);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(window, "TFkxfmx");
    EXPECT_EQ(detailLines, QStringList{"L1"});

    // Typing alone refilters this list, unlike the two windows that wait for their button.
    w.RzEdit3->setText(QStringLiteral("002"));  // part of a card number
    EXPECT_EQ(Column(w.DBGridEh1, "zdkhxm"), QStringList{"王五"});
    w.RzComboBox1->setCurrentIndex(2);  // 日结时间: the day-ends come two days later
    EXPECT_TRUE(w.DBGridEh1->IsEmpty());
}

TEST_P(MemberQueryWindowsTest, PointsLedgerWaitsForFindAndExportsItsRows)
{
    TFjfmxtj w(host());
    w.show();
    EXPECT_EQ(w.labtitle->text(), "积分明细查询");
    EXPECT_EQ(w.windowTitle(), "积分明细统计");
    EXPECT_TRUE(w.DBGridEh5->IsEmpty());
    w.RzBitBtn1->click();
    EXPECT_EQ(Column(w.DBGridEh5, "jfzdh"), (QStringList{"J1", "J2", "J3", "J4", "J5", "J6"}));
    EXPECT_EQ(w.DBGridEh5->FooterText("zdjf"), "19.50");
    w.RzComboBox4->setCurrentIndex(2);  // 扣减积分
    EXPECT_EQ(w.DBGridEh5->LoadedRows(), 6);
    w.RzBitBtn1->click();
    ASSERT_EQ(Column(w.DBGridEh5, "jfzdh"), (QStringList{"J3", "J5"}));

    const QString target = m_dir.path() + "/points";
    // Queued in the order the dialogs appear, and before the click that opens them.
    AnswerModals({SaveFileAs(target), ClickButton("OK")});
    w.RzBitBtn2->click();
    EXPECT_EQ(PendingModalActions(), 0);
    // The target was given without an extension, and .xls is added on the way. The content is
    // UTF-8 text with tabs between the columns.
    QFile f(target + ".xls");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // One title line and the two filtered rows, J3 and J5: the export follows the list as shown.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("单号\t积分时间")));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("J3\t")));
    EXPECT_TRUE(rows[1].contains(QStringLiteral("-5.00")));
}
}  // namespace
