#include "GrownSite.h"
#include "YearOfBusiness.h"
#include "data/Schema.h"
#include <QCoreApplication>
#include <QFile>
#include <map>

namespace grownsite {
namespace {
constexpr int BusyTags = 1000;
constexpr int TagsInUse = 400;
constexpr int LinesPerTag = 8;
constexpr int Handovers = 3 * 365;

// Every row of the year carries its shift's handover, as a site that hands over every shift.
void handOverTheYear(TFdm& fdm)
{
    const QString numbers = QStringLiteral("WITH RECURSIVE seq(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM seq WHERE n < %1) ");
    const SqlDialect& d = fdm.Dialect();
    const QString start = d.isPostgres() ? QStringLiteral("TIMESTAMP '2025-01-01 00:00:00'") : QStringLiteral("'2025-01-01 00:00:00'");
    fdm.Run(numbers.arg(Handovers - 1) +
            QStringLiteral("INSERT INTO hbgl (Hbid, begtime, endtime, jbgh) SELECT 'Y' || CAST(100000 + n AS TEXT), %1, %2, "
                           "'Op' || CAST(n % 3 AS TEXT) FROM seq")
                .arg(d.addMinutes(start, QStringLiteral("n * 480")), d.addMinutes(start, QStringLiteral("n * 480 + 480"))));
    // A row's shift follows its number: the year's rows were written in order, a shift's worth at a time.
    const auto shiftOf = [](const QString& number, int perShift) {
        return QStringLiteral("'Y' || CAST(100000 + (%1) / %2 AS TEXT)").arg(number).arg(perShift);
    };
    fdm.Run(QStringLiteral("UPDATE Jzzd SET jbbc = %1").arg(shiftOf(yearbench::SerialOf("Zdh"), 100000 / Handovers)));
    fdm.Run(QStringLiteral("UPDATE lbxf SET jbbc = %1").arg(shiftOf(yearbench::SerialOf("Pkid"), 1000000 / Handovers)));
    fdm.Run(QStringLiteral("UPDATE Fkmx SET jbbc = %1").arg(shiftOf("Id", 150000 / Handovers)));
    fdm.Run(QStringLiteral("UPDATE JzSph SET spjbbc = %1").arg(shiftOf(yearbench::SerialOf("spzdh"), 100000 / Handovers)));
    fdm.Run(QStringLiteral("UPDATE hycz SET Czjbbc = %1").arg(shiftOf("CAST(SUBSTR(Czdh, 3) AS INTEGER)", 50000 / Handovers)));
    fdm.Run(QStringLiteral("UPDATE hy SET jbbc = %1").arg(shiftOf("CAST(SUBSTR(Id, 2) AS INTEGER)", 20000 / Handovers + 1)));
    fdm.Run(QStringLiteral("UPDATE Cus_FKls SET FKlsjbbc = 'Y100000'"));
}

void openTheBusyDay(TFdm& fdm)
{
    const QString numbers = QStringLiteral("WITH RECURSIVE seq(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM seq WHERE n < %1) ");
    const QString tag = QStringLiteral("'D' || SUBSTR(CAST(10000 + %1 AS TEXT), 2)");
    const QDateTime opened(QDate(2025, 12, 31), QTime(18, 0));
    fdm.Run(numbers.arg(BusyTags - 1) +
            QStringLiteral("INSERT INTO Sph (Deskcode, DeskCard, Deskkind, DeskDepart, DeskJP, Deskstatus, Deskusing, Deskzsp, "
                           "Deskstart, ktr, yzsj, gyfsj) SELECT %1, 'DC' || CAST(n AS TEXT), '男宾', '%2', %1, 1, '占用', %3, "
                           "?, '001', ?, ? FROM seq")
                .arg(tag.arg(QStringLiteral("n")), QLatin1String(BusyArea), tag.arg(QStringLiteral("n - n % 2"))),
            {opened, opened, opened});
    fdm.Run(QStringLiteral("UPDATE Sph SET Deskstatus = 0, Deskusing = '空闲', Deskzsp = Deskcode, Deskstart = NULL, ktr = NULL, "
                           "yzsj = NULL, gyfsj = NULL WHERE Deskcode >= ? AND Deskcode < 'E'"),
            {QStringLiteral("D%1").arg(TagsInUse, 4, 10, QChar(u'0'))});
    fdm.Run(numbers.arg(TagsInUse * LinesPerTag - 1) +
            QStringLiteral("INSERT INTO TLbxf (Pkid, fth, xfhb, lbbm, lbmc, xmbm, xmmc, jp, xssl, xsdj, dqdj, xfje, Users, xfsj, "
                           "jbbc) SELECT '251231' || SUBSTR(CAST(10000 + n AS TEXT), 2), %1, %2, 'XYLKCXM', 'Stock', "
                           "'X' || CAST(n % 200 AS TEXT), 'Item' || CAST(n % 200 AS TEXT), 'IT', 1, (n % 50) + 0.5, "
                           "(n % 50) + 0.5, (n % 50) + 0.5, '001', ?, '*' FROM seq")
                .arg(tag.arg(QStringLiteral("n / %1").arg(LinesPerTag)),
                     tag.arg(QStringLiteral("(n / %1) - (n / %1) % 2").arg(LinesPerTag))),
            {opened});
}

void build(TFdm& fdm)
{
    yearbench::Fill(fdm);
    fdm.Transaction([&] {
        handOverTheYear(fdm);
        openTheBusyDay(fdm);
    });
    // PostgreSQL keeps its statistics by itself; the program never gathers SQLite's, so a site
    // has none, and the year's would mislead the planner about the rows the benchmarks add.
    if (fdm.Dialect().isPostgres())
        fdm.Run(QStringLiteral("ANALYZE"));
    else
        fdm.Run(QStringLiteral("DELETE FROM sqlite_stat1"));
}

// The kept site's name: a new schema or new content makes a new one.
QString keptName(DbKind kind)
{
    // Raised whenever what is written above changes for that database.
    const int contentVersion = kind == DbKind::Sqlite ? 4 : 3;
    const QString name = QStringLiteral("bench_grown_site_%1_%2").arg(Migrations().back().version).arg(contentVersion);
    if (kind == DbKind::Postgres) return name;
    return QCoreApplication::applicationDirPath() + u'/' + name + QStringLiteral(".sqlite");
}

// The kept site, built when this run is the first to need it; empty when it cannot be.
QString kept(DbKind kind)
{
    static std::map<DbKind, QString> names;
    auto found = names.find(kind);
    if (found != names.end()) return found->second;
    const QString name = keptName(kind);
    bool there = kind == DbKind::Sqlite ? QFile::exists(name) : BenchDatabase(kind, name).ok();
    if (!there) {
        BenchDatabase site(kind);
        if (site.ok()) {
            build(site.fdm());
            there = site.keepAs(name);
        }
    }
    return names[kind] = there ? name : QString();
}
}  // namespace

std::unique_ptr<BenchDatabase> Open(benchmark::State& state, DbKind kind, bool grown)
{
    const QString from = grown ? kept(kind) : QString();
    std::unique_ptr<BenchDatabase> db;
    if (!grown || !from.isEmpty()) db = std::make_unique<BenchDatabase>(kind, from);
    if (!db || !db->ok()) {
        state.SkipWithError("database not available");
        return nullptr;
    }
    return db;
}
}  // namespace grownsite
