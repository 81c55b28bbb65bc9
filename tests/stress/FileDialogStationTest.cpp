#include "RoomFixture.h"
#include "data/DbError.h"
#include "data/Fdm.h"
#include "data/Money.h"
#include "support/ProcessEnd.h"
#include "support/SiteInvariants.h"
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <cstdio>

// On SQLite, a station whose operator opens and closes a file dialog now and then in the program
// folder beside the site (tests/stress_station, dialogs: DialogSteps), among tills that come and
// go one after another, each ending after a few seconds as a till does after its handover, with
// nothing else holding the site. A program whose dialog dropped its locks on the site would have
// its write-ahead log deleted under it by the next till to end, and every change it made after
// that lost. Every top-up the dialog station was told saved is in the site, its card holds their
// sum, and the site's rules hold. QOL_STATIONS_SECONDS (15), QOL_STATIONS_SEED (1),
// QOL_STATIONS_LOGS (a folder to keep the stations' logs in); scripts/stations.sh dialogs runs it.
namespace {
int setting(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The figures of a station's summary line: steps, told saved, refused, busy, database errors.
struct Told {
    bool read = false;
    int steps = 0, ok = 0, refused = 0, busy = 0, dberrors = 0;
};

Told toldBy(const QString& output)
{
    static const QRegularExpression line(QStringLiteral("summary steps=(\\d+) ok=(\\d+) refused=(\\d+) busy=(\\d+) dberrors=(\\d+)"));
    const QRegularExpressionMatch m = line.match(output);
    if (!m.hasMatch()) return {};
    return {true, m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt()};
}

class FileDialogStationTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addBusySiteBasics();
        fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, Status, hyfl, czje, Kcsje, Ktz, kjf, xfcs, DayUse, dqjf, xfze) "
                                "VALUES (?, ?, ?, 'KY', 'CZ', 0, 0, 0, 1, 0, 0, 0, 0)"),
                 {DialogMember, DialogMember, QStringLiteral("李四")});
    }
    QString logFolder() const
    {
        const QString kept = qEnvironmentVariable("QOL_STATIONS_LOGS");
        return kept.isEmpty() ? exeDir() : kept + u'/';
    }
    Money balance() { return Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT czje FROM hy WHERE Id = ?"), {DialogMember})); }

    const QString DialogMember = QStringLiteral("M002");  // DialogSteps::DialogMember
};
INSTANTIATE_TEST_SUITE_P(Db, FileDialogStationTest, ::testing::Values(DbKind::Sqlite), BackendName);
}  // namespace

TEST_P(FileDialogStationTest, NoChangeBesideAFileDialogIsLostAsTillsComeAndGo)
{
    const int seconds = setting("QOL_STATIONS_SECONDS", 15);
    const quint32 seed = quint32(setting("QOL_STATIONS_SEED", 1));
    const Money before = balance();
    const QString dialogLog = logFolder() + QStringLiteral("station-sqlite-%1-dialogs.log").arg(seed);
    // The site is the stations' alone: a connection of the test's would keep any program from
    // taking itself for the last.
    fdm->Disconnect();
    QProcess dialogs;
    dialogs.setProcessChannelMode(QProcess::SeparateChannels);
    dialogs.start(QStringLiteral(STRESS_STATION_EXE),
                  {exeDir(), QStringLiteral("dialogs"), QString::number(seed * 100 + 50), QString::number(seconds), dialogLog});
    ASSERT_TRUE(dialogs.waitForStarted(10000));
    QList<Told> tills;
    QElapsedTimer round;
    round.start();
    for (int i = 0; dialogs.state() != QProcess::NotRunning && round.elapsed() < qint64(seconds) * 1000; ++i) {
        QProcess till;
        till.setProcessChannelMode(QProcess::SeparateChannels);
        till.start(QStringLiteral(STRESS_STATION_EXE),
                   {exeDir(), QString::number(i % 4), QString::number(seed * 100 + quint32(i)), QStringLiteral("2"),
                    logFolder() + QStringLiteral("station-sqlite-%1-till-%2.log").arg(seed).arg(i)});
        const ProcessEnd end = AwaitEnd(till, QStringLiteral("till %1").arg(i), 60000);
        EXPECT_TRUE(EndedCleanly(end));
        tills << toldBy(QString::fromUtf8(end.out));
        EXPECT_TRUE(tills.last().read) << "till " << i << " ended without a summary";
    }
    const ProcessEnd dialogsEnd = AwaitEnd(dialogs, QStringLiteral("the dialog station"), (seconds + 60) * 1000);
    const Told dialogStation = toldBy(QString::fromUtf8(dialogsEnd.out));
    ASSERT_TRUE(fdm->ConnectWith(settings()));
    EXPECT_TRUE(EndedCleanly(dialogsEnd));
    ASSERT_TRUE(dialogStation.read) << "the dialog station ended without a summary";

    // What the dialog station was told saved, and what of it the site holds.
    QFile log(dialogLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    static const QRegularExpression saved(QStringLiteral(" top up ([0-9.]+) as (\\S+) -> ok "));
    static const QRegularExpression dialog(QStringLiteral(" dialog opened and closed; "));
    // A site its programs broke may not be read at all: what it holds then counts as lost.
    QString unreadable;
    const auto holds = [&](const QString& number) {
        try {
            return fdm->Scalar(QStringLiteral("SELECT count(*) FROM hycz WHERE Czdh = ? AND CzHyId = ? AND CZsyd = 'S09'"),
                               {number, DialogMember})
                       .toInt() == 1;
        } catch (const DbError& e) {
            unreadable = e.detail();
            return false;
        }
    };
    int told = 0, found = 0, opened = 0;
    Money toldSum;
    QStringList lost;
    for (QTextStream in(&log); !in.atEnd();) {
        const QString line = in.readLine();
        if (dialog.match(line).hasMatch()) ++opened;
        const QRegularExpressionMatch m = saved.match(line);
        if (!m.hasMatch()) continue;
        ++told;
        toldSum += Money::fromString(m.captured(1));
        if (holds(m.captured(2))) ++found;
        else lost << line;
    }
    int tillSteps = 0, tillErrorsCount = 0;
    for (const Told& t : tills) {
        tillSteps += t.steps;
        tillErrorsCount += t.dberrors + t.busy;
    }
    std::printf("stations: SQLite file dialogs, %d s: the dialog station opened and closed %d file dialogs, was told %d "
                "changes saved (%s), %d of them lost; %d tills came and went (%d steps, %d busy or database errors)\n",
                seconds, opened, told, qPrintable(toldSum.toString()), told - found, int(tills.size()), tillSteps, tillErrorsCount);
    EXPECT_GT(opened, 0);
    EXPECT_GT(told, 0);
    EXPECT_GE(tills.size(), 2);
    EXPECT_EQ(told - found, 0) << lost.mid(0, 10).join(u'\n').toStdString();
    EXPECT_TRUE(unreadable.isEmpty()) << "the site could not be read: " << unreadable.toStdString();
    if (!unreadable.isEmpty()) return;
    EXPECT_EQ(balance(), before + toldSum);
    EXPECT_EQ(dialogStation.ok, told);
    EXPECT_EQ(dialogStation.dberrors + dialogStation.busy, 0);
    EXPECT_EQ(tillErrorsCount, 0);
    EXPECT_TRUE(SiteHolds(*fdm));
}
