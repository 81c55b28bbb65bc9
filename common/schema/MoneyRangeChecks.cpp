#include "schema/MoneyRangeChecks.h"
#include "data/Fdm.h"
#include "data/Money.h"
#include <QSqlQuery>
#include <QStringList>

namespace {
struct RangedColumn {
    QString name;
    int scale;
};

// The bound lies half a unit beyond the last value, clear of SQLite's doubles.
QString Bound(int scale) { return decimal::formatScaled(decimal::MaxUnits, scale) + u'5'; }

QList<RangedColumn> RangedColumns(TFdm& fdm, const QString& table)
{
    QList<RangedColumn> columns;
    QSqlQuery q = fdm.Dialect().isPostgres()
                      ? fdm.Run(QStringLiteral("SELECT column_name, numeric_scale FROM information_schema.columns "
                                               "WHERE table_schema = current_schema() AND table_name = ? "
                                               "AND data_type = 'numeric' AND numeric_precision = 18 "
                                               "AND numeric_scale IN (2, 3) ORDER BY ordinal_position"),
                                {table})
                      : fdm.Run(QStringLiteral("SELECT name, CASE upper(type) WHEN 'NUMERIC(18,2)' THEN 2 ELSE 3 END "
                                               "FROM pragma_table_info(?) "
                                               "WHERE upper(type) IN ('NUMERIC(18,2)', 'NUMERIC(18,3)') ORDER BY cid"),
                                {table});
    while (q.next()) columns.append({q.value(0).toString(), q.value(1).toInt()});
    return columns;
}

// Names come from the catalogue: a site's own table or column may need quotes ("site report", "order").
void AddPostgresChecks(TFdm& fdm, const QString& table, const QList<RangedColumn>& columns)
{
    const SqlDialect& d = fdm.Dialect();
    for (const RangedColumn& c : columns) {
        const QString constraint = QStringLiteral("ck_%1_%2_range").arg(table.toLower(), c.name);
        fdm.Run(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 CHECK (%3 BETWEEN -%4 AND %4) NOT VALID")
                    .arg(d.quotedName(table), d.quotedName(constraint), d.quotedName(c.name), Bound(c.scale)));
    }
}

void AddSqliteTriggers(TFdm& fdm, const QString& table, const QList<RangedColumn>& columns)
{
    const SqlDialect& d = fdm.Dialect();
    QStringList outside;
    for (const RangedColumn& c : columns)
        outside << QStringLiteral("NEW.%1 NOT BETWEEN -%2 AND %2").arg(d.quotedName(c.name), Bound(c.scale));
    const QString when = outside.join(QStringLiteral(" OR "));
    for (const char* event : {"INSERT", "UPDATE"}) {
        const QString kind = QString::fromLatin1(event);
        const QString trigger = QStringLiteral("ck_%1_range_%2").arg(table, kind.toLower());
        fdm.Run(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 "
                               "BEGIN SELECT RAISE(ABORT, 'amount out of range'); END")
                    .arg(d.quotedName(trigger), kind, d.quotedName(table), when));
    }
}

QStringList tablesOf(TFdm& fdm)
{
    QStringList tables;
    QSqlQuery q = fdm.Run(fdm.Dialect().isPostgres()
                              ? QStringLiteral("SELECT table_name FROM information_schema.tables "
                                               "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' "
                                               "ORDER BY table_name")
                              : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                               "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name"));
    while (q.next()) tables << q.value(0).toString();
    return tables;
}
}  // namespace

void AddMoneyRangeChecks(TFdm& fdm, const QString& tableName)
{
    // PostgreSQL keeps an unquoted name in lower case: the table as the catalogue names it.
    const QString table = fdm.Dialect().isPostgres()
                              ? fdm.Scalar(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                          "WHERE table_schema = current_schema() AND table_name IN (?, ?) "
                                                          "ORDER BY table_name = ? DESC LIMIT 1"),
                                           {tableName, tableName.toLower(), tableName})
                                    .toString()
                              : tableName;
    const QList<RangedColumn> columns = RangedColumns(fdm, table);
    if (columns.isEmpty()) return;
    if (fdm.Dialect().isPostgres())
        AddPostgresChecks(fdm, table, columns);
    else
        AddSqliteTriggers(fdm, table, columns);
}

void AddMoneyRangeChecksEverywhere(TFdm& fdm)
{
    for (const QString& t : tablesOf(fdm)) AddMoneyRangeChecks(fdm, t);
}

QStringList MoneyOutOfRange(TFdm& fdm)
{
    const SqlDialect& d = fdm.Dialect();
    QStringList found;
    const auto outside = [&](const QString& table, const QList<RangedColumn>& columns) {
        QStringList any;
        for (const RangedColumn& c : columns) any << QStringLiteral("%1 NOT BETWEEN -%2 AND %2").arg(d.quotedName(c.name), Bound(c.scale));
        return fdm.Scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(d.quotedName(table), any.join(QStringLiteral(" OR "))))
            .isValid();
    };
    // One pass over each table; its columns one by one only where a value is out.
    for (const QString& table : tablesOf(fdm)) {
        const QList<RangedColumn> columns = RangedColumns(fdm, table);
        if (columns.isEmpty() || !outside(table, columns)) continue;
        for (const RangedColumn& c : columns)
            if (outside(table, {c})) found << table + u'.' + c.name;
    }
    return found;
}
