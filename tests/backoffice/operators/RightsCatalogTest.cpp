/*
 * Holds the catalogue of operator rights, the columns of UserQx and the loading of rights at login
 * to one another. The first test looks at the catalogue alone: its order, its editor boxes and its
 * captions. The second compares it with the table in the database and loads rights through
 * LoginService. A right added in one place and forgotten in another fails here.
 */
#include "login/LoginService.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "support/DbFixture.h"
#include "support/Operators.h"
#include "schema/Tables.h"
#include <QSet>
#include <QSqlRecord>

namespace {

class RightsCatalogTest : public DbTest {};
DB_TEST_SUITE(RightsCatalogTest);

TEST_P(RightsCatalogTest, OneEntryPerRightInTheEditorsInsertOrder)
{
    // The rights the table was made with keep their order; a later right joins the catalogue
    // wherever its group has it.
    QStringList firstRights = RightsTableOfVersion2().columnNames().mid(1);
    // Collected in the catalogue's order, so the comparison fails when an early right has moved as
    // well as when one is missing. The table's first column is left out beforehand, as it holds
    // the operator's code.
    QStringList catalogued;
    for (const QString& column : OperatorRights::Columns())
        if (firstRights.contains(column)) catalogued << column;
    EXPECT_EQ(catalogued, firstRights);
    QStringList editor = OperatorRights::Columns();
    editor.removeAll(QStringLiteral("rztj"));
    EXPECT_EQ(OperatorRights::EditorColumns(), editor);
    EXPECT_EQ(OperatorRights::Columns().last(), QStringLiteral("rztj"));

    // A set keeps a shared box once, so two rights on the same box would make it smaller than the
    // list of editor columns.
    QSet<QString> boxes;
    for (const RightInfo& right : OperatorRights::Catalog()) {
        SCOPED_TRACE(right.Column.toStdString());
        EXPECT_FALSE(right.Caption.isEmpty());
        if (!right.EditorWrites) {
            EXPECT_EQ(right.Column, QStringLiteral("rztj"));
            EXPECT_TRUE(right.Group.isEmpty());
            continue;
        }
        // The group must be listed exactly once; zero would mean a right whose group the editor
        // does not know.
        EXPECT_EQ(OperatorRights::Groups().count(right.Group), 1);
        EXPECT_TRUE(right.EditorBox.startsWith(QStringLiteral("RzCheckBox")));
        boxes.insert(right.EditorBox);
    }
    EXPECT_EQ(boxes.size(), OperatorRights::EditorColumns().size());  // every right on a box of its own

    // The captions of the operator list's read-only tab differ only where the list says so.
    for (const RightInfo& right : OperatorRights::Catalog()) {
        if (right.Column == u"hy_czd") {
            EXPECT_EQ(right.ListCaption, QStringLiteral("充值单查询"));
        } else if (right.Column == u"hyphtj") {
            EXPECT_EQ(right.ListCaption, QStringLiteral("会员排行统计"));
        } else {
            EXPECT_EQ(right.ListCaption, right.Caption) << right.Column.toStdString();
        }
    }
}

TEST_P(RightsCatalogTest, TheTableHoldsExactlyTheCatalogsRightsAndTheyLoad)
{
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM UserQx WHERE Usercode = ?"), {QStringLiteral("Admin")});
    ASSERT_TRUE(q.next());
    const QSqlRecord row = q.record();
    QSet<QString> inTable;
    // Names are compared in lower case because PostgreSQL folds unquoted names and SQLite keeps
    // them as written.
    for (int i = 0; i < row.count(); ++i) inTable.insert(row.fieldName(i).toLower());
    QSet<QString> expected{QStringLiteral("usercode")};
    for (const QString& column : OperatorRights::Columns()) expected.insert(column.toLower());
    EXPECT_EQ(inTable, expected);

    // Admin holds every right; a new row leaves the report right off.
    LoginService service(*fdm);
    LoginState state;
    ASSERT_TRUE(service.LoadOperatorRights(QStringLiteral("Admin"), state));
    for (const QString& column : OperatorRights::Columns())
        EXPECT_TRUE(state.OperatorRights.Has(column)) << column.toStdString();
    AddOperator(*fdm, QStringLiteral("1001"), QString(), QStringList{QStringLiteral("bjsyd"), QStringLiteral("xfzs")});
    // The state still holds all of Admin's rights from above, so rztj being off also shows that
    // loading clears what was there.
    ASSERT_TRUE(service.LoadOperatorRights(QStringLiteral("1001"), state));
    EXPECT_TRUE(state.OperatorRights.bjsyd);
    EXPECT_TRUE(state.OperatorRights.xfzs);
    EXPECT_FALSE(state.OperatorRights.rztj);
    // An unknown name counts as a right not held.
    EXPECT_FALSE(state.OperatorRights.Has(QStringLiteral("nosuchright")));
}

}  // namespace
