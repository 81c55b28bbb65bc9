/*
 * Drives the main window as an operator would and checks its buttons, keys, status panes,
 * background picture and exit dialog. Logging in sets the rights that enable the buttons, a key or
 * click then opens a modal window, and the test reads what came up. Answers to modal windows must
 * be queued with AnswerModals before the action that opens them, because that action does not
 * return until the window closes. The exit tests put a fake backup into the main window, so no
 * real one is written.
 */
#include "../BackOfficeFixture.h"
#include "main/BackgroundPicture.h"
#include "main/MainButtons.h"
#include "main/TFxttc.h"
#include "dialogs/TFWxts.h"
#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// EnabledButtons walks this list, so the expected lists below must name their buttons in the same
// order to compare equal.
const QStringList AllButtons{
    QStringLiteral("RzBmpButton1"),  QStringLiteral("RzBmpButton2"),  QStringLiteral("RzBmpButton3"),
    QStringLiteral("RzBmpButton4"),  QStringLiteral("RzBmpButton5"),  QStringLiteral("RzBmpButton6"),
    QStringLiteral("RzBmpButton7"),  QStringLiteral("RzBmpButton8"),  QStringLiteral("RzBmpButton9"),
    QStringLiteral("RzBmpButton10"), QStringLiteral("RzBmpButton11"), QStringLiteral("RzBmpButton12"),
    QStringLiteral("RzBmpButton13")};

// A built window comes up (its objectName is its class without the leading "T"); a button
// whose window is not built yet answers with the tip.
QString WhatOpens(const QString& buttonName)
{
    // For a built window mid(1) drops the first letter, so "TFxttc" would give "Fxttc". A name
    // that is not in MainButtons gives an empty string.
    for (const MainButton& b : MainButtons())
        if (b.Name == buttonName) return b.Open ? b.Window.mid(1) : QStringLiteral("该功能暂未开放！");
    return QString();
}

class BackOfficeMainTest : public BackOfficeTest {
protected:
    QStringList EnabledButtons() const
    {
        QStringList enabled;
        for (const QString& name : AllButtons)
            if (main->Button(name)->isEnabled()) enabled << name;
        return enabled;
    }
};
DB_TEST_SUITE(BackOfficeMainTest);

TEST_P(BackOfficeMainTest, RightsEnableTheButtonsAndTheServerMenu)
{
    struct Case {
        const char* code;
        QStringList rights;
        QStringList enabled;
        bool serverMenu;
    };
    // Buttons 10 and 13 need no right, as 1001 shows. The server menu follows fwqpz: 1002 has it,
    // while 1003 reaches all thirteen buttons without it. 1003 also lacks xmflsz, so RzBmpButton3
    // does not hang on that right alone.
    const QList<Case> cases{
        {"Admin", {}, AllButtons, true},
        {"1001", {}, {QStringLiteral("RzBmpButton10"), QStringLiteral("RzBmpButton13")}, false},
        {"1002",
         {QStringLiteral("spsz"), QStringLiteral("xmflsz"), QStringLiteral("fwqpz")},
         {QStringLiteral("RzBmpButton2"), QStringLiteral("RzBmpButton3"), QStringLiteral("RzBmpButton10"),
          QStringLiteral("RzBmpButton13")},
         true},
        {"1003",
         {QStringLiteral("xmsz"), QStringLiteral("bmwh"), QStringLiteral("spsz"), QStringLiteral("sydsz"), QStringLiteral("dysz"),
          QStringLiteral("ygsz"), QStringLiteral("yhsz"), QStringLiteral("fkfssz"), QStringLiteral("zksz"),
          QStringLiteral("smsz"), QStringLiteral("xtwh")},
         AllButtons,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Every case logs in on the same main window. 1001 comes after Admin, so the login must
        // also switch off what the one before it had enabled.
        LogIn(QString::fromUtf8(c.code), c.rights);
        EXPECT_EQ(EnabledButtons(), c.enabled);
        // N6 is an action with a visibility of its own, so this holds although the main window has
        // not been shown here.
        EXPECT_EQ(main->N6->isVisible(), c.serverMenu);
        for (const QString& name : AllButtons) {
            // The pointer is used after the inner loop ends, so MainButtons must hand out a
            // lasting list and not a temporary one.
            const MainButton* entry = nullptr;
            for (const MainButton& b : MainButtons())
                if (b.Name == name) entry = &b;
            ASSERT_NE(entry, nullptr);
            // MayOpen asks by window and not by button; both answers must agree, or a window could
            // be reached past a disabled button.
            EXPECT_EQ(main->MayOpen(entry->Window), c.enabled.contains(name)) << name.toStdString();
        }
    }
    EXPECT_EQ(ends.requests, 0);
}

TEST_P(BackOfficeMainTest, KeysClickTheirButtonsOnlyWhileEnabled)
{
    LogInAsAdmin();
    main->show();
    // The keys do not follow the button numbers: 3 clicks button 10, 4 clicks button 3, and 8
    // clicks button 11. Buttons 8 and 13 are not in this map.
    const QList<std::pair<Qt::Key, QString>> keyMap{
        {Qt::Key_1, QStringLiteral("RzBmpButton1")},  {Qt::Key_2, QStringLiteral("RzBmpButton2")},
        {Qt::Key_3, QStringLiteral("RzBmpButton10")}, {Qt::Key_4, QStringLiteral("RzBmpButton3")},
        {Qt::Key_5, QStringLiteral("RzBmpButton4")},  {Qt::Key_6, QStringLiteral("RzBmpButton5")},
        {Qt::Key_7, QStringLiteral("RzBmpButton6")},  {Qt::Key_8, QStringLiteral("RzBmpButton11")},
        {Qt::Key_9, QStringLiteral("RzBmpButton7")},  {Qt::Key_F2, QStringLiteral("RzBmpButton12")},
        {Qt::Key_F3, QStringLiteral("RzBmpButton9")},
    };
    for (const auto& [key, name] : keyMap) {
        SCOPED_TRACE(name.toStdString());
        // A new spy for each key starts its count at zero, so exactly one click is expected each
        // time.
        QSignalSpy clicked(main->Button(name), &QPushButton::clicked);
        QString seen;
        AnswerModals({NoteAndClose(&seen)});
        QTest::keyClick(main.get(), key);
        EXPECT_EQ(clicked.count(), 1);
        // The click count alone would not show that the right window came up; the noted name or
        // tip does.
        EXPECT_EQ(seen, WhatOpens(name));
    }
    // The numeric pad is no command; 0 and F4 have no button.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_2, Qt::KeypadModifier}, std::pair{Qt::Key_0, Qt::NoModifier},
                                         std::pair{Qt::Key_F4, Qt::NoModifier}})
        EXPECT_EQ(ButtonForKey(key, modifiers), nullptr) << key;

    // Without sydsz the key 7 does nothing, while 2 (spsz) still works.
    main->hide();
    // The same window goes from Admin to an operator with a single right, so button 6, which
    // worked in the loop above, must now be disabled.
    LogIn(QStringLiteral("1001"), QStringList{QStringLiteral("spsz")});
    main->show();
    // No modal answer is queued for key 7, because nothing may open.
    QSignalSpy station(main->Button(QStringLiteral("RzBmpButton6")), &QPushButton::clicked);
    QTest::keyClick(main.get(), Qt::Key_7);
    EXPECT_EQ(station.count(), 0);
    EXPECT_FALSE(main->Button(QStringLiteral("RzBmpButton6"))->isEnabled());
    QSignalSpy tags(main->Button(QStringLiteral("RzBmpButton2")), &QPushButton::clicked);
    QString opened;
    AnswerModals({NoteAndClose(&opened)});
    QTest::keyClick(main.get(), Qt::Key_2);
    EXPECT_EQ(tags.count(), 1);
    EXPECT_EQ(opened, WhatOpens(QStringLiteral("RzBmpButton2")));
    // Zero left over means that every queued answer met a window; an answer still waiting would
    // mean that an expected window did not appear.
    EXPECT_EQ(PendingModalActions(), 0);
}

TEST_P(BackOfficeMainTest, ServerSettingsCancelOnlyClosesTheDialog)
{
    LogInAsAdmin();
    main->show();
    ASSERT_TRUE(main->N6->isVisible());
    // Queued before the trigger, since the settings dialog holds up trigger() until its button is
    // clicked.
    AnswerModals({ClickButton(QStringLiteral("RzBitBtn2"))});
    main->N6->trigger();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(ends.requests, 0);
    EXPECT_TRUE(main->isVisible());
}

TEST_P(BackOfficeMainTest, StatusPanesAndStationOrItsAbsence)
{
    LogInAsAdmin();
    main->show();
    EXPECT_TRUE(main->RzStatusPane1->text().startsWith(QStringLiteral("服务器:")));
    EXPECT_TRUE(main->RzStatusPane1->text().contains(QStringLiteral("  数据库：")));
    EXPECT_EQ(main->RzStatusPane2->text(), QStringLiteral("当前操作员:Admin"));
    EXPECT_EQ(main->RzStatusPane4->text(), QStringLiteral("收银点:默认收银点"));
    EXPECT_TRUE(main->RzStatusPane3->text().startsWith(QStringLiteral("当前时间:")));
    EXPECT_EQ(main->StationCode, QStringLiteral("0000"));
    EXPECT_EQ(main->AreaCode, QStringLiteral("0000"));
    // The default station has this flag on, which gives the false expected after the change of
    // station its meaning.
    EXPECT_TRUE(main->StationFlags.sy_bf);

    // The station and area codes come from the ini file and are read again by FormShow, so both
    // are written before that call.
    fdm->Ini().writeString(QStringLiteral("sydbm"), QStringLiteral("9999"), QStringLiteral("sydbm"));
    fdm->Ini().writeString(QStringLiteral("syqx"), QStringLiteral("0002"), QStringLiteral("syqx"));
    main->FormShow();
    // A station that cannot be found keeps its configured code, but its name is empty and its
    // flags fall to false instead of keeping those of station 0000.
    EXPECT_EQ(main->StationCode, QStringLiteral("9999"));
    EXPECT_EQ(main->AreaCode, QStringLiteral("0002"));
    EXPECT_EQ(main->RzStatusPane4->text(), QStringLiteral("收银点:"));
    EXPECT_FALSE(main->StationFlags.sy_bf);
    EXPECT_FALSE(main->StationFlags.sy_csh);
}

TEST(BackOfficePictureTest, ScreenSizeChoosesThePictureAndABadSettingFallsBack)
{
    // Sizes between the steps take the picture of the step below: a width of 801 still gives
    // 800.jpg and 1025 still gives 1200.jpg, while 1920 stays with the largest, 1700.jpg.
    const QList<std::pair<QSize, QString>> cases{
        {QSize(1024, 768), QStringLiteral("image/1200.jpg")}, {QSize(1280, 1024), QStringLiteral("image/1700.jpg")},
        {QSize(800, 600), QStringLiteral("image/800.jpg")},   {QSize(1025, 768), QStringLiteral("image/1200.jpg")},
        {QSize(1920, 1080), QStringLiteral("image/1700.jpg")}, {QSize(801, 600), QStringLiteral("image/800.jpg")},
    };
    for (const auto& [screen, picture] : cases) EXPECT_EQ(DefaultBackgroundPicture(screen), picture) << screen.width();

    QTemporaryDir dir;
    const QString exeDir = dir.path() + u'/';
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("image")));
    // An unusual size of 4 by 3 shows that the pixmap really holds the saved file.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // PNG data under a .jpg name: the picture loads only if the content decides the format and not
    // the file's ending.
    ASSERT_TRUE(image.save(exeDir + QStringLiteral("image/1200.jpg"), "PNG"));
    ASSERT_TRUE(image.save(exeDir + QStringLiteral("own.png"), "PNG"));
    SystemIni ini(exeDir + QStringLiteral("System.ini"));
    QPixmap picture;
    // No setting and a setting whose file is missing both fall back to the picture for the screen
    // size; a setting that can be loaded wins. Both files hold the same image, so the returned
    // path is what tells them apart.
    const QList<std::pair<QString, QString>> settings{
        {QString(), exeDir + QStringLiteral("image/1200.jpg")},
        {exeDir + QStringLiteral("missing.jpg"), exeDir + QStringLiteral("image/1200.jpg")},
        {exeDir + QStringLiteral("own.png"), exeDir + QStringLiteral("own.png")},
    };
    for (const auto& [setting, loaded] : settings) {
        ini.writeString(QStringLiteral("GXPic"), setting);
        EXPECT_EQ(LoadBackgroundPicture(ini, exeDir, QSize(1024, 768), picture), loaded);
        EXPECT_EQ(picture.size(), QSize(4, 3));
    }
    // GXPic still names own.png from the last pass of the loop, so it loads although no 800.jpg
    // was saved.
    EXPECT_TRUE(LoadBackgroundPicture(ini, exeDir, QSize(800, 600), picture).endsWith(u"own.png"));
    // With neither a setting nor an 800.jpg nothing can be loaded: the path comes back empty, and
    // the pixmap must be emptied too, although it held own.png a moment ago.
    ini.writeString(QStringLiteral("GXPic"), QString());
    EXPECT_TRUE(LoadBackgroundPicture(ini, exeDir, QSize(800, 600), picture).isEmpty());
    EXPECT_TRUE(picture.isNull());
}

// A backup that answers what the test wants and counts its runs.
struct FakeBackup : DatabaseBackup {
    // Read at each run, so a test can change the outcome between two exits.
    BackupResult result = BackupResult::Written;
    int runs = 0;
    BackupResult BackupDatabase(WorkProgress&) override
    {
        // Counted before the answer, so failed runs count as well.
        ++runs;
        return result;
    }
};

// Starts each exit test with Admin logged in at a local server, which together with the default
// station's sy_bf flag is what makes the backup exit available. A test that needs other conditions
// changes them and calls FormShow again.
class BackOfficeExitTest : public BackOfficeMainTest {
protected:
    void SetUp() override
    {
        BackOfficeMainTest::SetUp();
        // Logging in needs the main window, which a skipped or failed base SetUp may not have
        // made.
        if (IsSkipped() || HasFatalFailure()) return;
        LogInAsAdmin();
        main->SetDatabaseBackup(backup);
        fdm->ServerIsLocal = true;
        main->show();
    }
    // Shared with the main window, so the test can still set the result and read the runs after
    // handing it over.
    std::shared_ptr<FakeBackup> backup = std::make_shared<FakeBackup>();
};
DB_TEST_SUITE(BackOfficeExitTest);

TEST_P(BackOfficeExitTest, GiveUpStaysAndDirectExitEnds)
{
    // In the exit dialog RzBitBtn3 gives up, RzBitBtn2 leaves directly and RzBitBtn1 leaves with a
    // backup. Escape and close() both lead to this dialog.
    AnswerModals({ClickButton(QStringLiteral("RzBitBtn3"))});
    QTest::keyClick(main.get(), Qt::Key_Escape);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(LogRows(QStringLiteral("Admin放弃退出"), QStringLiteral("TC")), 1);

    // Set to true first, so that the 0 found in the file afterwards must come from the exit.
    fdm->Ini().writeBool(QStringLiteral("Start1"), true, QStringLiteral("Start1"));
    AnswerModals({ClickButton(QStringLiteral("RzBitBtn2"))});
    main->close();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(LogRows(QStringLiteral("Admin直接退出"), QStringLiteral("TC")), 1);
    // [Start1] Start1=0 in the file itself, as the other programs of the site read it.
    QFile ini(fdm->Ini().filePath());
    // The raw text is read because section and key names would not show in a value read back
    // through Ini(). The pattern accepts both kinds of line end.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(written.contains(QRegularExpression(QStringLiteral("\\[Start1\\]\\r?\\nStart1=0")))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("Start11")));
    EXPECT_EQ(backup->runs, 0);
}

TEST_P(BackOfficeExitTest, BackupIsOfferedOnlyToABackupStationOnTheServer)
{
    fdm->Ini().writeString(QStringLiteral("Dbpth"), QStringLiteral("/srv/bak"), QStringLiteral("Dbpath1"));
    struct Case {
        bool stationMayBackUp;
        bool serverIsLocal;
    };
    // All four combinations run, and only the first, with both true, may offer the backup.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.stationMayBackUp) + std::to_string(c.serverIsLocal));
        fdm->Run(QStringLiteral("UPDATE Syd SET sy_bf = ? WHERE Sydbm = '0000'"), {c.stationMayBackUp ? 1 : 0});
        fdm->ServerIsLocal = c.serverIsLocal;
        // The station's flags are held in the main window; without this call the dialog would
        // still see those from before the UPDATE.
        main->FormShow();
        TFxttc dialog(*main);
        dialog.show();
        EXPECT_EQ(dialog.RzEdit4->text(), QStringLiteral("/srv/bak"));
        EXPECT_TRUE(dialog.RzLabel2->text().contains(QStringLiteral("/srv/bak")));
        // The backup is written by this program on this machine, whatever the server.
        EXPECT_TRUE(dialog.RzLabel2->text().contains(QStringLiteral("本机"))) << dialog.RzLabel2->text().toStdString();
        EXPECT_FALSE(dialog.RzLabel2->text().contains(QStringLiteral("服务器")));
        const bool offered = c.stationMayBackUp && c.serverIsLocal;
        EXPECT_EQ(dialog.RzBitBtn1->isVisible(), offered);
        // F3 is tried only where the backup is not offered. In the offered case it would start a
        // backup, and the zero runs expected in the later cases would no longer hold.
        if (offered) continue;
        // Hiding the button is not enough: its key must do nothing either, so the dialog stays
        // open, no backup runs and no exit is logged.
        QTest::keyClick(&dialog, Qt::Key_F3);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(backup->runs, 0);
        EXPECT_EQ(LogRows(QStringLiteral("Admin备份退出"), QStringLiteral("TC")), 0);
    }
}

TEST_P(BackOfficeExitTest, BackupExitEndsAndAFailedBackupAsksFirst)
{
    TFxttc dialog(*main);
    dialog.show();
    backup->result = BackupResult::StatementFailed;
    QString seen;
    // Answering No to the question after a failed backup keeps the operator in the dialog, and the
    // program goes on.
    AnswerModals({ClickButton(QStringLiteral("No"), &seen)});
    QTest::keyClick(&dialog, Qt::Key_F3);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_TRUE(seen.startsWith(QStringLiteral("备份失败！")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.EndsProgram());

    // Yes ends the program in spite of the failed backup. This time the button starts it instead
    // of F3, so both ways in are covered.
    AnswerModals({ClickButton(QStringLiteral("Yes"))});
    dialog.RzBitBtn1->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.EndsProgram());

    backup->result = BackupResult::Written;
    // A new dialog is needed because EndsProgram is already true on the first one. No answer is
    // queued, since a written backup asks nothing.
    TFxttc again(*main);
    again.show();
    again.RzBitBtn1->click();
    EXPECT_FALSE(again.isVisible());
    EXPECT_TRUE(again.EndsProgram());
    // Three runs: failed and answered No, failed and answered Yes, then written. The log also has
    // three rows, so an attempt is logged even when the operator stays.
    EXPECT_EQ(backup->runs, 3);
    EXPECT_EQ(LogRows(QStringLiteral("Admin备份退出"), QStringLiteral("TC")), 3);
}

}  // namespace
