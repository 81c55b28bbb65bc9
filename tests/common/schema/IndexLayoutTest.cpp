#include "support/DbFixture.h"
#include <algorithm>
#include <QRegularExpression>
#include <QSqlQuery>

// Every index a change writes through costs each insert a page of its own; on a site with years
// of rows that is what makes a settle slow. An index whose columns begin another index's is
// written for nothing, and the lines keep only the indexes some statement finds them by.
namespace {
struct Index {
    QString name, table;
    QStringList columns;
    bool unique = false;
    QString condition;  // a partial index's WHERE
};

QList<Index> Indexes(TFdm& fdm)
{
    const QString sql = fdm.Dialect().isPostgres()
        ? QStringLiteral("SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema()")
        : QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
    static const QRegularExpression definition(
        QStringLiteral("^CREATE (UNIQUE )?INDEX (\\S+) ON (?:\\w+\\.)?(\\w+)(?: USING \\w+)? \\(([^)]*)\\)(?: WHERE (.*))?$"),
        QRegularExpression::CaseInsensitiveOption);
    QList<Index> out;
    QSqlQuery q = fdm.Run(sql);
    while (q.next()) {
        const QString text = q.value(0).toString();
        const QRegularExpressionMatch m = definition.match(text);
        EXPECT_TRUE(m.hasMatch()) << qPrintable(text);
        if (!m.hasMatch()) continue;
        Index i{m.captured(2), m.captured(3).toLower(), {}, !m.captured(1).isEmpty(), m.captured(5)};
        for (const QString& c : m.captured(4).split(u',')) i.columns << c.trimmed().remove(u'"').toLower();
        out << i;
    }
    return out;
}
}  // namespace

class IndexLayoutTest : public DbTest {};
DB_TEST_SUITE(IndexLayoutTest);

TEST_P(IndexLayoutTest, NoIndexIsTheLeadingPartOfAnotherOnItsTable)
{
    const QList<Index> all = Indexes(*fdm);
    ASSERT_FALSE(all.isEmpty());
    for (const Index& shorter : all)
        for (const Index& longer : all)
            if (!shorter.unique && shorter.table == longer.table && shorter.columns.size() < longer.columns.size()) {
                EXPECT_NE(longer.columns.mid(0, shorter.columns.size()), shorter.columns)
                    << qPrintable(shorter.name) << " begins " << qPrintable(longer.name);
            }
}

TEST_P(IndexLayoutTest, LinesAreIndexedOnlyByWhatTheyAreFoundBy)
{
    struct Expected {
        const char* table;
        QStringList found, never;
    };
    const QList<Expected> tables{
        {"lbxf", {"jzdh", "khbh", "xfsj", "jzsj", "jbsj", "rjxf"}, {"fth", "zzlsh", "xfhb", "jbbc", "bfbh"}},
        {"tlbxf", {"fth", "xfhb", "xfsj"}, {"jzdh", "jbbc", "zzlsh", "bfbh"}},
    };
    const QList<Index> all = Indexes(*fdm);
    for (const Expected& e : tables) {
        QStringList leading;
        for (const Index& i : all)
            if (i.table == QLatin1String(e.table)) leading << i.columns.first();
        for (const QString& column : e.found) EXPECT_TRUE(leading.contains(column)) << e.table << " " << qPrintable(column);
        for (const QString& column : e.never) EXPECT_FALSE(leading.contains(column)) << e.table << " " << qPrintable(column);
    }
    // An open line carries no settle time: the open lines' indexes by them hold only lines that do.
    int settleTimeIndexes = 0;
    for (const Index& i : all)
        if (i.table == u"tlbxf" && QStringList({"jzsj", "jbsj", "rjxf"}).contains(i.columns.first())) {
            ++settleTimeIndexes;
            EXPECT_TRUE(i.condition.contains(i.columns.first() + QStringLiteral(" IS NOT NULL"), Qt::CaseInsensitive))
                << qPrintable(i.name);
        }
    EXPECT_EQ(settleTimeIndexes, 3);
    // A walk-in customer's settled line carries no member: the member index holds members' lines only.
    const auto member = std::find_if(all.begin(), all.end(), [](const Index& i) { return i.name == u"ix_lbxf_khbh"; });
    ASSERT_NE(member, all.end());
    EXPECT_TRUE(member->condition.contains(QStringLiteral("khbh")) && member->condition.contains(QStringLiteral("> ''")))
        << qPrintable(member->condition);
}
