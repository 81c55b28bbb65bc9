/*
 * Builds and runs the searches for sale items and technicians, and the stock update. Each search
 * starts from a fixed condition and appends further ones only for what was given, adding the bound
 * values in the same order as their placeholders. Typed text reaches the SQL only as a bound LIKE
 * pattern from LikeContains.
 */
#include "ItemSearch.h"
#include "data/Fdm.h"

QString LikeContains(const QString& text)
{
    QString escaped = text;
    // "!" is doubled first; done later, it would also double the marks put before "%" and "_". The
    // text 50%_! becomes %50!%!_!!% once wrapped.
    escaped.replace(u'!', QStringLiteral("!!")).replace(u'%', QStringLiteral("!%")).replace(u'_', QStringLiteral("!_"));
    return u'%' + escaped + u'%';
}

void RefreshItemStock(TFdm& fdm)
{
    // The WHERE keeps items without a kcmx row as they are; without it their xmkc would be set to
    // NULL.
    fdm.Run(QStringLiteral("UPDATE Xfxm SET xmkc = (SELECT kcxmsl FROM kcmx WHERE kcxmbm = Xfxm.Xmbm) "
                           "WHERE Xmbm IN (SELECT kcxmbm FROM kcmx)"));
}

QSqlQuery SearchSaleItems(TFdm& fdm, const QString& text, const QString& category)
{
    // xmlb is both a table and a column here. As an inner join, this drops items whose category
    // has no row in that table.
    QString sql = QStringLiteral("SELECT * FROM Xfxm, xmlb WHERE kinid = xmlb");
    SqlParams params;
    const QString typed = text.trimmed();
    if (!typed.isEmpty()) {
        sql += QStringLiteral(" AND (Xmbm %1 ? ESCAPE '!' OR xmmc %1 ? ESCAPE '!' OR Xmjp %1 ? ESCAPE '!')")
                   .arg(fdm.Dialect().likeInsensitive());
        // One value for each of the three placeholders above.
        params << LikeContains(typed) << LikeContains(typed) << LikeContains(typed);
    }
    if (!category.isEmpty()) {
        sql += QStringLiteral(" AND xmlb = ?");
        params << category;
    }
    // NULL in xmStop or NOtVisible counts as not set, so such items stay in the list.
    sql += QStringLiteral(" AND (xmStop IS NULL OR xmStop = ?) AND (NOtVisible IS NULL OR NOtVisible = '0') AND xmxs = ? "
                          "ORDER BY xmUse DESC, Xmbm");
    // These belong to xmStop and xmxs, the last two placeholders, and so must be added after the
    // category.
    params << false << true;
    return fdm.Run(sql, params);
}

QSqlQuery SearchTechnicians(TFdm& fdm, const QString& text)
{
    // The title exactly "JS", as the add dialog's check demands: a picked technician always passes it.
    QString sql = QStringLiteral("SELECT yggh, ygxm, ygxb, kindname FROM ygzl LEFT JOIN Zwjb ON kinid = ygzw WHERE ygzw = ?");
    SqlParams params{QStringLiteral("JS")};
    const QString typed = text.trimmed();
    if (!typed.isEmpty()) {
        sql += QStringLiteral(" AND (yggh %1 ? ESCAPE '!' OR ygxm %1 ? ESCAPE '!' OR ygphone %1 ? ESCAPE '!' OR "
                              "ygjp %1 ? ESCAPE '!' OR ygtel %1 ? ESCAPE '!')")
                   .arg(fdm.Dialect().likeInsensitive());
        // Five columns are compared, so the pattern is bound five times, after the title.
        for (int i = 0; i < 5; ++i) params << LikeContains(typed);
    }
    sql += QStringLiteral(" ORDER BY yggh");
    return fdm.Run(sql, params);
}
