/*
 * Drives the maintenance window as an operator would: sets its fields, clicks its buttons and
 * checks both the message shown and what is left in the site. A click opens modal boxes that block
 * until they are answered, so the answers are queued with AnswerModals before the click, and
 * PendingModalActions tells afterwards whether one went unused. SetUp gives each test a logged-in
 * administrator, one occupied tag and one open line, and lines() shows whether that line survived.
 */
#include "../BackOfficeFixture.h"
#include "app/WorkProgress.h"
#include "login/OperatorRights.h"
#include "maintenance/MaintenancePage.h"
#include "main/TFxttc.h"
#include "maintenance/OperatorBackup.h"
#include "maintenance/SiteBackup.h"
#include "maintenance/SiteRestore.h"
#include "messages/StationMessenger.h"
#include "settings/SettingsResult.h"
#include "parameters/TFxtcssz.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
class MaintenancePageTest : public BackOfficeTest {
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        // The base SetUp may skip the test or fail fatally, and neither stops this override by
        // itself, so it returns before touching the database.
        if (IsSkipped() || HasFatalFailure()) return;
        LogInAsAdmin();
        // The line below lies on this tag. While the status is 1 the line is in order; with status
        // 0 the correction treats it as an orphan, which CorrectionShowsItsMemo uses.
        fdm->Run("INSERT INTO Sph (Deskcode, Deskstatus, Deskzsp) VALUES ('101', 1, '101')");
        fdm->Run("INSERT INTO TLbxf (Pkid, fth, xmbm, xssl, xfje) VALUES ('L1', '101', 'X1', 1, 10)");
    }
    int lines() { return fdm->Scalar("SELECT count(*) FROM TLbxf").toInt(); }
    // Points the backup folder at place/taken/bak, where a file named "taken" stands in the way.
    void blockBackupFolder(const QTemporaryDir& place)
    {
        // A folder cannot be made below a regular file, so a backup fails here without relying on
        // folder permissions, which a privileged account could pass over.
        QFile blocker(place.filePath("taken"));
        // A fatal assertion leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        fdm->Ini().writeString("Dbpth", place.filePath("taken/bak"), "Dbpath1");
    }
};
DB_TEST_SUITE(MaintenancePageTest);

TEST_P(MaintenancePageTest, InitialisationAsksThreeTimesBacksUpAndCloses)
{
    QTemporaryDir backups;
    fdm->Ini().writeString("Dbpth", backups.path(), "Dbpath1");
    TFxtcssz window(main->Desk());
    window.show();
    auto* page = window.findChild<MaintenancePage*>();
    ASSERT_NE(page, nullptr);
    window.findChild<QCheckBox*>("RzCheckBox19")->setChecked(true);

    // Stopping at the last question changes nothing.
    AnswerModals({ClickButton("Yes"), ClickButton("No"), ClickButton("No")});
    page->RzBitBtn8->click();
    EXPECT_EQ(lines(), 1);

    QString done;
    // Three questions get Yes, and the fourth box is the result, whose text lands in done.
    AnswerModals({ClickButton("Yes"), ClickButton("Yes"), ClickButton("Yes"), ClickButton("OK", &done)});
    page->RzBitBtn8->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(done, "初始化成功！");
    EXPECT_EQ(lines(), 0);
    EXPECT_FALSE(window.isVisible());
    // The button was pressed twice, so a single folder means that only one of the two rounds left
    // a backup.
    if (kind() == DbKind::Sqlite) { EXPECT_EQ(QDir(backups.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1); }
}

TEST_P(MaintenancePageTest, MemberCleanUpNeedsTheCardNumber)
{
    TFxtcssz window(main->Desk());
    window.show();
    auto* page = window.findChild<MaintenancePage*>();
    // The clean-up is ticked but no card number is typed. The only queued answer is an OK, so the
    // message has to come before any question.
    page->RzCheckBox42->setChecked(true);
    QString seen;
    AnswerModals({ClickButton("OK", &seen)});
    page->RzBitBtn15->click();
    EXPECT_EQ(seen, "请填写卡号！");
}

TEST_P(MaintenancePageTest, CorrectionShowsItsMemo)
{
    // Status 0 turns the line from SetUp into an orphan, as nobody occupies its tag. The
    // correction deletes it and names tag 101 in the memo.
    fdm->Run("UPDATE Sph SET Deskstatus = 0");
    TFxtcssz window(main->Desk());
    window.show();
    auto* page = window.findChild<CorrectionPage*>();
    ASSERT_NE(page, nullptr);
    // Sized beforehand because the queued answers keep pointers to its elements; a list that grew
    // later could move them.
    QStringList seen(3);
    AnswerModals({ClickButton("Yes"), ClickButton("No"), ClickButton("Yes"), ClickButton("OK", &seen[0]),
                  ClickButton("OK", &seen[1])});
    page->RzBitBtn16->click();
    EXPECT_EQ(seen[0], "数据校正成功！");
    EXPECT_EQ(seen[1], "校正日志已被存在软件的目录下");
    EXPECT_TRUE(page->RzMemo1->toPlainText().contains("手牌101"));
    EXPECT_EQ(lines(), 0);
}
TEST_P(MaintenancePageTest, TheBackupFolderIsShownAndNeverStoredUnusable)
{
    QTemporaryDir place;
    const QString stored = place.filePath("autobak");
    fdm->Ini().writeString("Dbpth", stored, "Dbpath1");
    TFxtcssz window(main->Desk());
    window.show();
    auto* page = window.findChild<MaintenancePage*>();
    EXPECT_EQ(page->RzEdit1->text(), stored);

    QFile blocker(place.filePath("a file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // An empty text, blanks alone and a path below a regular file each have to bring a message
    // other than the success one and leave the stored folder as it was.
    for (const QString& unusable : {QString(), QStringLiteral("   "), place.filePath("a file/backups")}) {
        page->RzEdit1->setText(unusable);
        QString seen;
        AnswerModals({ClickButton("OK", &seen)});
        page->RzBitBtn9->click();
        EXPECT_NE(seen, "保存成功！") << qPrintable(unusable);
        EXPECT_FALSE(seen.isEmpty());
        EXPECT_EQ(fdm->Ini().readString("Dbpth", QString(), "Dbpath1"), stored);
    }
    // The slash at the end is not stored: new/backups/ is read back as new/backups.
    page->RzEdit1->setText(place.filePath("new/backups/"));
    QString seen;
    AnswerModals({ClickButton("OK", &seen)});
    page->RzBitBtn9->click();
    EXPECT_EQ(seen, "保存成功！");
    EXPECT_EQ(fdm->Ini().readString("Dbpth", QString(), "Dbpath1"), place.filePath("new/backups"));

    // Blanks at the end are part of the folder's name, in the file too.
    page->RzEdit1->setText(place.filePath("blank  "));
    AnswerModals({ClickButton("OK", &seen)});
    page->RzBitBtn9->click();
    EXPECT_EQ(seen, "保存成功！");
    EXPECT_TRUE(QFileInfo(place.filePath("blank  ")).isDir());
    EXPECT_FALSE(QFileInfo::exists(place.filePath("blank")));
    // A second SystemIni reads the file afresh, so this covers what reached the disk and not just
    // what the open settings object holds.
    EXPECT_EQ(SystemIni(fdm->Ini().filePath()).readString("Dbpth", QString(), "Dbpath1"), place.filePath("blank  "));
}

TEST_P(MaintenancePageTest, AFailedBackupTellsWhy)
{
    QTemporaryDir place;
    ASSERT_NO_FATAL_FAILURE(blockBackupFolder(place));
    TFxtcssz window(main->Desk());
    window.show();
    auto* page = window.findChild<MaintenancePage*>();
    QString seen;
    AnswerModals({ClickButton("OK", &seen)});
    page->RzBitBtn11->click();
    EXPECT_TRUE(seen.startsWith("备份失败！")) << qPrintable(seen);
    EXPECT_TRUE(seen.contains("taken/bak")) << qPrintable(seen);
    // The path has to reach the system log as well as the operator, and the count of 1 shows that
    // one failure is logged once.
    EXPECT_EQ(fdm->Scalar("SELECT count(*) FROM xtrz WHERE xtrz_lb = 'TC' AND xtrz_nr LIKE ?", {"备份失败：%taken/bak%"}).toInt(), 1);
}

TEST_P(MaintenancePageTest, TheExitBackupTellsWhyItFailed)
{
    QTemporaryDir place;
    ASSERT_NO_FATAL_FAILURE(blockBackupFolder(place));
    // This flag and the local server are set before FormShow and before the dialog is built; the
    // assertion on the button checks that the dialog is ready for the click.
    fdm->Run("UPDATE Syd SET sy_bf = 1 WHERE Sydbm = '0000'");
    fdm->ServerIsLocal = true;
    main->FormShow();
    TFxttc dialog(*main);
    dialog.show();
    ASSERT_TRUE(dialog.RzBitBtn1->isVisible());
    QString seen;
    // The answer No goes to the box that reports the failed backup. The dialog must then stay
    // open, so the program is not left without the operator's say.
    AnswerModals({ClickButton("No", &seen)});
    dialog.RzBitBtn1->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_TRUE(seen.contains("taken/bak")) << qPrintable(seen);
    EXPECT_TRUE(dialog.isVisible());
}

// The stations read the restored site again: each is told once the restore went through; a
// restore that failed tells nobody.
TEST_P(MaintenancePageTest, ARestoreThatWentThroughTellsEveryStation)
{
    QTemporaryDir backups;
    fdm->Ini().writeString("Dbpth", backups.path(), "Dbpath1");
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(backups.path(), QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);
    // Kept in a variable because both ends need it: the till takes it as its first port and the
    // maintenance station as its second.
    const quint16 tillPort = FreeUdpPort();
    StationMessenger till(LoopbackStation(QStringLiteral("10.9.0.2"), tillPort, FreeUdpPort()));
    ASSERT_TRUE(till.Listen());
    // Attached before the first restore, so a notice that comes in while the window is still busy
    // is recorded too.
    QSignalSpy told(&till, &StationMessenger::SiteRestored);
    main->SetStationEndpoints(LoopbackStation(QStringLiteral("10.9.0.1"), FreeUdpPort(), tillPort));
    TFxtcssz window(main->Desk());
    window.show();
    auto* page = window.findChild<MaintenancePage*>();
    ASSERT_NE(page, nullptr);
    const auto restore = [&](const QString& file) {
        page->RzEdit4->setText(file);
        QString said;
        AnswerModals({ClickButton("Yes"), ClickButton("OK", &said)}, 120000);
        page->RzBitBtn12->click();
        EXPECT_EQ(PendingModalActions(), 0);
        return said;
    };

    const QString notABackup = backups.filePath("not-a-backup.bak");
    QFile written(notABackup);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("not a database");
    written.close();
    EXPECT_TRUE(restore(notABackup).startsWith(RestoreFailedText));
    // A notice travels through the event loop and could arrive after the click has returned, so
    // the test gives it 300 ms before taking silence as the result.
    EXPECT_FALSE(told.wait(300));

    EXPECT_TRUE(restore(backup.LastFile).startsWith(RestoreDoneText));
    // The notice may have come in while the last box was still open, and wait() sees only later
    // signals, so the count is looked at first.
    EXPECT_TRUE(told.count() == 1 || told.wait(3000));
    // One request after two restores: the failed one did not ask for the program to end.
    EXPECT_EQ(ends.requests, 1);
}

// Esc on the restore's box while it can stop is 取消: the site stays as it was, the program goes on.
TEST_P(MaintenancePageTest, EscWhileARestoreCanStopLeavesTheSiteAsItWas)
{
    QTemporaryDir backups;
    fdm->Ini().writeString("Dbpth", backups.path(), "Dbpath1");
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(backups.path(), QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);
    // The backup holds this line. A restore that went through would bring it back, so a count of 0
    // at the end shows the site was left alone.
    fdm->Run("DELETE FROM TLbxf");
    TFxtcssz window(main->Desk());
    window.show();
    auto* page = window.findChild<MaintenancePage*>();
    ASSERT_NE(page, nullptr);
    page->RzEdit4->setText(backup.LastFile);
    QString pressedAt;
    QTimer watcher;
    // An interval of 0 fires at each turn of the event loop, so even a short stage in which the
    // restore can stop is noticed.
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = window.findChild<QProgressDialog*>(QStringLiteral("ProgressWindow"));
        auto* cancel = box ? box->findChild<QPushButton*>(QStringLiteral("ProgressCancel")) : nullptr;
        // Goes on only while no key has been sent and the cancel button is showing, since that
        // button marks the time in which the restore can still stop.
        if (!pressedAt.isEmpty() || !box || !box->isVisible() || !cancel || !cancel->isVisible()) return;
        // The keys go where the operator sees them: to the box, the active window.
        if (!box->isActiveWindow()) return box->activateWindow();
        // Set before the key is sent, so a timer turn that runs while the key is being handled
        // finds the press already made.
        pressedAt = box->labelText();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    watcher.start();
    QString said;
    AnswerModals({ClickButton("Yes"), ClickButton("OK", &said)}, 120000);
    page->RzBitBtn12->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_FALSE(pressedAt.isEmpty());
    EXPECT_TRUE(said.startsWith(RestoreStoppedText)) << qPrintable(pressedAt + u'\n' + said);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(ends.requests, 0);
}

TEST_P(MaintenancePageTest, BackupAndTheWindowNeedAMaintenanceRight)
{
    QTemporaryDir place;
    NoProgress unwatched;
    fdm->Ini().writeString("Dbpth", place.path(), "Dbpath1");
    main->OperatorRights.xtcsh = false;
    main->OperatorRights.xtcssz = false;
    const SettingsResult refused = RunOperatorBackup(main->Desk(), unwatched);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, NoRightText);
    // No folder at all shows that the right is checked before anything is written.
    EXPECT_EQ(QDir(place.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 0);

    // 系统维护 with neither tab's right: told so, no empty window.
    QString opened;
    QString seen;
    AnswerModals({[&](QWidget* modal) {
        // Runs while the box is open: it notes the class and the label texts, then closes the box
        // so that OpenWindow can return.
        opened = QString::fromLatin1(modal->metaObject()->className());
        for (const QLabel* label : modal->findChildren<QLabel*>()) seen += label->text();
        modal->close();
    }});
    main->OpenWindow("TFxtcssz");
    EXPECT_EQ(PendingModalActions(), 0);
    // The class name tells the message box from the maintenance window, which would be TFxtcssz.
    EXPECT_EQ(opened, "TFWxts");
    EXPECT_TRUE(seen.contains(NoRightText)) << qPrintable(seen);

    main->OperatorRights.xtcssz = true;  // the correction's right also backs up before it corrects
    EXPECT_TRUE(RunOperatorBackup(main->Desk(), unwatched).ok);
    EXPECT_EQ(QDir(place.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}
}  // namespace
