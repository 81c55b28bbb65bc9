/*
 * Drives the handover window against a test database, from opening it through its buttons to the
 * rows stamped, the slips sent and the request to end the program. The fixture books an open shift
 * an hour old and puts a recorder in place of the printer, so that a test can read a slip's text.
 * Answers to the modal boxes are queued before the click that raises them, because that click does
 * not return until the boxes are closed. Two further tests build a report by hand and render its
 * template without a database.
 */
#include "support/HeldClock.h"
#include "support/ProgramEndRecorder.h"
#include "support/ProgramFolder.h"
#include "support/RecordingSlipOutput.h"
#include "support/SlipLayout.h"
#include "HandoverRows.h"
#include "app/ProgramEnd.h"
#include "dialogs/FileDialogs.h"
#include "handover/TFczyjb.h"
#include "members/MemberWithdrawal.h"
#include "slips/SlipSource.h"
#include "support/ModalHelper.h"
#include "support/SiteFolderDialogs.h"
#include "support/SiteVisitor.h"
#include "support/SqliteLocks.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

namespace {
}  // namespace

class HandoverWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or a skip in the base only returns from the base, so without this line
        // the set-up would go on to use a database that may not be there.
        if (HasFatalFailure() || IsSkipped()) return;
        session.OperatorCode = "A01";
        session.OperatorName = "张三";
        session.StationCode = "0000";
        session.AreaCode = "0000";
        session.StationAllowsHandover = true;
        session.OperatorMayHandOver = true;
        rep = std::make_unique<TFDMRep>(std::make_unique<SqlSlipSource>(*fdm), BuiltProgramFolder(),
                                        [] { return SlipSession{"A01", "0000", "0000"}; });
        auto out = std::make_unique<RecordingSlipOutput>(&sent);
        recorder = out.get();
        rep->SetOutput(std::move(out));
        // The name that the preview test expects back as the slip's destination, stored on the row
        // of the session's station.
        fdm->Run("UPDATE Syd SET sy_dyjmc=? WHERE Sydbm=?", {"前台打印机", "0000"});
        // Rows of the open shift, an hour old, by this operator and another one.
        hourAgo = fdm->ServerNow().addSecs(-3600);
        HandoverRows r{*fdm};
        r.Bill("B1", hourAgo, "A01", "现金", "88.50");
        r.Bill("B2", hourAgo, "B02", "现金", "11.50");
        // 200.00 received for 240.00 credited, so the reports are expected to show a bonus of
        // 40.00.
        r.TopUp("C1", hourAgo, "200.00", "240.00");
    }

    // Uses show() and not exec(), so control returns to the test at once. A test that needs other
    // rights changes session before calling this. The window refers to rep and fdm, so it must be
    // destroyed before the fixture is torn down.
    std::unique_ptr<TFczyjb> Open()
    {
        auto w = std::make_unique<TFczyjb>(*fdm, *rep, session);
        w->show();
        return w;
    }

    QDateTime hourAgo;  // when the open shift's rows were booked
    HandoverSession session;
    std::unique_ptr<TFDMRep> rep;
    // Not owned: it points at the output held by rep and dangles once a test gives rep another
    // one.
    RecordingSlipOutput* recorder = nullptr;
    // Filled by the recorder, one entry a slip, in the order sent. A test clears it to look at
    // later slips alone.
    QList<SentSlip> sent;
    // Counts the requests to end the program: none after a preview or a refusal, one after a
    // confirmed handover, even one that failed.
    ProgramEndRecorder end;
};
DB_TEST_SUITE(HandoverWindowTest);

TEST_P(HandoverWindowTest, ShowsThePeriodAndPreviewsTheOpenShift)
{
    const QDateTime now = fdm->ServerNow();
    // The clock stands still so that the end time the window reads equals now; otherwise a second
    // passing between the two reads would break the comparison.
    const HeldClock held(now);
    auto w = Open();
    EXPECT_EQ(w->findChild<QLabel*>("Jbyglab")->text(), "A01");
    // The site's first handover: the start proposed is the first business not yet handed over,
    // which the operator may change; the end is the server time and fixed.
    EXPECT_TRUE(w->RzDateTimePicker1->isEnabled());
    EXPECT_FALSE(w->RzDateTimePicker2->isEnabled());
    EXPECT_EQ(w->Start(), hourAgo);
    EXPECT_EQ(w->End(), now);

    w->findChild<QPushButton*>("RzBitBtn1")->click();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].text.contains(hourAgo.toString("yyyy-MM-dd hh:mm:ss"))) << sent[0].text.toStdString();
    EXPECT_FALSE(sent[0].text.contains("1899"));
    EXPECT_TRUE(sent[0].destination.preview);
    EXPECT_EQ(sent[0].destination.printerName, "前台打印机");
    EXPECT_TRUE(sent[0].text.contains("预览(A01)"));
    EXPECT_TRUE(sent[0].text.contains("100.00"));  // both operators' cash, as the handover stamps it: 88.50 + 11.50
    EXPECT_TRUE(sent[0].text.contains("全店截至本班结束尚未交班"));
    EXPECT_TRUE(sent[0].text.contains("充值实收：200.00"));
    EXPECT_TRUE(sent[0].text.contains("充值优惠：40.00"));
    EXPECT_EQ(HandoverRows{*fdm}.OpenMarks(), 13);  // a preview stamps nothing
    EXPECT_EQ(end.requests, 0);
}

// The cash a member withdrew left the drawer: the preview and the sheet show it on its own line,
// the top-up line as it was, and the handover stamps its row.
TEST_P(HandoverWindowTest, AWithdrawalIsOnTheSheetOnALineOfItsOwn)
{
    fdm->Run("INSERT INTO hy (Id, hybh, Status, hyfl, hyflms, czje, xfcs) VALUES ('M1', '8001', 'KY', 'CZ', '储值卡', 50, 0)");
    // Paid out before the window opens, so that it lies within the period whose end is the server
    // time at opening.
    const WithdrawalResult paidOut = Withdraw(*fdm, {"M1", Money::fromYuan(20), "A01", "0000"});
    ASSERT_TRUE(paidOut.ok);
    auto w = Open();
    w->findChild<QPushButton*>("RzBitBtn1")->click();
    AnswerModals({ClickButton("Yes")});
    w->findChild<QPushButton*>("RzBitBtn2")->click();
    ASSERT_TRUE(w->LastRun().handedOver);
    EXPECT_EQ(fdm->Scalar("SELECT Czjbbc FROM hycz WHERE Czdh = ?", {paidOut.number}).toString(), w->LastRun().number);
    // The preview comes first and the handover's sheet second. The same three amounts are required
    // on both, so a withdrawal netted against the top-ups, 200.00 - 20.00 = 180.00, would fail.
    ASSERT_EQ(sent.size(), 2);
    for (const SentSlip& slip : sent) {
        EXPECT_TRUE(slip.text.contains("会员取现：20.00")) << slip.text.toStdString();
        EXPECT_TRUE(slip.text.contains("充值实收：200.00"));
        EXPECT_TRUE(slip.text.contains("充值优惠：40.00"));
    }
}

TEST_P(HandoverWindowTest, HandsOverPrintsAndEndsTheProgram)
{
    auto w = Open();
    QString question;
    AnswerModals({ClickButton("Yes", &question)});
    w->findChild<QPushButton*>("RzBitBtn2")->click();
    EXPECT_EQ(question, "交班后系统会自动退出,确认交班吗？");
    // Zero means the queued answer was used up; a question that was not asked would leave one
    // pending.
    EXPECT_EQ(PendingModalActions(), 0);

    EXPECT_TRUE(w->LastRun().handedOver);
    const QString number = w->LastRun().number;
    EXPECT_EQ(number, QDate::currentDate().toString("yyyyMM") + "0000");
    EXPECT_EQ(HandoverRows{*fdm}.OpenMarks(), 0);
    // B2 was booked by operator B02, yet A01's handover stamps it too.
    EXPECT_EQ(fdm->Scalar("SELECT jbbc FROM Jzzd WHERE Zdh='B2'").toString(), number);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].text.contains("交班(A01)"));
    EXPECT_TRUE(sent[0].text.contains("100.00"));  // both operators' cash: 88.50 + 11.50
    EXPECT_EQ(end.requests, 1);
    EXPECT_EQ(w->result(), QDialog::Accepted);

    // The reprint shows the same handover again.
    sent.clear();
    // A new window finds the handover just made, so its start is now fixed and its reprint button
    // has something to show.
    auto again = std::make_unique<TFczyjb>(*fdm, *rep, session);
    again->show();
    EXPECT_FALSE(again->RzDateTimePicker1->isEnabled());
    again->findChild<QPushButton*>("RzBitBtn4")->click();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].text.contains("补(A01)"));
    EXPECT_TRUE(sent[0].text.contains("100.00"));
    // The reprint reports the number already given and does not draw a new one.
    EXPECT_EQ(again->LastRun().number, number);
}

TEST(HandoverReportTemplate, KnowsEveryNameItUses)
{
    SlipRow stationRow;
    stationRow.set("Sy_bt1", "浴场");
    ShiftReport report;
    report.payments = {PaymentTotal{"现金", Money(), Money::fromCents(1050)}};
    report.valueCardMembers = report.discountCardMembers = {NamedCount{"金卡", 2}};
    // Three tags in each list: the total line has to add both, 3 + 3 = 6.
    report.tagsInHouse = report.tagsLeft = {NamedCount{"男宾手牌", 3}};
    report.topUpBonus = Money::fromCents(-1000);
    report.withdrawn = Money::fromCents(2050);
    QString error;
    // Collects the names the template uses but the report does not supply. Rendering can succeed
    // in spite of them, so the list is checked by itself.
    QStringList unknown;
    const std::optional<RenderedSlip> slip = RenderSlipJob(BuildShiftReport(StationPrinting::fromRow(stationRow), report),
                                                           BuiltProgramFolder(), &error, &unknown);
    ASSERT_TRUE(slip.has_value()) << error.toStdString();
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(',').toStdString();
    const QString text = SlipPlainText(*slip);
    EXPECT_TRUE(text.contains("10.50"));
    EXPECT_TRUE(text.contains("总手牌：6位"));
    EXPECT_TRUE(text.contains("充值优惠：-10.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("会员取现：20.50")) << text.toStdString();
}

// The report is laid out for the station's paper: five-digit amounts stay whole on each width.
TEST(HandoverReportTemplate, AmountsNeverBreakOnAnyPaper)
{
    ShiftReport report;
    report.mode = ShiftMode::HandOver;
    report.operatorCode = "A01";
    // 1234567 cents print as 12345.67. The two rows swap signs, so that both amount columns must
    // hold the longer form, -12345.67, nine characters wide.
    report.payments = {PaymentTotal{"会员卡支付", Money::fromCents(1234567), Money::fromCents(-1234567)},
                       PaymentTotal{"现金", Money::fromCents(-1234567), Money::fromCents(1234567)}};
    report.topUpReceived = Money::fromCents(1234567);
    report.topUpBonus = Money::fromCents(-1234567);
    report.withdrawn = Money::fromCents(1234567);
    report.valueCardMembers = report.discountCardMembers = {NamedCount{"钻石卡", 12345}};
    report.tagsInHouse = report.tagsLeft = {NamedCount{"男宾手牌", 12345}};
    for (const char* paper : {"58", "76", "80", ""}) {
        StationPrinting station;
        station.paper = QString::fromUtf8(paper);
        QString error;
        const std::optional<RenderedSlip> slip = RenderSlipJob(BuildShiftReport(station, report), BuiltProgramFolder(), &error);
        ASSERT_TRUE(slip.has_value()) << error.toStdString();
        EXPECT_TRUE(SlipPlainText(*slip).contains("-12345.67"));
        const QStringList faults = SlipLayoutFaults(*slip);
        EXPECT_TRUE(faults.isEmpty()) << "paper \"" << paper << "\":\n" << faults.join(u'\n').toStdString();
    }
}

// Takes the same path as a real handover up to the question. After No the marks are all still
// open, no slip is sent and the program is not asked to end.
TEST_P(HandoverWindowTest, NoAnswerChangesNothing)
{
    auto w = Open();
    AnswerModals({ClickButton("No")});
    w->RzBitBtn2->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(HandoverRows{*fdm}.OpenMarks(), 13);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(end.requests, 0);
}

TEST_P(HandoverWindowTest, RefusesARepeatedHandover)
{
    // Opened first, so that it still holds a period which is then handed over behind its back.
    auto w = Open();
    // Meanwhile the operator handed over at another station.
    ASSERT_TRUE(ShiftHandover(*fdm, "A01", "0000").HandOver(w->Start(), w->End(), QDate::currentDate()).ok);
    QString tip;
    // The only answer queued is for the refusal, so the repeat must be noticed before the
    // yes-or-no question is asked.
    AnswerModals({ClickButton("SpeedButton1", &tip)});
    w->RzBitBtn2->click();
    EXPECT_EQ(tip, "不能重复交班！");
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM hbgl").toInt(), 1);
    EXPECT_EQ(end.requests, 0);
}

// An operator's first handover after another's starts where that one ended, and is stored so.
TEST_P(HandoverWindowTest, AFirstHandoverAfterAnothersStartsWhereItEnded)
{
    // Half an hour ago is later than the fixture's rows, so B02's handover covers them and A01
    // starts after it.
    const QDateTime othersEnd = fdm->ServerNow().addSecs(-1800);
    ASSERT_TRUE(ShiftHandover(*fdm, "B02", "0000").HandOver(ShiftHandover::ZeroDate(), othersEnd, QDate::currentDate()).ok);
    auto w = Open();
    // The start stays open to change because A01 has no handover of their own yet, though another
    // operator's end is proposed.
    EXPECT_TRUE(w->RzDateTimePicker1->isEnabled());
    EXPECT_EQ(w->Start(), othersEnd);
    AnswerModals({ClickButton("Yes")});
    w->RzBitBtn2->click();
    EXPECT_EQ(PendingModalActions(), 0);
    ASSERT_TRUE(w->LastRun().handedOver);
    EXPECT_EQ(dateTimeFromSql(fdm->Scalar("SELECT begtime FROM hbgl WHERE jbgh = 'A01'")), othersEnd);
}

TEST_P(HandoverWindowTest, TheNextShiftHandsOverFromWhereTheLastEnded)
{
    // Two hours ago is before the fixture's rows, so this first handover leaves them open for the
    // second.
    const QDateTime lastEnd = fdm->ServerNow().addSecs(-7200);
    ASSERT_TRUE(ShiftHandover(*fdm, "A01", "0000")
                    .HandOver(ShiftHandover::ZeroDate(), lastEnd, QDate::currentDate())
                    .ok);
    auto w = Open();
    // Here the last handover is the operator's own, so the start is fixed, unlike after another
    // operator's.
    EXPECT_FALSE(w->RzDateTimePicker1->isEnabled());
    EXPECT_EQ(w->Start(), lastEnd);
    AnswerModals({ClickButton("Yes")});
    w->RzBitBtn2->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_TRUE(w->LastRun().handedOver);
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM hbgl").toInt(), 2);
    EXPECT_EQ(HandoverRows{*fdm}.OpenMarks(), 0);  // the open shift's rows, an hour old
}

TEST_P(HandoverWindowTest, AFailedHandoverKeepsTheMarksAndStillEnds)
{
    auto w = Open();
    // Dropped only after the window is open, so that the failure comes in the handover itself,
    // once the operator has confirmed it.
    fdm->Run("DROP TABLE Ygtcmx");
    QString tip;
    AnswerModals({ClickButton("Yes"), ClickButton("SpeedButton1", &tip)});
    w->RzBitBtn2->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(tip, "交班失败！");
    EXPECT_FALSE(w->LastRun().handedOver);
    // The dropped table can no longer be counted and is left out: 11 of the 13 marks remain, and
    // all must still be open. With no row in hbgl either, nothing of the failed handover was kept.
    EXPECT_EQ(HandoverRows{*fdm}.OpenMarks("Ygtcmx"), 11);
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM hbgl").toInt(), 0);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(end.requests, 1);
}

TEST_P(HandoverWindowTest, APrintFailureLeavesTheHandoverDone)
{
    auto w = Open();
    recorder->failWith = "打印机缺纸";
    QString warning;
    // The boxes come in this order: the question first, then the printer's message after the
    // handover is stored.
    AnswerModals({ClickButton("Yes"), ClickButton("OK", &warning)});
    w->RzBitBtn2->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(warning, "打印机缺纸");
    EXPECT_TRUE(w->LastRun().handedOver);
    EXPECT_TRUE(w->LastRun().print.failed());
    EXPECT_EQ(HandoverRows{*fdm}.OpenMarks(), 0);
    EXPECT_EQ(end.requests, 1);
}

// The station names a printer this computer does not have: the report still opens in the
// preview after the committed handover.
TEST_P(HandoverWindowTest, PreviewAfterHandoverWithAnUninstalledPrinter)
{
    // Destroys the recorder, so neither recorder nor sent is of use from here on; the real output
    // opens Qt's own preview window.
    rep->SetOutput(std::make_unique<QtSlipOutput>());
    auto w = Open();
    QString shown;
    AnswerModals({ClickButton("Yes"), CloseWindow(&shown)});
    w->RzBitBtn2->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(shown, "QPrintPreviewDialog");
    EXPECT_TRUE(w->LastRun().handedOver);
    // Closing the preview counts as printed, not as a failure.
    EXPECT_EQ(w->LastRun().print.status, SlipResult::Status::Printed) << w->LastRun().print.message.toStdString();
    EXPECT_EQ(end.requests, 1);
}

// 预览本班情况 (F2) where the cashier's program runs in the site's folder: the preview, the print
// dialog its print button opens and its page setup list the folder and are closed, and the program
// still holds the site.
TEST_P(HandoverWindowTest, ThePreviewAndWhatItOpensOverTheSitesFolderLeaveTheCashierHoldingTheSite)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "a PostgreSQL site is no file of the station's";
    rep->SetOutput(std::make_unique<QtSlipOutput>());
    // As the program does at its start.
    const std::unique_ptr<QObject> rule(InstallFileDialogRule());
    const QString database = fdm->ADOCon().databaseName();
    const InTheSitesFolder there(database);
    // SQLite's POSIX locks belong to the whole process, and closing any other descriptor of the
    // file drops them, as a dialog that reads the files in the folder may do. These counts are
    // compared with those after the dialogs.
    const SqliteLocks held = SqliteLocksHeld(database);
    // With no locks at the start, the comparison at the end would pass without proving anything.
    ASSERT_GT(held.database, 0);
    ASSERT_GT(held.sharedMemory, 0);
    auto w = Open();
    // The key press below needs an active window to reach the button.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    SiteFolderListing listing;
    AnswerModals({ListTheSiteFolderAndClose(database, &listing)});
    // The key presses the button a moment later, as a click would show it.
    QTest::keyClick(w.get(), Qt::Key_F2);
    // The key press returns before the preview opens, so this waits, for up to 30 seconds, until
    // the queued action is done and the last dialog is gone.
    EXPECT_TRUE(QTest::qWaitFor([] { return PendingModalActions() == 0 && !QApplication::activeModalWidget(); }, 30000));
    ASSERT_EQ(listing.dialogs.size(), 3) << listing.dialogs.join(u' ').toStdString();
    EXPECT_EQ(listing.dialogs[0], "QPrintPreviewDialog");
    // Where no printer is installed, the print button asks for the PDF file instead.
    EXPECT_TRUE(listing.dialogs[1] == u"QPrintDialog" || listing.dialogs[1] == u"QFileDialog") << listing.dialogs[1].toStdString();
    EXPECT_EQ(listing.dialogs[2], "QPageSetupDialog");
    // A dialog that did not list the folder would make the lock check below meaningless.
    EXPECT_TRUE(listing.unlisted.isEmpty()) << listing.unlisted.join(u' ').toStdString();
    EXPECT_EQ(SqliteLocksHeld(database), held) << listing.dialogs.join(u' ').toStdString();
    EXPECT_TRUE(HoldsItsSqliteSite(*fdm, QStringLiteral("afterpreview")));
}

TEST_P(HandoverWindowTest, HandoverNeedsTheStationAndTheRight)
{
    // The operator's own right stays granted: the station's refusal alone must disable the button.
    session.StationAllowsHandover = false;
    auto w = Open();
    EXPECT_FALSE(w->RzBitBtn2->isEnabled());
    w->RzBitBtn3->click();
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(HandoverRows{*fdm}.OpenMarks(), 13);
}
