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
                                {table.toLower()})
                      : fdm.Run(QStringLiteral("SELECT name, CASE upper(type) WHEN 'NUMERIC(18,2)' THEN 2 ELSE 3 END "
                                               "FROM pragma_table_info(?) "
                                               "WHERE upper(type) IN ('NUMERIC(18,2)', 'NUMERIC(18,3)') ORDER BY cid"),
                                {table});
    while (q.next()) columns.append({q.value(0).toString(), q.value(1).toInt()});
    return columns;
}

void AddPostgresChecks(TFdm& fdm, const QString& table, const QList<RangedColumn>& columns)
{
    for (const RangedColumn& c : columns) {
        const QString bound = Bound(c.scale);
        fdm.Run(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT ck_%1_%2_range CHECK (%2 BETWEEN -%3 AND %3) NOT VALID")
                    .arg(table.toLower(), c.name, bound));
    }
}

void AddSqliteTriggers(TFdm& fdm, const QString& table, const QList<RangedColumn>& columns)
{
    QStringList outside;
    for (const RangedColumn& c : columns) outside << QStringLiteral("NEW.%1 NOT BETWEEN -%2 AND %2").arg(c.name, Bound(c.scale));
    const QString when = outside.join(QStringLiteral(" OR "));
    for (const char* event : {"INSERT", "UPDATE"}) {
        const QString kind = QString::fromLatin1(event);
        fdm.Run(QStringLiteral("CREATE TRIGGER ck_%1_range_%2 BEFORE %3 ON %1 WHEN %4 "
                               "BEGIN SELECT RAISE(ABORT, 'amount out of range'); END")
                    .arg(table, kind.toLower(), kind, when));
    }
}
}  // namespace

void AddMoneyRangeChecks(TFdm& fdm, const QString& table)
{
    const QList<RangedColumn> columns = RangedColumns(fdm, table);
    if (columns.isEmpty()) return;
    if (fdm.Dialect().isPostgres())
        AddPostgresChecks(fdm, table, columns);
    else
        AddSqliteTriggers(fdm, table, columns);
}

void AddMoneyRangeChecksEverywhere(TFdm& fdm)
{
    QStringList tables;
    QSqlQuery q = fdm.Run(fdm.Dialect().isPostgres()
                              ? QStringLiteral("SELECT table_name FROM information_schema.tables "
                                               "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' "
                                               "ORDER BY table_name")
                              : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                               "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name"));
    while (q.next()) tables << q.value(0).toString();
    for (const QString& t : tables) AddMoneyRangeChecks(fdm, t);
}
