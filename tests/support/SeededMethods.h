#pragma once
#include "data/Fdm.h"
#include "schema/SeededPaymentMethods.h"
#include <QSqlQuery>

// The payment methods the migrations seeded into a new site (codes of the seeded series), in list
// order, which puts them after every method the site started with; the methods of a kind named in
// leftOut (ck, hyk, ...) are not among them, nor (offeredOnly) those switched off.
inline QStringList SeededMethodNames(TFdm& fdm, const QStringList& leftOut = {}, bool offeredOnly = false)
{
    QString sql = QStringLiteral("SELECT Fkfsmc FROM Fkfs WHERE FKbm LIKE ?");
    for (const QString& kind : leftOut) sql += QStringLiteral(" AND COALESCE(%1, 0) <> 1").arg(kind);
    if (offeredOnly) sql += QStringLiteral(" AND COALESCE(Fkfsqy, '') <> '禁用'");
    QSqlQuery q = fdm.Run(sql + QStringLiteral(" ORDER BY fkfspl"),
                          {QString(QLatin1Char(SeededPaymentMethodPrefix)) + QStringLiteral("%")});
    QStringList names;
    while (q.next()) names << q.value(0).toString().trimmed();
    return names;
}

// The kinds of method a member's top-up is not paid by: count card, voucher, member card, discount.
inline const QStringList NotForTopUps{QStringLiteral("ck"), QStringLiteral("yhq"), QStringLiteral("hyk"), QStringLiteral("yhfs")};
