#include "LongWorkBackups.h"
#include "../BackOfficeFixture.h"
#include "data/EventsWithinWork.h"
#include "maintenance/MaintenancePage.h"
#include "maintenance/SiteRestore.h"
#include "parameters/TFxtcssz.h"
#include "support/StationThread.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <functional>

// While long work of 系统参数设置 runs (a clearing, a restore, a backup), 保存以上配置信息 on the
// page beside it saves nothing inside the work: the operator's click is held off by the work's
// progress box, and a handler the work's events reach is refused by the data module. The work's
// result is whole, and a till on another connection waits no longer than the work takes.
namespace {
const QDate ClearedDay(2026, 6, 1);
const QString ClearedText = QStringLiteral("清除营业数据成功！");

enum class Work { Clearing, Restore, Backup };

class WorkWithinLongWorkTest : public BackOfficeTest {
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LogInAsAdmin();
        backups.UseAsBackupFolder(*fdm);
        // A day of business, enough that its clearing runs a good while on SQLite.
        fdm->Run(QStringLiteral("INSERT INTO Jzzd (Zdh, jzsj) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < 8000) SELECT 'B' || i, ? FROM n"),
                 {QDateTime(ClearedDay, QTime(10, 0))});
        fdm->Run(QStringLiteral("INSERT INTO lbxf (Pkid, JZdh, jzsj) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                "FROM n WHERE i < 30000) SELECT 'L' || i, 'B' || (i % 8000 + 1), ? FROM n"),
                 {QDateTime(ClearedDay, QTime(10, 0))});
        window = std::make_unique<TFxtcssz>(main->Desk());
        window->show();
        page = window->findChild<MaintenancePage*>();
        ASSERT_NE(page, nullptr);
        // The common page is laid out as the window opens on it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_EQ(window->RzPageControl1->currentIndex(), commonTab());
        savedDelay = sptd();
        window->RzSpinEdit1->setValue(savedDelay + 7);
        window->RzPageControl1->setCurrentIndex(maintenanceTab());
    }
    int tabOf(const QWidget* widget) const
    {
        for (int i = 0; i < window->RzPageControl1->count(); ++i)
            if (window->RzPageControl1->widget(i)->isAncestorOf(widget)) return i;
        return -1;
    }
    int commonTab() const { return tabOf(window->RzBitBtn2); }
    int maintenanceTab() const { return tabOf(page); }
    int sptd() { return fdm->Scalar(QStringLiteral("SELECT Intvalue FROM xtcs WHERE code = 'SPTD'")).toInt(); }
    int savedLogs() { return fdm->Scalar(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_lb = 'GG'")).toInt(); }
    bool workShown() const
    {
        auto* box = window->findChild<QProgressDialog*>(QStringLiteral("ProgressWindow"));
        return box && box->isVisible();
    }

    // 保存以上配置信息 as the operator presses it in the window: the tab, then a click of the mouse,
    // each through the window system.
    void operatorPressesSave(TFxtcssz& in)
    {
        const QPoint tab = in.RzPageControl1->tabBar()->tabRect(commonTab()).center();
        QTest::mouseClick(in.windowHandle(), Qt::LeftButton, {}, in.RzPageControl1->tabBar()->mapTo(&in, tab));
        if (in.RzPageControl1->currentIndex() != commonTab()) return;
        QTest::mouseClick(in.windowHandle(), Qt::LeftButton, {}, in.RzBitBtn2->mapTo(&in, in.RzBitBtn2->rect().center()));
    }
    void operatorPressesSave() { operatorPressesSave(*window); }
    // Another 系统参数设置 window of the program, opened beside the work's on its common page with
    // the delay changed, and 保存以上配置信息 pressed there by the keys: its button takes the focus
    // and the space bar presses it, each through the window system.
    std::unique_ptr<TFxtcssz> otherWindow()
    {
        auto other = std::make_unique<TFxtcssz>(main->Desk());
        other->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(other.get()));
        other->RzSpinEdit1->setValue(savedDelay + 7);
        return other;
    }
    void operatorPressesSaveByKeys(TFxtcssz& in)
    {
        in.RzBitBtn2->setFocus();
        QTest::keyClick(in.windowHandle(), Qt::Key_Space);
    }

    // Answers the work's questions, then notes each box after it, answering it at once, or, when
    // it showed while the work runs, once the operator has read it (hasRead).
    void answer(QList<ModalAction> questions)
    {
        for (int i = 0; i < 3; ++i)
            questions << [this](QWidget* modal) {
                if (auto* tip = qobject_cast<TFWxts*>(modal)) told << tip->labtip->text();
                else if (auto* box = qobject_cast<QMessageBox*>(modal)) told << box->text();
                const bool withinTheWork = workShown();
                auto* reading = new QTimer(modal);
                reading->setInterval(10);
                QObject::connect(reading, &QTimer::timeout, modal, [this, modal, reading, withinTheWork] {
                    if (withinTheWork && !hasRead()) return;
                    reading->stop();
                    if (auto* tip = qobject_cast<TFWxts*>(modal)) tip->SpeedButton1->click();
                    else if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(QMessageBox::Ok)->click();
                    else modal->close();
                });
                reading->start();
            };
        AnswerModals(questions, 60000);
    }

    // Starts the work at its button, with whileRunning called once as the work lets the events
    // run (inside its transaction where it has one on this connection).
    void runWork(Work work, const std::function<void()>& whileRunning)
    {
        QString file;
        if (work == Work::Restore) {
            file = backups.BackupNow(*fdm);
            ASSERT_FALSE(file.isEmpty());
            page->RzEdit4->setText(file);
        }
        bool pressed = false;
        QTimer watcher;
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (pressed || !workShown()) return;
            if (work == Work::Clearing && kind() == DbKind::Sqlite && !fdm->InTransaction()) return;
            pressed = true;
            whileRunning();
        });
        watcher.start();
        switch (work) {
        case Work::Clearing:
            page->RzCheckBox8->setChecked(true);
            page->RzDateTimePicker1->setDate(ClearedDay);
            page->RzDateTimePicker2->setTime(QTime(0, 0));
            page->RzDateTimePicker3->setDate(ClearedDay);
            page->RzDateTimePicker4->setTime(QTime(23, 59, 59));
            answer({ClickButton("Yes"), ClickButton("No"), ClickButton("Yes")});
            page->RzBitBtn7->click();
            break;
        case Work::Restore:
            answer({ClickButton("Yes")});
            page->RzBitBtn12->click();
            break;
        case Work::Backup:
            answer({});
            page->RzBitBtn11->click();
            break;
        }
        EXPECT_TRUE(pressed) << "the work let no events run";
    }
    // What the work itself tells at its end.
    static QString doneText(Work work)
    {
        switch (work) {
        case Work::Clearing: return ClearedText;
        case Work::Restore: return RestoreDoneText;
        case Work::Backup: return QStringLiteral("备份成功！");
        }
        return {};
    }

    LongWorkBackups backups;
    std::unique_ptr<TFxtcssz> window;
    MaintenancePage* page = nullptr;
    int savedDelay = 0;
    QStringList told;
    // Whether the operator has read a box shown while the work runs.
    std::function<bool()> hasRead = [] { return true; };
};
DB_TEST_SUITE(WorkWithinLongWorkTest);

// The operator's click reaches nothing while the work runs: no box inside the work, nothing
// saved, and the work tells its own end.
TEST_P(WorkWithinLongWorkTest, TheOperatorCannotSaveDuringTheWork)
{
    for (Work work : {Work::Clearing, Work::Backup, Work::Restore}) {
        SCOPED_TRACE(doneText(work).toStdString());
        told.clear();
        runWork(work, [&] { operatorPressesSave(); });
        ASSERT_EQ(told.size(), 1) << qPrintable(told.join(u'|'));
        EXPECT_TRUE(told.first().startsWith(doneText(work))) << qPrintable(told.first());
        auto fresh = openSecond();
        EXPECT_EQ(fresh->Scalar(QStringLiteral("SELECT Intvalue FROM xtcs WHERE code = 'SPTD'")).toInt(), savedDelay);
        EXPECT_EQ(fresh->Scalar(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_lb = 'GG'")).toInt(), 0);
        if (work == Work::Clearing) {
            EXPECT_EQ(fresh->Scalar(QStringLiteral("SELECT count(*) FROM Jzzd")).toInt(), 0);
            EXPECT_EQ(fresh->Scalar(QStringLiteral("SELECT count(*) FROM lbxf")).toInt(), 0);
            // The clearing closed the window: open it again for the next work.
            window = std::make_unique<TFxtcssz>(main->Desk());
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            page = window->findChild<MaintenancePage*>();
            window->RzSpinEdit1->setValue(savedDelay + 7);
            window->RzPageControl1->setCurrentIndex(maintenanceTab());
        }
    }
    // After the work the same press saves.
    told.clear();
    operatorPressesSave();
    EXPECT_EQ(told, QStringList{QStringLiteral("保存成功,请重新启动前台软件！")});
    EXPECT_EQ(sptd(), savedDelay + 7);
}

// Nor does a click or a key reach another window of the program: on PostgreSQL a restore's
// changes run on a connection of their own, where the data module could refuse nothing, so only
// the work's box, modal to the whole program, keeps a save there out of the site being replaced.
TEST_P(WorkWithinLongWorkTest, AnotherWindowCannotSaveDuringTheWork)
{
    for (Work work : {Work::Restore, Work::Clearing}) {
        SCOPED_TRACE(doneText(work).toStdString());
        told.clear();
        const std::unique_ptr<TFxtcssz> other = otherWindow();
        runWork(work, [&] {
            operatorPressesSave(*other);
            operatorPressesSaveByKeys(*other);
        });
        ASSERT_EQ(told.size(), 1) << qPrintable(told.join(u'|'));
        EXPECT_TRUE(told.first().startsWith(doneText(work))) << qPrintable(told.first());
        auto fresh = openSecond();
        EXPECT_EQ(fresh->Scalar(QStringLiteral("SELECT Intvalue FROM xtcs WHERE code = 'SPTD'")).toInt(), savedDelay);
        EXPECT_EQ(fresh->Scalar(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_lb = 'GG'")).toInt(), 0);
    }
}

// A handler the clearing's events reach (a timer, a shortcut) is refused inside the clearing's
// transaction: the operator reads why, nothing of it is written, and the clearing is whole.
TEST_P(WorkWithinLongWorkTest, ASaveTheClearingsEventsReachIsRefused)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "PostgreSQL's statements run without letting the window's events run";
    runWork(Work::Clearing, [&] {
        window->RzPageControl1->setCurrentIndex(commonTab());
        window->RzBitBtn2->click();
    });
    EXPECT_EQ(told, (QStringList{OtherChangeOpenText.toString(), ClearedText}));
    EXPECT_EQ(sptd(), savedDelay);
    EXPECT_EQ(savedLogs(), 0);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM Jzzd")).toInt(), 0);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM lbxf")).toInt(), 0);
}

// A till's change begun as the operator presses save during a clearing waits for the clearing
// alone, never for a box the save would show inside it: such a box would be read only once the
// till's change is done, and the till would wait for the clearing in vain.
TEST_P(WorkWithinLongWorkTest, ATillWaitsNoLongerThanTheClearing)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "the clearing holds SQLite's write lock only";
    std::atomic<bool> go{false}, tillDone{false}, tillSaved{false};
    hasRead = [&] { return tillDone.load(); };
    StationThread till(exeDir(), [&](TFdm& station) {
        while (!go) QThread::msleep(1);
        const TxResult done = station.Transaction([&] {
            station.Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskstatus, Deskzsp) VALUES ('A007', 1, 'A007')"));
        });
        tillSaved = done.ok;
        tillDone = true;
    });
    runWork(Work::Clearing, [&] {
        go = true;
        operatorPressesSave();
    });
    go = true;
    till.join();
    EXPECT_EQ(told, QStringList{ClearedText});
    EXPECT_TRUE(tillSaved) << "the till's change failed";
    EXPECT_EQ(sptd(), savedDelay);
}
}  // namespace
