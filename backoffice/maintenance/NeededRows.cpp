/*
 * Puts back the rows a site must hold: each is looked for first and written only when the check
 * fails, so a second run changes nothing and returns an empty list. The line series is seeded from
 * the keys already in the bills.
 */
#include "NeededRows.h"
#include "booking/LineId.h"
#include "data/Fdm.h"

namespace {
// The highest line or stay key the site holds, the longest first, as the series reads its keys; a
// refund's key is its line's with a "T" after it.
QString highestLineKey(TFdm& site)
{
    const SqlDialect& d = site.Dialect();
    const QString keys = QStringLiteral("SELECT Pkid AS k FROM TLbxf UNION ALL SELECT Pkid FROM lbxf "
                                        "UNION ALL SELECT BFid FROM TBFXf UNION ALL SELECT BFid FROM BFXf");
    // Length comes before text because as text "9" sorts above "10". Refund keys are left out,
    // since their extra character would win on length.
    const QVariant highest = site.Scalar(
        QStringLiteral("SELECT k FROM (%1) keys WHERE k IS NOT NULL AND k NOT LIKE '%T' ORDER BY %2 DESC, k DESC LIMIT 1").arg(keys, d.length(QStringLiteral("k"))));
    // With no key in the four tables the series starts from ten zeros.
    return highest.isValid() ? highest.toString().trimmed() : QStringLiteral("0000000000");
}
}  // namespace

QStringList MakeNeededRowsAgain(TFdm& site)
{
    QStringList made;
    // Several rows are as wrong as none, so both cases are emptied before the single insert.
    if (site.Scalar(QStringLiteral("SELECT count(*) FROM ver")).toLongLong() != 1) {
        site.Run(QStringLiteral("DELETE FROM ver"));
        site.Run(QStringLiteral("INSERT INTO ver (ver) VALUES (?)"), {QStringLiteral("1")});
        made << QStringLiteral("ver（读取服务器时间的一行）");
    }
    const QString series = QString::fromLatin1(LineIdSeries);
    if (!site.Scalar(QStringLiteral("SELECT 1 FROM Table_id WHERE lb = ?"), {series}).isValid()) {
        site.Run(QStringLiteral("INSERT INTO Table_id (lb, code) VALUES (?, ?)"), {series, highestLineKey(site)});
        made << QStringLiteral("Table_id.%1（消费流水号）").arg(series);
    }
    // The number goes into HOOK_JK, and the time is the database's own clock.
    for (const auto& [code, watched] : {std::pair{"JFZYJK", 1}, std::pair{"DCJJK", 0}}) {
        if (site.Scalar(QStringLiteral("SELECT 1 FROM Time_HooK WHERE HOOK_code = ?"), {QString::fromLatin1(code)}).isValid()) continue;
        site.Run(QStringLiteral("INSERT INTO Time_HooK (HOOK_code, HOOK_Time, HOOK_JK) VALUES (?, %1, ?)").arg(site.Dialect().now()),
                 {QString::fromLatin1(code), watched});
        made << QStringLiteral("Time_HooK.%1（监控心跳）").arg(QLatin1String(code));
    }
    if (made.isEmpty()) return {};
    return {QStringLiteral("备份中缺少程序必需的数据，已按新建数据库重建：") + made.join(QStringLiteral("、"))};
}
