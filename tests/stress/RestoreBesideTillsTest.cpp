#include "BookingFixture.h"
#include "boards/BoardPanel.h"
#include "boards/StatusColours.h"
#include "boards/TagBoard.h"
#include "booking/TagIssue.h"
#include "data/SiteFence.h"
#include "login/LoginState.h"
#include "main/TFmain.h"
#include "maintenance/SiteBackup.h"
#include "maintenance/SiteRestore.h"
#include "members/MemberTopUp.h"
#include "messages/StationMessage.h"
#include "support/LoopbackStation.h"
#include "support/StationThread.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <mutex>

// The back office restores a backup while tills top up member cards and issue tags, each on a
// connection of its own: every change a till was told saved is in the restored site or in the
// restore's safety copy of the site it replaced, and every other was refused in the system's
// words, none of it written. A till's board, told of the restore, shows the restored site.
namespace {
constexpr int Tills = 3, TagsPerTill = 400;

// A till's card, its n-th tag and its n-th top-up in yuan (an amount no other top-up has).
QString member(int till) { return QStringLiteral("M%1").arg(till + 1); }
QString tag(int till, int n) { return QStringLiteral("R%1%2").arg(till + 1).arg(n, 3, 10, QLatin1Char('0')); }
int amount(int till, int n) { return (till + 1) * 1000 + n + 1; }

// What a till did and what it was told.
struct Told {
    int till = 0;
    bool topUp = false;  // else a tag issued
    QString key;         // the top-up's amount, the tag's code
    bool saved = false;
    QString message;
};

class RestoreBesideTillsTest : public BookingTest {
protected:
    void SetUp() override
    {
        BookingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fdm->Ini().writeString(QStringLiteral("Dbpth"), backups.path(), QStringLiteral("Dbpath1"));
        fdm->Ini().flush();
        for (int till = 0; till < Tills; ++till) {
            fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, Status, hyfl, czje, Kcsje, Ktz, kjf, xfcs, DayUse, dqjf, xfze) "
                                    "VALUES (?, ?, ?, 'KY', 'CZ', 0, 0, 0, 1, 0, 0, 0, 0)"),
                     {member(till), member(till), QStringLiteral("会员")});
            for (int n = 0; n < TagsPerTill; ++n)
                fdm->Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskkind, DeskDepart, Deskzsp, Deskstatus, Deskusing) "
                                        "VALUES (?, ?, '01', ?, 0, ?)"),
                         {tag(till, n), QStringLiteral("男宾手牌"), tag(till, n), QStringLiteral("空闲")});
        }
        who.OperatorCode = QStringLiteral("Admin");
        who.OperatorRights.xtcsh = true;
        SiteBackup backup(*fdm);
        ASSERT_EQ(backup.BackupInto(backups.filePath(QStringLiteral("taken")), QDateTime::currentDateTime()), BackupResult::Written)
            << qPrintable(backup.LastError);
        backupFile = backup.LastFile;
    }
    // Whether the site holds what the till was told.
    bool holds(TFdm& site, const Told& t)
    {
        if (t.topUp)
            return site.Scalar(QStringLiteral("SELECT count(*) FROM hycz WHERE CzHyId = ? AND Czssje = ?"),
                               {member(t.till), t.key.toInt()})
                       .toInt() == 1;
        return site.Scalar(QStringLiteral("SELECT Deskstatus FROM Sph WHERE Deskcode = ?"), {t.key}).toInt() == 1;
    }

    QTemporaryDir backups;
    QString backupFile;
    LoginState who;
};
DB_TEST_SUITE(RestoreBesideTillsTest);

// The tills on threads of their own, each topping up its card and issuing its tags one after the
// other until told to stop.
class WorkingTills {
public:
    explicit WorkingTills(const QString& exeDir)
    {
        for (int till = 0; till < Tills; ++till)
            m_threads.push_back(std::make_unique<StationThread>(exeDir, [this, till](TFdm& station) { work(station, till); }));
    }
    ~WorkingTills() { stop(); }
    void stop()
    {
        m_stop = true;
        for (auto& t : m_threads) t->join();
    }
    // Whether each till was told saved, or refused for the restore, at least `times` times since `since`.
    bool eachTold(bool saved, int times, qsizetype since = 0)
    {
        std::lock_guard lock(m_mutex);
        for (int till = 0; till < Tills; ++till) {
            int seen = 0;
            for (qsizetype i = since; i < m_told.size(); ++i)
                seen += m_told[i].till == till && (saved ? m_told[i].saved : m_told[i].message == SiteRestoringText);
            if (seen < times) return false;
        }
        return true;
    }
    bool waitUntilEachTold(bool saved, int times, qsizetype since = 0)
    {
        for (QElapsedTimer waited; !waited.isValid() || waited.elapsed() < 60000; QThread::msleep(10)) {
            if (!waited.isValid()) waited.start();
            if (eachTold(saved, times, since)) return true;
        }
        return false;
    }
    qsizetype count()
    {
        std::lock_guard lock(m_mutex);
        return m_told.size();
    }
    QList<Told> told()
    {
        std::lock_guard lock(m_mutex);
        return m_told;
    }

private:
    void work(TFdm& station, int till)
    {
        const QString op = QStringLiteral("00%1").arg(till + 1);
        for (int n = 0; !m_stop && n < TagsPerTill; ++n) {
            TopUpRequest r;
            r.memberId = member(till);
            r.entry.paid = Money::fromYuan(amount(till, n));
            r.entry.credited = r.entry.paid;
            r.paymentMethod = QStringLiteral("现金");
            r.operatorCode = op;
            r.stationCode = QStringLiteral("S0%1").arg(till + 1);
            const TopUpResult topUp = TopUp(station, r);
            note({till, true, QString::number(amount(till, n)), topUp.ok, topUp.message});
            const QString code = tag(till, n);
            const BookingResult issued = DirectIssueTag(station, {op, QStringLiteral("01"), false}, code);
            note({till, false, code, issued.ok, issued.message});
            // A cashier reads why before trying again.
            QThread::msleep(topUp.ok && issued.ok ? 5 : 50);
        }
    }
    void note(const Told& t)
    {
        std::lock_guard lock(m_mutex);
        m_told << t;
    }
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    QList<Told> m_told;
    std::vector<std::unique_ptr<StationThread>> m_threads;
};
}  // namespace

TEST_P(RestoreBesideTillsTest, EveryChangeAToldSavedIsInTheRestoredSiteOrInTheSafetyCopy)
{
    WorkingTills tills(exeDir());
    ASSERT_TRUE(tills.waitUntilEachTold(true, 2)) << "the tills save nothing before the restore";
    // The restore goes on only once each till was refused while it held the site.
    SiteRestore restore(*fdm, who);
    bool refusedMeanwhile = false;
    const auto waitForRefusals = [&] { refusedMeanwhile = tills.waitUntilEachTold(false, 2); };
    restore.AfterReading = waitForRefusals;
    restore.WhileChecking = [&](TFdm&) { waitForRefusals(); };
    const RestoreResult restored = restore.RestoreFrom(backupFile);
    const qsizetype afterTheRestore = tills.count();
    EXPECT_TRUE(tills.waitUntilEachTold(true, 2, afterTheRestore)) << "the tills save nothing after the restore";
    tills.stop();
    ASSERT_TRUE(restored.ok) << qPrintable(restored.message + u'\n' + restored.error);
    EXPECT_TRUE(refusedMeanwhile) << "no till was refused while the restore held the site";
    ASSERT_FALSE(restored.safetyCopy.isEmpty());
    EXPECT_TRUE(restored.message.contains(restored.safetyCopy)) << qPrintable(restored.message);

    const QList<Told> told = tills.told();
    QList<bool> inRestored;
    {
        auto site = openSecond();
        for (const Told& t : told) inRestored << holds(*site, t);
    }
    // The replaced site, read by restoring its safety copy in turn.
    const RestoreResult copyRestored = SiteRestore(*fdm, who).RestoreFrom(restored.safetyCopy);
    ASSERT_TRUE(copyRestored.ok) << qPrintable(copyRestored.message + u'\n' + copyRestored.error);
    auto copy = openSecond();
    int saved = 0, refused = 0;
    QStringList wrong;
    for (qsizetype i = 0; i < told.size(); ++i) {
        const Told& t = told[i];
        const bool inCopy = holds(*copy, t);
        const QString what = QStringLiteral("till %1 %2 %3: %4").arg(t.till + 1).arg(t.topUp ? QStringLiteral("top-up") : QStringLiteral("tag"), t.key, t.saved ? QStringLiteral("saved") : t.message);
        if (t.saved) {
            ++saved;
            if (inRestored[i] == inCopy) wrong << what + (inCopy ? QStringLiteral(", in both") : QStringLiteral(", lost"));
        } else {
            ++refused;
            if (t.message != SiteRestoringText) wrong << what + QStringLiteral(", refused otherwise");
            if (inRestored[i] || inCopy) wrong << what + QStringLiteral(", written");
        }
    }
    std::printf("restore beside %d tills on %s: %d changes told saved, %d refused\n", Tills,
                kind() == DbKind::Postgres ? "PostgreSQL" : "SQLite", saved, refused);
    EXPECT_TRUE(wrong.isEmpty()) << qPrintable(wrong.mid(0, 20).join(u'\n'));
}

// A till issued a tag the backup has free; once the back office restored the backup and told the
// stations, the till's board shows it free (on PostgreSQL the restore ended the till's session).
TEST_P(RestoreBesideTillsTest, ATillsBoardAfterTheRestoreShowsTheRestoredSite)
{
    fdm->Ini().writeString(QStringLiteral("syqx"), QStringLiteral("01"), QStringLiteral("syqx"));
    fdm->Ini().flush();
    const quint16 tillPort = FreeUdpPort();
    TFmain till(*fdm, LoopbackStation(QStringLiteral("10.9.0.1"), tillPort, FreeUdpPort()));
    ASSERT_TRUE(till.LoadOperatorRights(QStringLiteral("Admin")));
    till.OperatorCode = QStringLiteral("Admin");
    till.FormShow();
    const QString issued = tag(0, 0);
    ASSERT_TRUE(DirectIssueTag(*fdm, desk, issued).ok);
    till.RefreshTags(BarList(issued));
    const auto colourOf = [&](const QString& code) {
        BoardPanel* panel = till.HandTagBoard->Panel(int(till.HandTagBoard->TagCodes.indexOf(code)));
        return panel ? panel->Colour() : QColor();
    };
    ASSERT_EQ(colourOf(issued), StatusColours.InUse);

    auto backOffice = openSecond();
    const RestoreResult restored = SiteRestore(*backOffice, who).RestoreFrom(backupFile);
    ASSERT_TRUE(restored.ok) << qPrintable(restored.message + u'\n' + restored.error);
    QSignalSpy told(&till.Messenger(), &StationMessenger::SiteRestored);
    StationMessenger backOfficeMessages(LoopbackStation(QStringLiteral("10.9.0.2"), FreeUdpPort(), tillPort));
    ASSERT_TRUE(backOfficeMessages.SendSiteRestored());
    ASSERT_TRUE(told.wait(3000));
    EXPECT_EQ(colourOf(issued), StatusColours.Free);
}
