/*
 * Turns table definitions into the SQL that migrations run: creating tables, adding later columns,
 * and creating or dropping indexes.
 */
#include "schema/Columns.h"
#include "data/Fdm.h"
#include "schema/MoneyRangeChecks.h"
#include "schema/Tables.h"

TableDef RenamedTable(const TableDef& table, const QString& name, const QStringList& primaryKey)
{
    TableDef copy = table;
    copy.name = name;
    copy.primaryKey = primaryKey;
    return copy;
}

void CreateTable(TFdm& fdm, const TableDef& table, const QString& asName)
{
    // Columns of later versions are left out here; otherwise AddColumnsOfVersion would try to add
    // them a second time.
    fdm.Run(createTableSql(fdm.Dialect(), table.asOfVersion(AllTablesVersion), asName));
}

void AddColumnsOfVersion(TFdm& fdm, const TableDef& table, int version)
{
    QStringList added;
    for (const ColumnDef& c : table.columns)
        if (c.since == version) added << c.name;
    // AddMoneyRangeChecks reads an empty list as every money and quantity column, so it must not
    // be reached with one.
    if (added.isEmpty()) return;
    for (const QString& name : TablesOfLayout(table)) {
        for (const ColumnDef& c : table.columns)
            if (c.since == version)
                fdm.Run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(name, columnDefinitionSql(fdm.Dialect(), c)));
        AddMoneyRangeChecks(fdm, name, added);  // it picks the money and quantity columns among them
    }
}

void DropIndexes(TFdm& fdm, std::initializer_list<const char*> names)
{
    for (const char* name : names) fdm.Run(QStringLiteral("DROP INDEX %1").arg(QLatin1String(name)));
}

void CreateIndex(TFdm& fdm, const QString& table, const QStringList& columns, bool unique)
{
    // For hycz with Czjbsj and Czdh this gives ix_hycz_czjbsj_czdh. Migrations drop indexes by
    // such names, so the pattern must stay.
    const QString name = QStringLiteral("ix_%1_%2").arg(table, columns.join(u'_')).toLower();
    fdm.Run(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(unique ? QStringLiteral("UNIQUE ") : QString(), name, table, columns.join(QStringLiteral(", "))));
}
