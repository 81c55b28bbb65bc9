#include "support/DbFixture.h"
#include "data/CodeSeries.h"
#include "data/Money.h"
#include "data/Schema.h"
#include "schema/Columns.h"
#include "schema/SeededPaymentMethods.h"
#include "schema/Tables.h"
#include <QSqlQuery>
#include <QSqlRecord>

// The next migration, written by the recipes, upgrades a site of the latest version whatever
// the site entered meanwhile.
namespace {
class MigrationRecipeTest : public DbTest {};
DB_TEST_SUITE(MigrationRecipeTest);

int NextVersion() { return LatestSchemaVersion() + 1; }

bool Upgrade(TFdm& fdm, void (*apply)(TFdm&), QString* error)
{
    std::vector<Migration> all = Migrations();
    all.push_back({NextVersion(), "the next migration", apply});
    return PrepareSchemaWith(fdm, all, error);
}

QStringList Rows(TFdm& fdm, const QString& sql)
{
    QSqlQuery q = fdm.Run(sql);
    QStringList rows;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i) fields << q.value(i).toString().trimmed();
        rows << fields.join(u'|');
    }
    return rows;
}

// A money column joins each layout's open table; its settled copy gets it by the same call.
TableDef WithTip(const TableDef& layout)
{
    ColumnDef tip{QStringLiteral("tipje"), ColumnType::Money};
    tip.since = NextVersion();
    return TableDef{layout.name, {tip}, {}};
}
void AddTipToEachLayout(TFdm& fdm)
{
    for (const TableDef* layout : {&ConsumptionLineTable(), &RoomStayTable(), &RoomDepositTable()})
        AddColumnsOfVersion(fdm, WithTip(*layout), NextVersion());
}
}  // namespace

TEST_P(MigrationRecipeTest, AColumnOfASharedLayoutReachesEveryTableOfIt)
{
    QString error;
    ASSERT_TRUE(Upgrade(*fdm, &AddTipToEachLayout, &error)) << error.toStdString();
    const std::pair<const char*, const char*> tables[] = {{"TLbxf", "Pkid"}, {"lbxf", "Pkid"},   {"TBFXf", "BFid"},
                                                          {"BFXf", "BFid"},   {"BFYfk", "Yfk_id"}, {"Jz_BFyfk", "Yfk_id"}};
    for (const auto& [table, key] : tables) {
        SCOPED_TRACE(table);
        fdm->Run(QStringLiteral("INSERT INTO %1 (%2, tipje) VALUES (?, ?)").arg(QLatin1String(table), QLatin1String(key)),
                 {QStringLiteral("K1"), Money::fromCents(250).toVariant()});
        EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT tipje FROM %1").arg(QLatin1String(table)))).cents(), 250);
        // Held to the stored range like every money column.
        EXPECT_THROW(fdm->Run(QStringLiteral("UPDATE %1 SET tipje = 100000000000000").arg(QLatin1String(table))), DbError);
    }
}

TEST_P(MigrationRecipeTest, ASeededPaymentMethodLeavesTheSitesOwnMethodsAndSlotsAlone)
{
    // The site's own methods, entered with the codes the back office proposed, one by hand in the
    // seeded series, and one under the name the migration brings.
    // Earlier migrations may have seeded S01, S02, ...: the site typed the next one.
    const int seeded = fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Fkfs WHERE FKbm LIKE 'S%'")).toInt();
    const auto seededCode = [&](int n) { return QStringLiteral("S%1").arg(seeded + n, 2, 10, QLatin1Char('0')); };
    struct Own { QString code; const char* name; const char* state; };
    const Own own[] = {{"04", "银联卡", "启用"}, {"05", "美团", "启用"}, {seededCode(1), "支票", "启用"},
                       {"06", "微信", "禁用"}};
    int order = fdm->Scalar(QStringLiteral("SELECT MAX(fkfspl) FROM Fkfs")).toInt();
    for (const Own& o : own)
        fdm->Run(QStringLiteral("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, Fkfsqy, Status) VALUES (?, ?, ?, ?, 0)"),
                 {o.code, QString::fromUtf8(o.name), ++order, QString::fromUtf8(o.state)});
    const QString allRows = QStringLiteral("SELECT FKbm, Fkfsmc, fkfspl, Fkfsqy, Status, xg, hyk, ck FROM Fkfs ORDER BY FKbm");
    // What the checkout's ordinary payment slots show, in their order.
    const QString checkoutSlots = QStringLiteral("SELECT Fkfsmc FROM Fkfs WHERE Fkfsqy = '启用' AND hyk <> 1 AND ck <> 1 "
                                         "AND xg <> 1 ORDER BY fkfspl");
    const QStringList before = Rows(*fdm, allRows);
    const QStringList slotsBefore = Rows(*fdm, checkoutSlots);

    static QStringList seededCodes;
    seededCodes.clear();
    QString error;
    ASSERT_TRUE(Upgrade(*fdm, [](TFdm& f) {
                    for (const SeededPaymentMethod& m : {SeededPaymentMethod{"微信", {}}, SeededPaymentMethod{"支付宝", {}},
                                                         SeededPaymentMethod{"抹零", {QStringLiteral("xg")}}})
                        seededCodes << SeedPaymentMethod(f, m);
                }, &error))
        << error.toStdString();
    EXPECT_EQ(CurrentSchemaVersion(*fdm), NextVersion());
    EXPECT_EQ(seededCodes, (QStringList{"06", seededCode(2), seededCode(3)}));  // the site's 微信 is the one the migration means

    QStringList after = Rows(*fdm, allRows);
    const QStringList added{QStringLiteral("%1|支付宝|%2|禁用|1|0|0|0").arg(seededCode(2)).arg(order + 1),
                            QStringLiteral("%1|抹零|%2|启用|1|1|0|0").arg(seededCode(3)).arg(order + 2)};
    for (const QString& row : added) EXPECT_TRUE(after.removeOne(row)) << row.toStdString();
    EXPECT_EQ(after, before);
    EXPECT_EQ(Rows(*fdm, checkoutSlots), slotsBefore);
    // The back office goes on proposing the site's own series.
    EXPECT_EQ(ProposeCode(*fdm, QStringLiteral("FKbm"), QStringLiteral("Fkfs"), QStringLiteral("00")), QStringLiteral("07"));
}
