/*
 * Tests copyRowsSettingSql, which builds a statement that copies rows from a source into a table
 * of the same layout while giving chosen columns new values. The first test runs the generated SQL
 * with its parameters against a joined source and reads the target back. The second needs no
 * database, since an unknown column must be refused while the statement is being built.
 */
#include "support/DbFixture.h"
#include "data/TableDef.h"

namespace {

const TableDef& Lines()
{
    static const TableDef t{QStringLiteral("Lines"),
                            {{QStringLiteral("id"), ColumnType::Text, 10},
                             {QStringLiteral("kind"), ColumnType::Text, 10},
                             {QStringLiteral("note"), ColumnType::Text, 20},
                             {QStringLiteral("bill"), ColumnType::Text, 10}},
                            {QStringLiteral("id")}};
    return t;
}

class RowsCopyTest : public DbTest {
protected:
    // The test creates its own few tables, so the application's schema is not wanted.
    bool withSchema() const override { return false; }
};
DB_TEST_SUITE(RowsCopyTest);

// The source is a join read through its lines' alias: the columns set take their expressions'
// values, bound in the table's column order before the where's, and the others the lines' own.
TEST_P(RowsCopyTest, SetColumnsTakeTheirValuesAndTheOthersTheSourceRows)
{
    // One definition serves both tables; the name passed here replaces its own, so source and
    // target have identical columns.
    for (const QString& name : {QStringLiteral("Lines"), QStringLiteral("Settled")})
        fdm->Run(createTableSql(fdm->Dialect(), Lines(), name));
    fdm->Run(QStringLiteral("CREATE TABLE Notes (id VARCHAR(10), note VARCHAR(20))"));
    for (const char* row : {"1,a,x", "2,b,y", "3,a,z"}) {
        const QStringList v = QString::fromLatin1(row).split(u',');
        fdm->Run(QStringLiteral("INSERT INTO Lines (id, kind, note, bill) VALUES (?, ?, ?, '')"), {v[0], v[1], v[2]});
    }
    fdm->Run(QStringLiteral("INSERT INTO Notes (id, note) VALUES ('1', 'new')"));

    // A hash has no dependable order, so the parameters cannot follow it. They are positional:
    // kept for note, B7 for bill, then a for the condition. In another order the values would land
    // in the wrong columns.
    const QHash<QString, ColumnSetting> settings{
        {QStringLiteral("bill"), SetTo(QStringLiteral("B7"))},
        {QStringLiteral("note"), {QStringLiteral("COALESCE(n.note, ?)"), {QStringLiteral("kept")}}}};
    // Both joined tables have id and note, so columns copied unchanged must be read through the
    // alias l to be unambiguous.
    const CopySource source{QStringLiteral("Lines l LEFT JOIN Notes n ON n.id = l.id"), QStringLiteral("l"),
                            QStringLiteral("l.kind = ?"), {QStringLiteral("a")}};
    const RowsCopy copy = copyRowsSettingSql(Lines(), QStringLiteral("Settled"), source, settings);
    fdm->Run(copy.sql, copy.params);

    QStringList rows;
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT id, kind, note, bill FROM Settled ORDER BY id"));
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                    .join(u',');
    EXPECT_EQ(rows, (QStringList{"1,a,new,B7", "3,a,kept,B7"}));
}

// A value for a column the table lacks would be dropped unseen.
TEST(RowsCopy, ASettingForAColumnTheTableLacksIsRefused)
{
    try {
        // The setting for kind is valid, so this shows that one unknown column is enough to refuse
        // the whole copy. The error must name that column.
        copyRowsSettingSql(Lines(), QStringLiteral("Settled"), {QStringLiteral("Lines")},
                           {{QStringLiteral("kind"), SetTo(QStringLiteral("k"))},
                            {QStringLiteral("JZdh"), SetTo(QStringLiteral("B7"))}});
        FAIL() << "not refused";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("JZdh"))) << e.message().toStdString();
    }
}

}  // namespace
