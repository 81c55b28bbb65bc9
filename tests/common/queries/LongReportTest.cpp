#include "QueryFixture.h"
#include "dialogs/ProgressWindow.h"
#include "queries/QueryGrid.h"
#include "queries/TFxfmxcx.h"
#include "support/ModalHelper.h"
#include "support/ProgressTurns.h"
#include "support/TableHeld.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimeEdit>

// A report over a year's lines shows its progress while it runs, the window's events run meanwhile,
// and "取消" at any time leaves the report empty, not half-done; a report found at once shows no
// progress at all.
namespace {
// The pages the SQLite connection fetched since the last call (from its cache or the file): how much
// a report read, whatever the machine's speed; nothing on PostgreSQL.
qint64 PagesFetched(TFdm& fdm)
{
    sqlite3* db = SqliteHandleOf(fdm.ADOCon());
    if (!db) return 0;
    int hits = 0, misses = 0, highest = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_HIT, &hits, &highest, 1);
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
    return qint64(hits) + misses;
}

class LongReportTest : public QueryRowsTest {
protected:
    void SetUp() override
    {
        QueryRowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Lines every minute of a year's business, each 1.00.
        if (kind() == DbKind::Sqlite)
            fdm->Run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO lbxf (Pkid, xmbm, xmmc, xssl, xfje, xfsj) "
                                    "SELECT 'L' || i, '01', 'A' || (i % 7), 1, 1, datetime('2026-01-01', '+' || i || ' minutes') FROM n")
                         .arg(Lines - 1));
        else
            fdm->Run(QStringLiteral("INSERT INTO lbxf (Pkid, xmbm, xmmc, xssl, xfje, xfsj) "
                                    "SELECT 'L' || i, '01', 'A' || (i % 7), 1, 1, TIMESTAMP '2026-01-01' + i * INTERVAL '1 minute' "
                                    "FROM generate_series(0, %1) AS n(i)")
                         .arg(Lines - 1));
    }
    // A year of lines is read in a fraction of a second on PostgreSQL: there the report waits,
    // besides, for another connection that holds the lines' table.
    std::unique_ptr<TableHeld> holdLinesFor(int ms)
    {
        return kind() == DbKind::Postgres ? std::make_unique<TableHeld>(settings(), QStringLiteral("lbxf"), ms) : nullptr;
    }
    // The item sales detail over the year, listing the items holding "A".
    void openOnTheYear(TFxfmxcx& w)
    {
        w.show();
        w.RzDateTimePicker1->setDate(QDate(2026, 1, 1));
        w.RzDateTimePicker2->setTime(QTime(0, 0));
        w.RzDateTimePicker3->setDate(QDate(2026, 12, 31));
        w.RzDateTimePicker4->setTime(QTime(23, 59, 59));
        w.RzEdit3->blockSignals(true);
        w.RzEdit3->setText(QStringLiteral("A"));
        w.RzEdit3->blockSignals(false);
    }
    static constexpr int Lines = 500000;
};
DB_TEST_SUITE(LongReportTest);

TEST_P(LongReportTest, AYearsReportKeepsTheWindowAliveAndShowsItsProgress)
{
    TFxfmxcx w(*fdm);
    openOnTheYear(w);
    w.activateWindow();
    w.RzEdit3->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w.RzEdit3);
    // The turns of the event loop while the box shows, and those within the report's statement.
    int turns = 0, turnsWithinTheStatement = 0;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QProgressDialog* box = ShownProgress();
        if (!box || box->labelText() != u"正在查询，请稍候……") return;
        ++turns;
        if (StatementRunning(*fdm)) ++turnsWithinTheStatement;
        EXPECT_FALSE(w.RzBitBtn1->isEnabled()) << "a second query could start";
    });
    watcher.start();
    const auto held = holdLinesFor(3000);
    w.RzBitBtn1->click();
    EXPECT_GE(turns, 2) << "the window's events ran only as the box showed";
    if (kind() == DbKind::Sqlite) EXPECT_GT(turnsWithinTheStatement, 0) << "the window waited for the whole statement";
    EXPECT_EQ(w.DBGridEh2->FooterText("xfje"), QStringLiteral("%1.00").arg(Lines));
    EXPECT_TRUE(w.RzBitBtn1->isEnabled());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.RzEdit3);
}

// 取消 a while into the report (the window's events have run a few times since the box showed):
// the report stops there, the grid is empty, nothing is said, the window goes on and the next
// 查找 lists the lines.
TEST_P(LongReportTest, StoppingAReportLeavesItEmpty)
{
    TFxfmxcx w(*fdm);
    openOnTheYear(w);
    PagesFetched(*fdm);
    w.RzBitBtn1->click();
    const qint64 wholeReport = PagesFetched(*fdm);
    ASSERT_EQ(w.DBGridEh2->FooterText("xfje"), QStringLiteral("%1.00").arg(Lines));
    int turnsShown = 0;
    bool pressed = false;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (pressed || !ProgressShown() || ++turnsShown < 3) return;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* cancel = top->findChild<QPushButton*>(QStringLiteral("ProgressCancel")); cancel && cancel->isVisible()) {
                pressed = true;
                cancel->click();
            }
    });
    watcher.start();
    QString tip;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    // On PostgreSQL the lines' table is held far longer than any report takes: the report stopped
    // while another connection still held it.
    auto held = holdLinesFor(60000);
    w.RzBitBtn1->click();
    const qint64 stoppedReport = PagesFetched(*fdm);
    watcher.stop();
    if (kind() == DbKind::Sqlite) EXPECT_LT(stoppedReport, wholeReport) << "the report ran on after 取消";
    else EXPECT_TRUE(held->StillHeld()) << "the report ran on after 取消";
    held.reset();
    EXPECT_EQ(PendingModalActions(), 1) << qPrintable(tip);
    AnswerModals({});
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(w.DBGridEh2->IsEmpty());
    EXPECT_NE(w.DBGridEh2->FooterText("xfje"), QStringLiteral("%1.00").arg(Lines));
    EXPECT_FALSE(ProgressShown());
    w.RzBitBtn1->click();
    EXPECT_EQ(w.DBGridEh2->FooterText("xfje"), QStringLiteral("%1.00").arg(Lines));
}

// A report found at once shows no progress and leaves the focus where the operator types; one that
// lasts a tenth of a second shows it, and gives the focus back. The work's clock is held: a report
// lasts what the test says, however busy the machine.
TEST_P(LongReportTest, AQuickReportShowsNoProgressAndKeepsTheFocus)
{
    Insert("TLbxf", {{"Pkid", "T1"}, {"xmbm", "01"}, {"xmmc", "A3"}, {"xssl", 1}, {"xfje", 1}, {"xfsj", At(QDate(2026, 1, 1), "00:03:00")}});
    TFxfmxcx w(*fdm);
    openOnTheYear(w);
    w.RzComboBox2->blockSignals(true);
    w.RzComboBox2->setCurrentIndex(1);  // the open lines
    w.RzComboBox2->blockSignals(false);
    w.activateWindow();
    w.RzEdit3->setFocus();
    bool shown = false;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] { shown = shown || ProgressShown(); });
    watcher.start();
    const auto clockBack = qScopeGuard([] { ProgressWindow::SetWorkClockForTests({}); });
    struct Case { const char* name; qint64 lastedMs; bool shows; };
    for (const Case& c : {Case{"found at once", 0, false}, Case{"a tenth of a second", 100, true}}) {
        SCOPED_TRACE(c.name);
        ProgressWindow::SetWorkClockForTests([&c] { return c.lastedMs; });
        shown = false;
        // Each key runs the report again.
        QTest::keyClick(w.RzEdit3, Qt::Key_Backspace);
        QTest::keyClicks(w.RzEdit3, QStringLiteral("3"));
        QApplication::processEvents();
        EXPECT_EQ(shown, c.shows);
        EXPECT_EQ(w.DBGridEh2->LoadedRows(), 1);
        EXPECT_EQ(QApplication::focusWidget(), w.RzEdit3);
    }
}
}  // namespace
