#include "SiteRows.h"
#include "data/Fdm.h"
#include <QSqlQuery>
#include <QSqlRecord>

QStringList TableNames(TFdm& fdm)
{
    QSqlQuery q = fdm.Run(fdm.Dialect().isPostgres()
                              ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
                                               "AND table_type = 'BASE TABLE' ORDER BY table_name")
                              : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
    QStringList names;
    while (q.next())
        if (q.value(0).toString().compare(u"commitmarks", Qt::CaseInsensitive) != 0) names << q.value(0).toString();
    return names;
}

QStringList TableRows(TFdm& fdm, const QString& table)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT * FROM %1").arg(fdm.Dialect().quotedName(table)));
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
        rows << table + u':' + values.join(u'|');
    }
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
