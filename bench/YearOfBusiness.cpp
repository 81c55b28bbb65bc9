/*
 * Fills a database with a made-up year of trade for 2025 and hands it out, one shared instance per
 * database kind. The rows are computed inside the database: each insert selects from a recursive
 * number sequence, and every column is a fixed value or arithmetic on the row number n, so each
 * fill gives the same rows. Tables join because they repeat the same formulas, not because
 * anything is looked up, so a change to one formula has to be made in its partners too. Database()
 * runs Fill() on the first request for a kind, and Year() gives the period that the filled times
 * lie in.
 */
#include "YearOfBusiness.h"
#include <QCoreApplication>
#include <map>

namespace yearbench {
namespace {
// Line n belongs to bill n / 10, so this has to stay ten times Bills or some lines will point at
// bills that don't exist. Times advance by n / 2 minutes: the last line starts at minute 499,999
// of the year's 525,600, which leaves room for the extra day added to rjxf.
constexpr int Lines = 1000000;
constexpr int Bills = 100000;
constexpr int Payments = 150000;
constexpr int Methods = 20;
constexpr int Members = 20000;
constexpr int TopUps = 50000;
constexpr int LedgerRows = 5000;

// The member of bill number b (an SQL expression): seven bills in ten have one.
QString memberOf(const QString& b)
{
    // Bill 3 gives H39, bill 2000 gives H6000 (26000 % 20000), and bill 7 gives an empty string.
    // 13 shares no factor with 20000, so the numbers spread over all members. The space after each
    // modulo sign matters: arg() would take a percent sign directly before a digit as a place
    // marker.
    return QStringLiteral("CASE WHEN (%1) % 10 < 7 THEN 'H' || CAST(((%1) * 13) % %2 AS TEXT) ELSE '' END").arg(b).arg(Members);
}

// A date-time expression: the start of the year plus the minutes expression.
QString minutesAfterStart(const SqlDialect& d, const QString& minutes)
{
    // PostgreSQL needs a typed literal for date arithmetic, while SQLite has no timestamp type and
    // works on the text.
    return d.addMinutes(d.isPostgres() ? QStringLiteral("TIMESTAMP '2025-01-01 00:00:00'") : QStringLiteral("'2025-01-01 00:00:00'"),
                        minutes);
}

// A number of the year (an SQL expression): the prefix, then the serial expression's digits.
QString yearNumber(const QString& serial)
{
    // The digits aren't padded, so as text serial 10 sorts before serial 9; SerialOf() gives the
    // numeric order back.
    return QStringLiteral("'%1' || CAST(%2 AS TEXT)").arg(NumberPrefix, serial);
}

}  // namespace

QString SerialOf(const QString& number)
{
    // SUBSTR counts from 1, so the digits start one past the prefix's length.
    return QStringLiteral("CAST(SUBSTR(%1, %2) AS INTEGER)").arg(number).arg(NumberPrefix.size() + 1);
}

void Fill(TFdm& fdm)
{
    const SqlDialect& d = fdm.Dialect();
    const auto at = [&d](const char* minutes) { return minutesAfterStart(d, QString::fromLatin1(minutes)); };
    // Yields 0 up to and including the bound, hence the "count - 1" passed by the callers.
    const QString numbers = QStringLiteral("WITH RECURSIVE seq(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM seq WHERE n < %1) ");
    fdm.Transaction([&] {
        fdm.Run(numbers.arg(Lines - 1) +
                QStringLiteral("INSERT INTO lbxf (Pkid, JZdh, fth, xfhb, lbbm, lbmc, xmbm, xmmc, jp, xssl, xsdj, dqdj, xfje, Users, "
                               "xfsj, jzsj, jbsj, rjxf, khbh) "
                               "SELECT %1, %2, 'T' || CAST(n % 500 AS TEXT), "
                               "'T' || CAST((n / 10) % 500 AS TEXT), "
                               "CASE n % 3 WHEN 0 THEN '01XYLFWXM' WHEN 1 THEN '0101XYLFWXM' ELSE 'XYLKCXM' END, "
                               "CASE n % 3 WHEN 0 THEN 'Bath' WHEN 1 THEN 'Scrub' ELSE 'Stock' END, "
                               "'X' || CAST(n % 200 AS TEXT), 'Item' || CAST(n % 200 AS TEXT), 'IT', "
                               "CASE n % 4 WHEN 0 THEN 1.5 ELSE 1 END, (n % 50) + 0.5, (n % 50) + 0.25, (n % 50) + 0.5, '001', "
                               "%3, %4, %5, %6, %7 FROM seq")
                    .arg(yearNumber(QStringLiteral("n")), yearNumber(QStringLiteral("n / 10")), at("n / 2"), at("n / 2 + 30"),
                         at("n / 2 + 480"), at("n / 2 + 1440"), memberOf(QStringLiteral("n / 10"))));
        // The amounts are the same for every bill (250 - 10 - 0.5 = 239.5) and aren't the sum of
        // its lines. The name columns repeat the formula of memberOf(), so they agree with the
        // names in hy.
        fdm.Run(numbers.arg(Bills - 1) +
                QStringLiteral("INSERT INTO Jzzd (Zdh, zdfth, lhsp, xfje, yhje, zsje, mdje, mlje, ysje, Users, jzsj, jbsj, rjsj, "
                               "zdkhbh, zdkhxm, zdxmjp) "
                               "SELECT %1, 'T' || CAST(n % 500 AS TEXT), 'T' || CAST(n % 500 AS TEXT), "
                               "250, 10, 0, 0, 0.5, 239.5, '001', %2, %3, %4, %5, "
                               "CASE WHEN n % 10 < 7 THEN '会员' || CAST((n * 13) % %6 AS TEXT) ELSE '无' END, "
                               "CASE WHEN n % 10 < 7 THEN 'HY' || CAST((n * 13) % %6 AS TEXT) ELSE 'W' END FROM seq")
                    .arg(yearNumber(QStringLiteral("n")), at("n * 5 + 30"), at("n * 5 + 480"), at("n * 5 + 1440"),
                         memberOf(QStringLiteral("n")), QString::number(Members)));
        // 200 items, matching the n % 200 in the lines above.
        fdm.Run(numbers.arg(199) + QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, xmjc) SELECT 'X' || CAST(n AS TEXT), "
                                                  "'Item' || CAST(n AS TEXT), CASE WHEN n % 10 = 0 THEN 1 ELSE 0 END FROM seq"));
        // Methods P0..P19 after the built-in four: P1 member card, P2 count card, P3 voucher, P4 bank card, P5 free.
        fdm.Run(numbers.arg(Methods - 1) +
                QStringLiteral("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, hyk, ck, yhq, yhk, yhfs) SELECT 'P' || CAST(n AS TEXT), "
                               "'P' || CAST(n AS TEXT), 10 + n, CASE WHEN n = 1 THEN 1 ELSE 0 END, CASE WHEN n = 2 THEN 1 ELSE 0 END, "
                               "CASE WHEN n = 3 THEN 1 ELSE 0 END, CASE WHEN n = 4 THEN 1 ELSE 0 END, "
                               "CASE WHEN n = 5 THEN 1 ELSE 0 END FROM seq"));
        // Bills 0 to 49,999 get two payments, the rest one. Payments n and n + 100,000 are equal
        // in every column set here, because each modulus divides 100,000. The 100000 in the times
        // is Bills written out.
        fdm.Run(numbers.arg(Payments - 1) +
                QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Fkkhbh, Users, Created, jbsj, fkrj) "
                               "SELECT %1, 'P' || CAST(n % %2 AS TEXT), (n % 200) + 0.5, "
                               "'H' || CAST(n % %3 AS TEXT), '001', %4, %5, %6 FROM seq")
                    .arg(yearNumber(QStringLiteral("n % %1").arg(Bills)))
                    .arg(Methods)
                    .arg(Members)
                    .arg(at("(n % 100000) * 5 + 30"), at("(n % 100000) * 5 + 480"), at("(n % 100000) * 5 + 1440")));
        fdm.Run(numbers.arg(Bills - 1) +
                QStringLiteral("INSERT INTO JzSph (spzdh, Deskcode, spjzsj, spjbsj) SELECT %1, "
                               "'T' || CAST(n % 500 AS TEXT), %2, %3 FROM seq")
                    .arg(yearNumber(QStringLiteral("n")), at("n * 5 + 30"), at("n * 5 + 480")));
        // Levels V0 to V3 only, while members run to V4: an inner join on the level drops every
        // fifth member.
        fdm.Run(numbers.arg(3) + QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc) SELECT 'V' || CAST(n AS TEXT), "
                                                "'Level' || CAST(n AS TEXT) FROM seq"));
        fdm.Run(numbers.arg(Members - 1) +
                QStringLiteral("INSERT INTO hy (Id, CardNum, hyflms, hydj, czje, Kcsje, Created, jbsj, hybh, hyxm, hyjp, hydh, Status, hyfl) "
                               "SELECT 'H' || CAST(n AS TEXT), "
                               "'C' || CAST(n AS TEXT), 'Kind' || CAST(n % 5 AS TEXT), 'V' || CAST(n % 5 AS TEXT), "
                               "(n % 300) + 0.5, (n % 100) + 0.25, %1, %2, CAST(800000 + n AS TEXT), '会员' || CAST(n AS TEXT), "
                               "'HY' || CAST(n AS TEXT), CAST(13900000000 + n AS TEXT), 'KY', 'CZ' FROM seq")
                    .arg(at("n * 26"), at("n * 26 + 480")));
        // One row in 25 is negative, with both amounts -30; in the others Czczje is 50 above
        // Czssje. Negative rows have n ending in 1 or 6, so none of them is also marked '发卡充值'.
        fdm.Run(numbers.arg(TopUps - 1) +
                QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzRemark, czcs, CzCreated, Czjbsj, Czrjsj, CzUser, Czfs) "
                               "SELECT 'CZ' || CAST(n AS TEXT), 'H' || CAST(n % %1 AS TEXT), "
                               "CASE WHEN n % 25 = 1 THEN -30 ELSE (n % 500) + 0.5 END, "
                               "CASE WHEN n % 25 = 1 THEN -30 ELSE (n % 500) + 50.5 END, "
                               "CASE WHEN n % 10 = 0 THEN '发卡充值' ELSE '*' END, n % 3, %2, %3, %4, '001', '现金' FROM seq")
                    .arg(Members)
                    .arg(at("n * 10"), at("n * 10 + 480"), at("n * 10 + 1440")));
        // 50 is even, so each code keeps to one kind: G0 has only '付款' rows, G1 only '挂账'.
        fdm.Run(numbers.arg(LedgerRows - 1) +
                QStringLiteral("INSERT INTO Cus_FKls (FKlsCode, FKlslx, FKlsssje, FKlssj, FKlsjbsj, FKlsrj) "
                               "SELECT 'G' || CAST(n % 50 AS TEXT), CASE WHEN n % 2 = 0 THEN '付款' ELSE '挂账' END, "
                               "-((n % 100) + 0.5), %1, %2, %3 FROM seq")
                    .arg(at("n * 100"), at("n * 100 + 480"), at("n * 100 + 1440")));
    });
    // Gives the query planner statistics on the new rows, without which it could choose poor plans
    // for the timed queries.
    fdm.Run(QStringLiteral("ANALYZE"));
}

// The map keeps ownership, so callers must not delete the pointer or use it once the application
// object is gone. Changes made by one caller are seen by the next.
BenchDatabase* Database(DbKind kind)
{
    // Filled once per database; dropped while the application still runs.
    static std::map<DbKind, std::unique_ptr<BenchDatabase>> databases;
    // The static makes the routine register once. Qt runs it as the application object is
    // destroyed, ahead of the map's own destruction at exit.
    static const bool cleanup = [] {
        qAddPostRoutine([] { databases.clear(); });
        return true;
    }();
    (void)cleanup;
    auto& db = databases[kind];
    // A database that failed to open stays in the map, so later calls return null without trying
    // again.
    if (!db) {
        db = std::make_unique<BenchDatabase>(kind);
        if (db->ok()) Fill(db->fdm());
    }
    return db->ok() ? db.get() : nullptr;
}

// The start has to match the one in minutesAfterStart().
QueryPeriod Year() { return {QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))}; }
}  // namespace yearbench
