#include "support/DbFixture.h"
#include "data/Schema.h"
#include "schema/FoundationTables.h"
#include "schema/Tables.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <map>

// Each version's site, built by the migrations one after another as a site is upgraded, holds
// every table with exactly the columns its definition gives for that version: a column marked for
// a version whose migration does not add it, or added by a migration but left out of the
// definition, fails here before any statement reads it.
namespace {
class SchemaVersionsTest : public DbTest {
protected:
    bool withSchema() const override { return false; }
};
DB_TEST_SUITE(SchemaVersionsTest);

// Every definition by its table name in lower case (the settled copies under their own names).
std::map<QString, TableDef> Definitions()
{
    QList<const TableDef*> all{&VerTable(), &TableIdTable(), &NumberSeriesTable(), &CommitMarksTable()};
    for (const auto& part : {CheckoutTableDefs(), FrontdeskTableDefs(), MemberTableDefs(), MonitorTableDefs(),
                             PricingTableDefs(), RoomTableDefs(), MasterDataTableDefs()})
        all += part;
    std::map<QString, TableDef> byName;
    for (const TableDef* table : all)
        for (const QString& name : TablesOfLayout(*table)) {
            TableDef copy = *table;
            copy.name = name;
            byName[name.toLower()] = copy;
        }
    return byName;
}

QStringList Sorted(QStringList names)
{
    for (QString& n : names) n = n.toLower();
    std::sort(names.begin(), names.end());
    return names;
}

QStringList TablesIn(TFdm& fdm)
{
    QStringList tables;
    QSqlQuery q = fdm.Run(fdm.Dialect().tablesQuery());
    while (q.next()) tables << q.value(0).toString().toLower();
    return tables;
}

QStringList ColumnsIn(TFdm& fdm, const QString& table)
{
    const QSqlRecord record = fdm.ADOCon().record(table);
    QStringList columns;
    for (int i = 0; i < record.count(); ++i) columns << record.fieldName(i);
    return Sorted(columns);
}

bool IsSubset(const QStringList& part, const QStringList& whole)
{
    return std::all_of(part.begin(), part.end(), [&](const QString& c) { return whole.contains(c); });
}
}  // namespace

TEST_P(SchemaVersionsTest, EachVersionHoldsEveryTableAsItsDefinitionGivesIt)
{
    const std::map<QString, TableDef> definitions = Definitions();
    const QString rights = RightsTable().name.toLower();
    std::vector<Migration> upTo;
    QStringList seen;
    for (const Migration& m : Migrations()) {
        upTo.push_back(m);
        QString error;
        ASSERT_TRUE(PrepareSchemaWith(*fdm, upTo, &error)) << m.version << ": " << error.toStdString();
        const bool latest = m.version == LatestSchemaVersion();
        const QStringList tables = TablesIn(*fdm);
        for (const QString& table : tables) {
            SCOPED_TRACE(QStringLiteral("version %1, table %2").arg(m.version).arg(table).toStdString());
            if (table == u"schemaversion") continue;  // the migration runner's own
            const auto def = definitions.find(table);
            ASSERT_NE(def, definitions.end()) << "a table without a definition";
            const QStringList columns = ColumnsIn(*fdm, table);
            if (table == rights) {
                // Rights come by AddRight: migration 2's first, the catalogue's all by the latest.
                const QStringList first = Sorted(RightsTableOfVersion2().columnNames());
                const QStringList all = Sorted(RightsTable().columnNames());
                EXPECT_TRUE(IsSubset(first, columns) && IsSubset(columns, all)) << columns.join(u' ').toStdString();
                if (latest) {
                    EXPECT_EQ(columns, all);
                }
                continue;
            }
            // At the latest version the whole definition, which the code reads and writes.
            const TableDef expected = latest ? def->second : def->second.asOfVersion(m.version);
            EXPECT_EQ(columns, Sorted(expected.columnNames()));
        }
        for (const QString& table : seen) EXPECT_TRUE(tables.contains(table)) << table.toStdString() << " went away";
        seen = tables;
    }
    for (const auto& [name, def] : definitions) EXPECT_TRUE(seen.contains(name)) << name.toStdString() << " never made";
}
