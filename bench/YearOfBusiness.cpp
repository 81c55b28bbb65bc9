#include "YearOfBusiness.h"
#include <QCoreApplication>
#include <map>

namespace yearbench {
namespace {
// A date-time expression: the start of the year plus the minutes expression.
QString minutesAfterStart(const SqlDialect& d, const QString& minutes)
{
    return d.addMinutes(d.isPostgres() ? QStringLiteral("TIMESTAMP '2025-01-01 00:00:00'") : QStringLiteral("'2025-01-01 00:00:00'"),
                        minutes);
}

// The member of bill number b (an SQL expression): seven bills in ten have one.
QString memberOf(const QString& b)
{
    return QStringLiteral("CASE WHEN (%1) % 10 < 7 THEN 'M' || CAST(((%1) * 13) % %2 AS TEXT) ELSE '' END").arg(b).arg(Members);
}

void fill(TFdm& fdm)
{
    const SqlDialect& d = fdm.Dialect();
    const QString numbers = QStringLiteral("WITH RECURSIVE seq(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM seq WHERE n < %1) ");
    fdm.Transaction([&] {
        fdm.Run(numbers.arg(Lines - 1) +
                QStringLiteral("INSERT INTO lbxf (Pkid, JZdh, fth, xfhb, lbbm, xmbm, xmmc, jp, xssl, xfje, Users, xfsj, jzsj, jbsj, rjxf, "
                               "khbh) "
                               "SELECT 'L' || CAST(n AS TEXT), 'Z' || CAST(n / 10 AS TEXT), 'T' || CAST(n % 500 AS TEXT), "
                               "'T' || CAST((n / 10) % 500 AS TEXT), "
                               "CASE n % 3 WHEN 0 THEN '01XYLFWXM' WHEN 1 THEN '0101XYLFWXM' ELSE 'XYLKCXM' END, "
                               "'X' || CAST(n % 200 AS TEXT), 'Item' || CAST(n % 200 AS TEXT), 'IT', 1, (n % 50) + 0.5, '001', "
                               "%1, %2, %3, %4, %5 FROM seq")
                    .arg(minutesAfterStart(d, QStringLiteral("n / 2")), minutesAfterStart(d, QStringLiteral("n / 2 + 30")),
                         minutesAfterStart(d, QStringLiteral("n / 2 + 480")), minutesAfterStart(d, QStringLiteral("n / 2 + 1440")),
                         memberOf(QStringLiteral("n / 10"))));
        const QString member = memberOf(QStringLiteral("n"));
        fdm.Run(numbers.arg(Bills - 1) +
                QStringLiteral("INSERT INTO Jzzd (Zdh, zdfth, lhsp, xfje, yhje, zsje, mdje, mlje, ysje, Users, jzsj, jbsj, rjsj, "
                               "zdkhbh, zdkhxm, zdxmjp) "
                               "SELECT 'Z' || CAST(n AS TEXT), 'T' || CAST(n % 500 AS TEXT), 'T' || CAST(n % 500 AS TEXT), "
                               "250, 10, 0, 0, 0.5, 239.5, '001', %1, %2, %3, %4, "
                               "CASE WHEN n % 10 < 7 THEN '会员' || CAST((n * 13) % %5 AS TEXT) ELSE '无' END, "
                               "CASE WHEN n % 10 < 7 THEN 'HY' || CAST((n * 13) % %5 AS TEXT) ELSE 'W' END FROM seq")
                    .arg(minutesAfterStart(d, QStringLiteral("n * 5 + 30")), minutesAfterStart(d, QStringLiteral("n * 5 + 480")),
                         minutesAfterStart(d, QStringLiteral("n * 5 + 1440")), member, QString::number(Members)));
        fdm.Run(numbers.arg(Bills - 1) +
                QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Fkkhbh, Users, Created, jbsj, fkrj) "
                               "SELECT 'Z' || CAST(n AS TEXT), '现金', 239.5, %1, '001', %2, %3, %4 FROM seq")
                    .arg(member, minutesAfterStart(d, QStringLiteral("n * 5 + 30")),
                         minutesAfterStart(d, QStringLiteral("n * 5 + 480")), minutesAfterStart(d, QStringLiteral("n * 5 + 1440"))));
        fdm.Run(numbers.arg(Members - 1) +
                QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hyjp, hydh, Status, hyfl) "
                               "SELECT 'M' || CAST(n AS TEXT), CAST(800000 + n AS TEXT), 'C' || CAST(n AS TEXT), "
                               "'会员' || CAST(n AS TEXT), 'HY' || CAST(n AS TEXT), CAST(13900000000 + n AS TEXT), 'KY', 'CZ' "
                               "FROM seq"));
        fdm.Run(numbers.arg(TopUps - 1) +
                QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzCreated, Czjbsj, Czrjsj, CzUser, CzRemark, Czfs) "
                               "SELECT 'CZ' || CAST(n AS TEXT), 'M' || CAST(n % %1 AS TEXT), 100, 100, %2, %3, %4, '001', '*', "
                               "'现金' FROM seq")
                    .arg(Members)
                    .arg(minutesAfterStart(d, QStringLiteral("n * 13")), minutesAfterStart(d, QStringLiteral("n * 13 + 480")),
                         minutesAfterStart(d, QStringLiteral("n * 13 + 1440"))));
    });
    fdm.Run(QStringLiteral("ANALYZE"));
}
}  // namespace

BenchDatabase* YearDatabase(benchmark::State& state, DbKind kind)
{
    // Dropped while the application still runs.
    static std::map<DbKind, std::unique_ptr<BenchDatabase>> databases;
    static const bool cleanup = [] {
        qAddPostRoutine([] { databases.clear(); });
        return true;
    }();
    (void)cleanup;
    auto& db = databases[kind];
    if (!db) {
        db = std::make_unique<BenchDatabase>(kind);
        if (db->ok()) fill(db->fdm());
    }
    if (!db->ok()) {
        state.SkipWithError("database not available");
        return nullptr;
    }
    return db.get();
}
}  // namespace yearbench
