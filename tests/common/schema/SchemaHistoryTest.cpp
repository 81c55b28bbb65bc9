// What each migration creates is frozen: what every migration adds to and takes from the tables,
// columns and indexes is kept in schema-history.<backend>.txt beside this test. A migration that has shipped must go on
// creating exactly that, whatever the code's live table definitions say today, or a site already
// past it would never get what changed; a new column comes by a new migration.
//
// After adding a migration, write the files anew with QOL_WRITE_SCHEMA_HISTORY=1 and check that
// only the new migration's section was added.
#include "support/DbFixture.h"
#include "data/Schema.h"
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

TEST_P(SchemaHistoryTest, EachMigrationCreatesWhatItCreatedWhenItShipped)
{
    const std::vector<Migration>& all = Migrations();
    QStringList history;
    QSet<QString> before;
    for (size_t n = 1; n <= all.size(); ++n) {
        QString error;
        ASSERT_TRUE(PrepareSchemaWith(*fdm, {all.begin(), all.begin() + n}, &error)) << error.toStdString();
        const QStringList layout = fdm->Dialect().isPostgres() ? PostgresLayout(*fdm) : SqliteLayout(*fdm);
        const QSet<QString> after(layout.begin(), layout.end());
        history << QStringLiteral("== %1: %2").arg(all[n - 1].version).arg(QString::fromUtf8(all[n - 1].description));
        history << Sorted(before - after, QStringLiteral("- ")) << Sorted(after - before, QStringLiteral("+ "));
        before = after;
    }
    const QString path = HistoryFile(kind());
    if (qEnvironmentVariableIsSet("QOL_WRITE_SCHEMA_HISTORY")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) << path.toStdString();
        f.write((history.join(u'\n') + u'\n').toUtf8());
        return;
    }
    const QStringList frozen = ReadLines(path);
    ASSERT_FALSE(frozen.isEmpty()) << "no schema history at " << path.toStdString();
    // The frozen history must be a prefix of what the migrations create now: the sections of
    // the migrations that shipped unchanged, then at most new ones.
    for (qsizetype i = 0; i < frozen.size(); ++i) {
        ASSERT_LT(i, history.size()) << "the migrations now create less than " << path.toStdString() << " holds";
        ASSERT_EQ(history[i], frozen[i]) << "line " << i + 1 << " of " << path.toStdString()
                                         << ": a migration that has shipped creates something else now";
    }
    EXPECT_EQ(history.size(), frozen.size()) << "a new migration: write its section with QOL_WRITE_SCHEMA_HISTORY=1";
}
