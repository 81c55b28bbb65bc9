/*
 * Turns a site's database into sorted text, so that two sites can be compared as plain string
 * lists. The table names come from the database's own catalogue, each table is dumped in one
 * forward pass, and the dumps are joined in the order of the names.
 */
#include "SiteRows.h"
#include "data/DbError.h"
#include "data/Fdm.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

QStringList TableNames(TFdm& fdm)
{
    QSqlQuery q = fdm.Run(fdm.Dialect().isPostgres()
                              ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
                                               "AND table_type = 'BASE TABLE' ORDER BY table_name")
                              : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
    QStringList names;
    // PostgreSQL folds unquoted names to lower case while SQLite keeps them as created, so the
    // comparison ignores case.
    while (q.next())
        if (q.value(0).toString().compare(u"commitmarks", Qt::CaseInsensitive) != 0) names << q.value(0).toString();
    return names;
}

QStringList TableRows(TFdm& fdm, const QString& table)
{
    // Read forward only, the columns counted once: a query that may scroll back keeps every row
    // (SQLite's are all read up front), and record() describes the columns anew at each call.
    const QString sql = QStringLiteral("SELECT * FROM %1").arg(fdm.Dialect().quotedName(table));
    QSqlQuery q(fdm.ADOCon());
    q.setForwardOnly(true);
    if (!q.exec(sql)) throw DbError(QString(), sql + QStringLiteral(": ") + q.lastError().text());
    const int columns = q.record().count();
    const QString prefix = table + u':';
    QStringList rows;
    QString row;
    while (q.next()) {
        row = prefix;
        for (int i = 0; i < columns; ++i) {
            if (i > 0) row += u'|';
            // A NULL gives an empty string, the same as empty text: the values 1, NULL and a in
            // table t become "t:1||a".
            row += q.value(i).toString();
        }
        rows << row;
    }
    // A SELECT without ORDER BY promises no row order.
    rows.sort();
    return rows;
}

QStringList SiteRows(TFdm& fdm, const QStringList& skip)
{
    QStringList all;
    for (const QString& table : TableNames(fdm))
        if (!skip.contains(table, Qt::CaseInsensitive)) all << TableRows(fdm, table);
    return all;
}
