#include "app/Startup.h"
#include "support/DbFixture.h"
#include <ctime>

namespace {
// Puts this process (the station) in another time zone for the scope's life.
class StationZone {
public:
    explicit StationZone(const QByteArray& zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~StationZone()
    {
        if (m_had) qputenv("TZ", m_old);
        else qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

// Local noon of a summer day as the C library reads it in the zone in force.
std::time_t LocalNoon()
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 6;
    t.tm_mday = 1;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

QString WallText(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }
}  // namespace

// Date-times are wall time without zone: what a station writes is what every station reads and
// what the server's clock is compared with, whatever zone the station and the server are in.
class StationZoneTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        fdm->Run(QStringLiteral("CREATE TABLE Moment (k TEXT, sj %1)").arg(fdm->Dialect().dateTime()));
    }
    // On PostgreSQL the session speaks the server's zone; SQLite has no server of its own.
    void SetServerZone(const QString& zone)
    {
        if (kind() == DbKind::Postgres) fdm->Scalar(QStringLiteral("SELECT set_config('TimeZone', ?, false)"), {zone});
    }
    QVariant Stored(const QString& key) { return fdm->Scalar(QStringLiteral("SELECT sj FROM Moment WHERE k=?"), {key}); }
};
DB_TEST_SUITE(StationZoneTest);

TEST_P(StationZoneTest, WrittenDateTimesReadBackAsTheSameWallTime)
{
    struct Case { QByteArray station; QString server; };
    const Case cases[] = {
        {"Asia/Shanghai", "UTC"},
        {"UTC", "Asia/Shanghai"},
        {"America/New_York", "Asia/Shanghai"},
        {"Asia/Shanghai", "Asia/Shanghai"},
    };
    const QDateTime wall(QDate(2024, 3, 5), QTime(8, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station.toStdString() + " / " + c.server.toStdString());
        StationZone zone(c.station);
        SetServerZone(c.server);
        fdm->Run(QStringLiteral("DELETE FROM Moment"));
        fdm->Run(QStringLiteral("INSERT INTO Moment (k, sj) VALUES (?, ?)"), {"wall", wall});
        fdm->Run(QStringLiteral("INSERT INTO Moment (k, sj) VALUES (?, ?)"), {"day", QDate(2024, 3, 5)});

        EXPECT_EQ(WallText(dateTimeFromSql(Stored("wall"))), "2024-03-05 08:00:00");
        EXPECT_EQ(dateTimeFromSql(Stored("wall")), wall);
        EXPECT_EQ(WallText(dateTimeFromSql(Stored("day"))), "2024-03-05 00:00:00");
        // The server holds the same wall time, and a bound value finds it.
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Moment WHERE sj = '2024-03-05 08:00:00'")).toInt(), 1);
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT k FROM Moment WHERE sj = ?"), {wall}).toString(), "wall");
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Moment WHERE sj > ?"), {wall.addSecs(-1)}).toInt(), 1);
    }
}

TEST_P(StationZoneTest, TheServerClockWrittenBackIsNowOnTheServerClock)
{
    const SqlDialect& sql = fdm->Dialect();
    for (const QByteArray& station : {QByteArray("Asia/Shanghai"), QByteArray("America/New_York")}) {
        SCOPED_TRACE(station.toStdString());
        StationZone zone(station);
        SetServerZone(QStringLiteral("UTC"));
        fdm->Run(QStringLiteral("DELETE FROM Moment"));
        const QDateTime now = fdm->ServerNow();
        fdm->Run(QStringLiteral("INSERT INTO Moment (k, sj) VALUES (?, ?)"), {"now", now});

        EXPECT_EQ(dateTimeFromSql(Stored("now")), now);
        const int age = fdm->Scalar(QStringLiteral("SELECT %1 FROM Moment WHERE k='now'")
                                        .arg(sql.secondsBetween(QStringLiteral("sj"), sql.now())))
                            .toInt();
        EXPECT_GE(age, 0);
        EXPECT_LE(age, 5);
    }
}

TEST_P(StationZoneTest, AnInvalidDateTimeIsStoredAsNull)
{
    fdm->Run(QStringLiteral("INSERT INTO Moment (k, sj) VALUES (?, ?)"), {"none", QDateTime()});
    fdm->Run(QStringLiteral("INSERT INTO Moment (k, sj) VALUES (?, ?)"), {"noday", QDate()});
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Moment WHERE sj IS NULL")).toInt(), 2);
    EXPECT_FALSE(dateTimeFromSql(Stored("none")).isValid());
}

TEST(DateTimeFromSql, KeepsTheWallTimeWhateverZoneTheDriverTagged)
{
    const QDate day(2024, 3, 5);
    const QTime time(8, 0, 0);
    const QVariant values[] = {
        QDateTime(day, time),
        QDateTime(day, time, Qt::UTC),
        QDateTime(day, time, Qt::OffsetFromUTC, 8 * 3600),
        QStringLiteral("2024-03-05 08:00:00"),
        QStringLiteral("2024-03-05T08:00:00.000"),
    };
    for (const QVariant& v : values) {
        const QDateTime read = dateTimeFromSql(v);
        EXPECT_EQ(read.timeSpec(), Qt::LocalTime) << v.toString().toStdString();
        EXPECT_EQ(WallText(read), "2024-03-05 08:00:00") << v.toString().toStdString();
    }
}

// A program started without TZ names the zone it is in already: local times stay what they were.
// A zone the environment names is kept.
TEST(PinLocalTimeZone, NamesTheZoneTheStationIsIn)
{
    const StationZone restore(qgetenv("TZ"));
    qunsetenv("TZ");
    tzset();
    const std::time_t noon = LocalNoon();
    PinLocalTimeZone();
    EXPECT_FALSE(qgetenv("TZ").isEmpty());
    EXPECT_EQ(LocalNoon(), noon);

    qputenv("TZ", "Asia/Tokyo");
    PinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), "Asia/Tokyo");
}
