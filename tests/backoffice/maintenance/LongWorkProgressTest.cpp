#include "LongWorkBackups.h"
#include "support/SiteRows.h"
#include "support/ProgressTurns.h"
#include "../BackOfficeFixture.h"
#include "main/TFxttc.h"
#include "maintenance/MaintenancePage.h"
#include "maintenance/SiteRestore.h"
#include "parameters/TFxtcssz.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlRecord>
#include <QTimer>

// Long work started from the maintenance window (a restore, a backup, an initialisation) lets the
// window's events run between its steps (counted at the event loop's turns, ProgressTurns.h, whatever
// the machine's speed) and shows what is being done; a restore's "取消" before the restored site
// takes the old one's place leaves the site as it was.
namespace {
const QString ReplacingText = QStringLiteral("正在用恢复的数据替换原有数据……");

// Every table's rows (the system log aside: a stopped restore writes there).
QStringList dumpOf(TFdm& fdm) { return SiteRows(fdm, {QStringLiteral("xtrz")}); }

class LongWorkProgressTest : public BackOfficeTest {
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LogInAsAdmin();
        backups.UseAsBackupFolder(*fdm);
    }
    // A site whose restore takes seconds: lines of a busy season, then backed up.
    QString largeBackup(int lines) { return backups.BackupOfLines(*fdm, lines); }
    // Presses 数据恢复 in the maintenance window with the file chosen, answers its question and
    // gives what the restore said; whileRunning is called on each turn of the event loop.
    QString restoreByWindow(const QString& file, const std::function<void(QProgressDialog*)>& whileRunning = {})
    {
        TFxtcssz window(main->Desk());
        window.show();
        auto* page = window.findChild<MaintenancePage*>();
        EXPECT_NE(page, nullptr);
        if (!page) return {};
        page->RzEdit4->setText(file);
        QTimer watcher;
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* box = window.findChild<QProgressDialog*>(QStringLiteral("ProgressWindow"));
            if (!box || !box->isVisible()) return;
            EXPECT_FALSE(page->RzBitBtn12->isEnabled()) << "a second restore could start";
            if (whileRunning) whileRunning(box);
        });
        watcher.start();
        QString said;
        AnswerModals({ClickButton("Yes"), ClickButton("OK", &said)}, 600000);
        page->RzBitBtn12->click();
        EXPECT_EQ(PendingModalActions(), 0);
        return said;
    }
    LongWorkBackups backups;
};
DB_TEST_SUITE(LongWorkProgressTest);

// QOL_RESTORE_PROGRESS_LINES sets the site's lines (a year of business holds 1,000,000).
TEST_P(LongWorkProgressTest, TheWindowStaysAliveAndShowsEachStageOfARestore)
{
    const int lines = qEnvironmentVariableIsSet("QOL_RESTORE_PROGRESS_LINES") ? qEnvironmentVariableIntValue("QOL_RESTORE_PROGRESS_LINES")
                                                                             : 400000;
    const QString file = largeBackup(lines);
    ASSERT_FALSE(file.isEmpty());
    ProgressTurns turns;
    const QString said = restoreByWindow(file);
    EXPECT_TRUE(said.startsWith(RestoreDoneText)) << qPrintable(said);
    // Counted on the station's own connection, which the restore left open.
    EXPECT_TRUE(said.contains(QStringLiteral("共恢复"))) << qPrintable(said);
    EXPECT_EQ(ends.requests, 1);
    const QStringList stages = turns.Stages();
    EXPECT_TRUE(stages.contains(QStringLiteral("正在检查并升级恢复的数据……"))) << qPrintable(stages.join(u','));
    EXPECT_TRUE(stages.contains(ReplacingText)) << qPrintable(stages.join(u','));
    // The events ran between the steps of each stage with a bar (on SQLite the backup's pages are
    // read, checked and copied; on PostgreSQL the site is copied aside and the rows loaded).
    const QStringList withBars = kind() == DbKind::Sqlite ? QStringList{RestoreReadingText, RestoreCheckingRowsText, ReplacingText}
                                                          : QStringList{RestoreSafetyCopyText, RestoreLoadingText};
    for (const QString& stage : withBars) EXPECT_GE(turns.BarValues(stage), 2) << qPrintable(stage);
    auto fresh = openSecond();
    EXPECT_EQ(fresh->Scalar("SELECT count(*) FROM TLbxf").toInt(), lines);
    EXPECT_EQ(fdm->Scalar("SELECT count(*) FROM TLbxf").toInt(), lines);
}

// 取消 pressed as a stage shows, or a while into it (the work has let the window's events run
// more than once in that stage: a wall time could pass the stage's end on a loaded machine):
// the site is as it was, the operator reads that nothing changed, the program goes on.
TEST_P(LongWorkProgressTest, StoppingBeforeTheSwapLeavesTheSiteAsItWas)
{
    const QString file = largeBackup(kind() == DbKind::Sqlite ? 50000 : 20000);
    ASSERT_FALSE(file.isEmpty());
    const QStringList before = dumpOf(*fdm);
    struct Stop {
        const char* stage;
        int turn;  // of the event loop within the stage, the first as it shows
    };
    const Stop stops[] = {{"正在检查备份文件……", 1},
                          {"正在建立新的数据库……", 1},
                          {"正在另存恢复前的数据……", 2},
                          {"正在读入备份的数据……", 1},
                          {"正在读入备份的数据……", 3},
                          {"正在检查并升级恢复的数据……", 1},
                          // the last stage before the swap: 取消 is still heard as it shows
                          {"正在用恢复的数据替换原有数据……", 1}};
    for (const Stop& stop : stops) {
        // SQLite takes no safety copy, and a backup this program wrote has its pages checked, not its
        // rows loaded.
        const QString stage = QString::fromUtf8(stop.stage);
        if (kind() == DbKind::Sqlite && (stage.contains(u"读入") || stage.contains(u"另存"))) continue;
        SCOPED_TRACE(std::string(stop.stage) + " turn " + std::to_string(stop.turn));
        int turns = 0;
        bool pressed = false;
        const QString said = restoreByWindow(file, [&](QProgressDialog* box) {
            if (pressed || box->labelText() != QString::fromUtf8(stop.stage)) return;
            if (++turns < stop.turn) return;
            auto* cancel = box->findChild<QPushButton*>(QStringLiteral("ProgressCancel"));
            ASSERT_TRUE(cancel && cancel->isVisible());
            pressed = true;
            cancel->click();
        });
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(said.startsWith(RestoreStoppedText)) << qPrintable(said);
        EXPECT_EQ(ends.requests, 0);
        auto fresh = openSecond();
        EXPECT_EQ(dumpOf(*fresh), before);
        EXPECT_EQ(LogRows(QStringLiteral("数据恢复已取消"), QStringLiteral("SC")), 1);
        fdm->Run("DELETE FROM xtrz");
        // A safety copy the stop cut short is not left behind as if it were one.
        for (const QFileInfo& copy : QDir(backups.path()).entryInfoList({QStringLiteral("恢复前的数据*")}, QDir::Files)) {
            EXPECT_TRUE(said.contains(QDir::toNativeSeparators(copy.absoluteFilePath()))) << qPrintable(said);
            QFile::remove(copy.absoluteFilePath());
        }
    }
}
// The backup offered before an initialisation, and the initialisation itself, of a large site:
// the window repaints throughout and shows which of the two runs.
// 数据备份 of a large site: the window repaints while the database is copied.
TEST_P(LongWorkProgressTest, ABackupKeepsTheWindowAlive)
{
    LongWorkBackups::AddLines(*fdm, 400000);
    TFxtcssz window(main->Desk());
    window.show();
    auto* page = window.findChild<MaintenancePage*>();
    ASSERT_NE(page, nullptr);
    ProgressTurns turns;
    QString done;
    AnswerModals({ClickButton("OK", &done)}, 600000);
    page->RzBitBtn11->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(done, "备份成功！");
    EXPECT_EQ(QDir(backups.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    EXPECT_EQ(turns.Stages(), QStringList{QStringLiteral("正在备份数据，请稍候……")});
    EXPECT_GE(turns.BarValues(QStringLiteral("正在备份数据，请稍候……")), 2) << "the window waited for the whole copy";
}

TEST_P(LongWorkProgressTest, ABackupAndAnInitialisationKeepTheWindowAlive)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "PostgreSQL's statements and tools run without letting the window's events run";
    LongWorkBackups::AddLines(*fdm, 300000);
    TFxtcssz window(main->Desk());
    window.show();
    auto* page = window.findChild<MaintenancePage*>();
    ASSERT_NE(page, nullptr);
    window.findChild<QCheckBox*>("RzCheckBox19")->setChecked(true);
    ProgressTurns turns;
    QString done;
    AnswerModals({ClickButton("Yes"), ClickButton("Yes"), ClickButton("Yes"), ClickButton("OK", &done)}, 600000);
    page->RzBitBtn8->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(done, "初始化成功！");
    EXPECT_EQ(fdm->Scalar("SELECT count(*) FROM TLbxf").toInt(), 0);
    EXPECT_EQ(QDir(backups.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    const QStringList stages = turns.Stages();
    EXPECT_TRUE(stages.contains(QStringLiteral("正在备份数据，请稍候……"))) << qPrintable(stages.join(u','));
    EXPECT_TRUE(stages.contains(QStringLiteral("正在初始化数据，请稍候……"))) << qPrintable(stages.join(u','));
    EXPECT_GE(turns.BarValues(QStringLiteral("正在备份数据，请稍候……")), 2) << "the window waited for the whole copy";
    EXPECT_GE(turns.Turns(QStringLiteral("正在初始化数据，请稍候……")), 2) << "the window waited for the whole initialisation";
}
}  // namespace
