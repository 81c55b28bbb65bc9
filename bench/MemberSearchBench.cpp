/*
 * Fills a database with generated members and times a fixed list of keywords against it, either
 * through a real TFhygl window or through one hand-written SELECT per keyword. The database is
 * made and filled at the first request for its kind and then shared by both benchmarks of that
 * kind, outside the timed loop. One iteration runs the whole keyword list, so the reported time is
 * divided by the keystrokes counter to get the time of one keystroke.
 */
#include "BenchDatabase.h"
#include "members/TFhygl.h"
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

// The member window at a site of 20,000 members: each keystroke of the keyword searches again. The
// window's figure is a run of keystrokes typed into its keyword field (the search and its first
// screenful of rows in the grid); the bare figure is the indexed SELECT of one screen of rows for
// each of the same keywords.
namespace {
constexpr int Members = 20000;
// Limits the bare SELECT only; the window is not given this number.
constexpr int Screen = 30;

// Typed as a cashier would: a card number, a phone number, a name, a pinyin code, each key by key,
// and the field emptied (the whole list) between them.
const QStringList Keystrokes{
    "8", "80", "801", "8012", "80123", "",  "1",  "13", "139", "1390", "13901", "", "王", "王小",
    "",  "w", "wx", "wxm", "",   "5",     "56", "567", "",   "张",  "张伟", "",
};

// Each value is derived from the index i, so both databases and every run get the same members.
void fill(TFdm& fdm)
{
    // The pinyin arrays run parallel to the name arrays, and their lengths, 10 and 12, are
    // repeated in the remainders below. A name added to one array needs its code in the other and
    // a new divisor.
    static const char* family[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
    static const char* familyPinyin[] = {"w", "l", "z", "l", "c", "y", "z", "h", "z", "w"};
    static const char* given[] = {"伟", "芳", "娜", "小明", "静", "强", "磊", "军", "洋", "勇", "艳", "杰"};
    static const char* givenPinyin[] = {"w", "f", "n", "xm", "j", "q", "l", "j", "y", "y", "y", "j"};
    // One transaction for all the inserts; otherwise SQLite would commit each of the 20,000 rows
    // separately.
    const TxResult tx = fdm.Transaction([&] {
        for (const char* grade : {"0001", "0002", "0003"})
            fdm.Run(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, visible) VALUES (?, ?, 1, 'VIP', 1)"),
                    {QString::fromLatin1(grade), QStringLiteral("等级") + QString::fromLatin1(grade)});
        for (int i = 0; i < Members; ++i) {
            // 7 shares no factor with 10, nor 5 with 12, so all the names get used, and a pair
            // comes back after 60 members. For i = 13, f = 91 % 10 = 1 and g = 65 % 12 = 5, which
            // gives 李强 with the code lq.
            const int f = (i * 7) % 10;
            const int g = (i * 5) % 12;
            const QString kind = i % 3 == 0 ? QStringLiteral("CZ") : i % 3 == 1 ? QStringLiteral("ZK") : QStringLiteral("YZ");
            // For i = 13 the row has Id M000013, hybh 8000481 (13 * 37 = 481), hydh 13900102947
            // (13 * 7919 = 102947) and hydj 0002, one of the three grades inserted above. The
            // largest i gives 19999 * 37 = 739963, below the 1000000 of the remainder, so no hybh
            // repeats; a much larger Members would change that.
            fdm.Run(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hyjp, hyxb, hydh, sfzh, Status, hyfl, hyflms, hydj, "
                                   "czje, xfcs, dqjf, xfze, Created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'KY', ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("8%1").arg(i * 37 % 1000000, 6, 10, QLatin1Char('0')),
                     QString::number(100000 + i), QString::fromUtf8(family[f]) + QString::fromUtf8(given[g]),
                     QString::fromLatin1(familyPinyin[f]) + QString::fromLatin1(givenPinyin[g]),
                     i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                     QStringLiteral("139%1").arg(qint64(i) * 7919 % 100000000, 8, 10, QLatin1Char('0')),
                     QStringLiteral("3101%1").arg(i, 14, 10, QLatin1Char('0')), kind,
                     kind == u"CZ" ? QStringLiteral("储值卡") : kind == u"ZK" ? QStringLiteral("折扣卡") : QStringLiteral("浴资卡"),
                     QStringLiteral("000%1").arg(1 + i % 3), QStringLiteral("%1.00").arg(i % 500), i % 10, i % 1000,
                     QStringLiteral("%1.50").arg(i % 3000), QDateTime(QDate(2024, 1, 1).addDays(i % 700), QTime(10, 0))});
        }
    });
    // Ends the whole process, whereas a database that can't be opened only skips its benchmark.
    if (!tx) qFatal("member bench data: %s", qPrintable(fdm.LastError()));
    // Gives PostgreSQL's planner statistics on the rows just loaded, without waiting for
    // autovacuum to collect them.
    if (fdm.Dialect().isPostgres()) fdm.Run(QStringLiteral("ANALYZE"));
}

// The caller gets a borrowed pointer; the static slots own the databases until the program ends. A
// database that failed to open keeps its slot too, so later calls return nullptr without trying
// again.
BenchDatabase* database(DbKind kind)
{
    static std::unique_ptr<BenchDatabase> made[2];
    std::unique_ptr<BenchDatabase>& db = made[kind == DbKind::Postgres];
    if (!db) {
        db = std::make_unique<BenchDatabase>(kind);
        if (db->ok()) fill(db->fdm());
    }
    return db->ok() ? db.get() : nullptr;
}

void bareScreen(TFdm& fdm, const QString& keyword)
{
    QString sql = QStringLiteral("SELECT hy.*, zkfs.zkfsmc AS zkfsmc, zkfs.zkbl AS czbl FROM hy LEFT JOIN zkfs ON "
                                 "zkfs.zkfsbm = hy.hydj WHERE hy.hybh <> ?");
    SqlParams params{QStringLiteral("NOCARD")};
    if (!keyword.isEmpty()) {
        // arg replaces every %1 in the literal, so one call sets the operator in all five
        // comparisons.
        sql += QStringLiteral(" AND (hy.hybh %1 ? OR hy.hyxm %1 ? OR hy.hyjp %1 ? OR hy.hydh %1 ? OR hy.sfzh %1 ?)")
                   .arg(fdm.Dialect().likeInsensitive());
        // One pattern for each of the five placeholders, after the NOCARD bound first. The keyword
        // 139 becomes %139%, which matches anywhere in the field.
        for (int i = 0; i < 5; ++i) params << u'%' + keyword + u'%';
    }
    sql += QStringLiteral(" ORDER BY hy.hybh, hy.Id LIMIT %1").arg(Screen);
    QSqlQuery q = fdm.Run(sql, params);
    int rows = 0;
    while (q.next()) ++rows;
    benchmark::DoNotOptimize(rows);
}

void run(benchmark::State& state, DbKind kind, bool bareOnly)
{
    BenchDatabase* db = database(kind);
    if (!db) return state.SkipWithError("database not available");
    TFdm& fdm = db->fdm();
    std::unique_ptr<TFhygl> window;
    // The window is built before the loop, so its construction is not timed, and the right is set
    // on host before the window is made from it.
    if (!bareOnly) {
        MemberHost host{fdm, QStringLiteral("A01"), QStringLiteral("0000")};
        host.rights.hy_hycx = true;
        window = std::make_unique<TFhygl>(host);
    }
    for (auto _ : state)
        for (const QString& keyword : Keystrokes) {
            // QLineEdit reports a text change only when the text differs. No keyword equals the
            // one before it, and the list ends empty but starts with 8, so each call changes the
            // field, also from one iteration to the next.
            if (bareOnly) bareScreen(fdm, keyword);
            else window->RzEdit1->setText(keyword);
        }
    state.counters["keystrokes"] = double(Keystrokes.size());
}

// Named as the pair compares: MemberSearch/<database> against MemberSearchBare/<database>.
const bool registered = [] {
    for (DbKind kind : {DbKind::Sqlite, DbKind::Postgres}) {
        const std::string label = BenchDatabase::kindLabel(kind).toStdString();
        benchmark::RegisterBenchmark(("MemberSearch/" + label).c_str(), [kind](benchmark::State& s) { run(s, kind, false); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("MemberSearchBare/" + label).c_str(), [kind](benchmark::State& s) { run(s, kind, true); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();
}  // namespace
