// What each migration creates is frozen: what every migration adds to and takes from the tables,
// columns, indexes and the rows it seeds is kept in schema-history.<backend>.txt beside this test. A migration that has shipped must go on
// creating exactly that, whatever the code's live table definitions say today, or a site already
// past it would never get what changed; a new column comes by a new migration.
//
// After adding a migration, write the files anew with QOL_WRITE_SCHEMA_HISTORY=1 and check that
// only the new migration's section was added.
#include "support/DbFixture.h"
#include "data/Schema.h"
#include "schema/Columns.h"
#include "schema/FoundationTables.h"
#include "schema/Tables.h"
#include "data/Money.h"
#include <QRegularExpression>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {
const QString HistoryFolder = QStringLiteral(QOL_SOURCE_DIR "/tests/common/schema/");

QStringList Rows(TFdm& fdm, const QString& sql, const SqlParams& params = {})
{
    QStringList rows;
    QSqlQuery q = fdm.Run(sql, params);
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i) fields << q.value(i).toString();
        rows << fields.join(u' ').simplified();
    }
    return rows;
}

// Every table (with its statement), column (type, not null, default), index, constraint and
// trigger, one self-contained line each.
QStringList SqliteLayout(TFdm& fdm)
{
    QStringList out;
    const QStringList tables = Rows(fdm, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                        "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY lower(name)"));
    for (const QString& t : tables) {
        out << QStringLiteral("table ") + t;
        for (const QString& c : Rows(fdm, QStringLiteral("SELECT name, type, \"notnull\", COALESCE(dflt_value, '-'), pk "
                                                         "FROM pragma_table_info(?) ORDER BY cid"),
                                     {t}))
            out << QStringLiteral("column ") + t + u'.' + c;
    }
    for (const QString& t : Rows(fdm, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' "
                                                     "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'")))
        out << QStringLiteral("create ") + t;
    for (const QString& i : Rows(fdm, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' "
                                                     "AND sql IS NOT NULL ORDER BY lower(name)")))
        out << QStringLiteral("index ") + i;
    for (const QString& t : Rows(fdm, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger'")))
        out << QStringLiteral("trigger ") + t;
    return out;
}

QStringList PostgresLayout(TFdm& fdm)
{
    QStringList out;
    const QStringList tables = Rows(fdm, QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                        "WHERE table_schema = current_schema() ORDER BY table_name"));
    for (const QString& t : tables) {
        out << QStringLiteral("table ") + t;
        for (const QString& c : Rows(fdm, QStringLiteral(
                                              "SELECT column_name, data_type, COALESCE(character_maximum_length, -1), "
                                              "COALESCE(numeric_precision, -1), COALESCE(numeric_scale, -1), is_nullable, "
                                              "COALESCE(column_default, '-') FROM information_schema.columns "
                                              "WHERE table_schema = current_schema() AND table_name = ? ORDER BY ordinal_position"),
                                          {t}))
            out << QStringLiteral("column ") + t + u'.' + c;
    }
    for (const QString& i : Rows(fdm, QStringLiteral("SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema() "
                                                     "ORDER BY indexname")))
        out << QStringLiteral("index ") + i;
    for (const QString& c : Rows(fdm, QStringLiteral("SELECT conrelid::regclass::text, conname, pg_get_constraintdef(oid) "
                                                     "FROM pg_constraint WHERE connamespace = current_schema()::regnamespace")))
        out << QStringLiteral("constraint ") + c;
    for (const QString& t : Rows(fdm, QStringLiteral("SELECT pg_get_triggerdef(t.oid) FROM pg_trigger t "
                                                     "JOIN pg_class c ON c.oid = t.tgrelid "
                                                     "WHERE NOT t.tgisinternal AND c.relnamespace = current_schema()::regnamespace")))
        out << QStringLiteral("trigger ") + t;
    return out;
}

// Every row of every table, one line each: the rows a migration seeds (payment methods, parameters,
// the built-in Admin and his rights). Times and salted hashes differ from run to run and read as
// their kind.
QStringList SeededRows(TFdm& fdm)
{
    static const QRegularExpression time(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}[ T]\d{2}:\d{2})"));
    QStringList out;
    for (const QString& table : Rows(fdm, fdm.Dialect().tablesQuery())) {
        // Each migration's transaction marks itself there as every change does: no seeded row.
        if (table.compare(CommitMarksTable().name, Qt::CaseInsensitive) == 0) continue;
        QSqlQuery q = fdm.Run(QStringLiteral("SELECT * FROM %1").arg(table));
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i) {
                const QString value = q.value(i).toString();
                fields << (time.match(value).hasMatch()             ? QStringLiteral("<time>")
                           : value.startsWith(QStringLiteral("$argon2")) ? QStringLiteral("<password hash>")
                                                                       : value);
            }
            out << QStringLiteral("row ") + table + QStringLiteral(": ") + fields.join(QStringLiteral(" | "));
        }
    }
    return out;
}

QStringList Sorted(const QSet<QString>& lines, const QString& mark)
{
    QStringList out;
    for (const QString& l : lines) out << mark + l;
    out.sort();
    return out;
}

QString HistoryFile(DbKind kind)
{
    return HistoryFolder + (kind == DbKind::Postgres ? QStringLiteral("schema-history.postgresql.txt")
                                                     : QStringLiteral("schema-history.sqlite.txt"));
}

QStringList ReadLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
}  // namespace

class SchemaHistoryTest : public DbTest {
protected:
    bool withSchema() const override { return false; }
};
DB_TEST_SUITE(SchemaHistoryTest);

namespace {
// What the migrations create, section by section, as the history file keeps it.
QStringList HistoryOf(TFdm& fdm, const std::vector<Migration>& all)
{
    QStringList history;
    QSet<QString> before;
    for (size_t n = 1; n <= all.size(); ++n) {
        QString error;
        if (!PrepareSchemaWith(fdm, {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n)}, &error))
            return {QStringLiteral("migration %1 failed: %2").arg(all[n - 1].version).arg(error)};
        QStringList layout = fdm.Dialect().isPostgres() ? PostgresLayout(fdm) : SqliteLayout(fdm);
        layout << SeededRows(fdm);
        const QSet<QString> after(layout.begin(), layout.end());
        history << QStringLiteral("== %1: %2").arg(all[n - 1].version).arg(QString::fromUtf8(all[n - 1].description));
        history << Sorted(before - after, QStringLiteral("- ")) << Sorted(after - before, QStringLiteral("+ "));
        before = after;
    }
    return history;
}

enum class Verdict { AsShipped, NewSection, Changed };

// The frozen history must be a prefix of what the migrations create now: the sections of the
// migrations that shipped unchanged, then at most new ones. `where` says what differs.
Verdict Compare(const QStringList& history, const QStringList& frozen, std::string* where)
{
    for (qsizetype i = 0; i < frozen.size(); ++i) {
        if (i >= history.size() || history[i] != frozen[i]) {
            *where = QStringLiteral("line %1: frozen \"%2\", now \"%3\"")
                         .arg(i + 1)
                         .arg(frozen[i], i < history.size() ? history[i] : QStringLiteral("(nothing)"))
                         .toStdString();
            return Verdict::Changed;
        }
    }
    return history.size() == frozen.size() ? Verdict::AsShipped : Verdict::NewSection;
}

// Drops every view and table of the database (and the tables' indexes and triggers with them).
void EmptyDatabase(TFdm& fdm)
{
    if (fdm.Dialect().isPostgres()) {
        fdm.Run(QStringLiteral("DROP SCHEMA public CASCADE"));
        fdm.Run(QStringLiteral("CREATE SCHEMA public"));
        return;
    }
    for (const QString& view : Rows(fdm, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")))
        fdm.Run(QStringLiteral("DROP VIEW %1").arg(view));
    for (const QString& table : Rows(fdm, fdm.Dialect().tablesQuery())) fdm.Run(QStringLiteral("DROP TABLE %1").arg(table));
}

// The four changes a newcomer makes to the schema, each with a registry of migrations that
// carries it out as a developer would.
std::vector<Migration> Shipped() { return Migrations(); }

void AllTablesWithAnEditedDefinition(TFdm& fdm)
{
    CreateAllTables(fdm);
    fdm.Run(QStringLiteral("ALTER TABLE Jzzd ADD COLUMN bz2 TEXT"));  // as if Jzzd's definition had grown
}
std::vector<Migration> EditedShippedDefinition()
{
    std::vector<Migration> all = Migrations();
    all[1].apply = &AllTablesWithAnEditedDefinition;
    return all;
}

void AllTablesWithAChangedSeed(TFdm& fdm)
{
    CreateAllTables(fdm);
    fdm.Run(QStringLiteral("UPDATE Fkfs SET Fkfsmc = ? WHERE FKbm = ?"), {QStringLiteral("现钞"), QStringLiteral("00")});
}
std::vector<Migration> ChangedSeededRow()
{
    std::vector<Migration> all = Migrations();
    all[1].apply = &AllTablesWithAChangedSeed;
    return all;
}

void AddRefundAuditRight(TFdm& fdm) { AddRight(fdm, QStringLiteral("tdsh")); }
std::vector<Migration> NewRightThroughItsMigration()
{
    std::vector<Migration> all = Migrations();
    all.push_back({LatestSchemaVersion() + 1, "a new right", &AddRefundAuditRight});
    return all;
}

// The recipe of ARCHITECTURE.md: the column joins the table's definition with the version of its
// migration, which adds the columns of that version with their range checks.
const TableDef& BillWithTip()
{
    static const TableDef t = [] {
        ColumnDef tip{QStringLiteral("xfxf"), ColumnType::Money};
        tip.since = LatestSchemaVersion() + 1;
        return TableDef{QStringLiteral("Jzzd"), {tip}, {}};
    }();
    return t;
}
void AddBillTip(TFdm& fdm) { AddColumnsOfVersion(fdm, BillWithTip(), LatestSchemaVersion() + 1); }
std::vector<Migration> MoneyColumnByTheRecipe()
{
    std::vector<Migration> all = Migrations();
    all.push_back({LatestSchemaVersion() + 1, "a money column by the recipe", &AddBillTip});
    return all;
}

struct SchemaChange {
    const char* name;
    std::vector<Migration> (*registry)();
    Verdict expected;
};
const SchemaChange SchemaChanges[] = {
    {"the migrations as they are", &Shipped, Verdict::AsShipped},
    {"an edit of a shipped table definition", &EditedShippedDefinition, Verdict::Changed},
    {"a change to a row migration 2 seeds", &ChangedSeededRow, Verdict::Changed},
    {"a new right through its own migration", &NewRightThroughItsMigration, Verdict::NewSection},
    {"a money column by the written recipe", &MoneyColumnByTheRecipe, Verdict::NewSection},
};
}  // namespace

TEST_P(SchemaHistoryTest, EachMigrationCreatesWhatItCreatedWhenItShipped)
{
    const QStringList history = HistoryOf(*fdm, Migrations());
    const QString path = HistoryFile(kind());
    if (qEnvironmentVariableIsSet("QOL_WRITE_SCHEMA_HISTORY")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) << path.toStdString();
        f.write((history.join(u'\n') + u'\n').toUtf8());
        return;
    }
    const QStringList frozen = ReadLines(path);
    ASSERT_FALSE(frozen.isEmpty()) << "no schema history at " << path.toStdString();
    std::string where;
    const Verdict verdict = Compare(history, frozen, &where);
    EXPECT_NE(verdict, Verdict::Changed) << path.toStdString() << " " << where << ": a migration that has shipped creates something else now";
    EXPECT_NE(verdict, Verdict::NewSection) << "a new migration: write its section with QOL_WRITE_SCHEMA_HISTORY=1";
}

// The history tells each change a newcomer makes apart: a shipped migration edited fails, a new
// migration asks for its section.
TEST_P(SchemaHistoryTest, TellsEachKindOfSchemaChangeApart)
{
    const QStringList frozen = ReadLines(HistoryFile(kind()));
    ASSERT_FALSE(frozen.isEmpty());
    for (const SchemaChange& change : SchemaChanges) {
        SCOPED_TRACE(change.name);
        EmptyDatabase(*fdm);
        std::string where;
        EXPECT_EQ(Compare(HistoryOf(*fdm, change.registry()), frozen, &where), change.expected) << where;
    }
}

// A migration written by the recipe upgrades a site of the latest version, and its money column
// is held to the stored range like every other.
TEST_P(SchemaHistoryTest, AMoneyColumnByTheRecipeUpgradesASiteOfTheLatestVersion)
{
    QString error;
    ASSERT_TRUE(PrepareSchemaWith(*fdm, Migrations(), &error)) << error.toStdString();
    ASSERT_TRUE(PrepareSchemaWith(*fdm, MoneyColumnByTheRecipe(), &error)) << error.toStdString();
    EXPECT_EQ(CurrentSchemaVersion(*fdm), LatestSchemaVersion() + 1);
    fdm->Run(QStringLiteral("INSERT INTO Jzzd (Zdh, xfxf) VALUES (?, ?)"), {QStringLiteral("T1"), Money::fromCents(1234).toVariant()});
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT xfxf FROM Jzzd"))).cents(), 1234);
    EXPECT_THROW(fdm->Run(QStringLiteral("UPDATE Jzzd SET xfxf = 100000000000000")), DbError);
}
