/*
 * Builds the data that discount tests start from and reads the outcome back as plain strings.
 * Level and Scheme only fill a head in memory, so the test itself must pass it on to be stored.
 * The Put methods write rows straight into the tables through fdm, and Entries reads zkmx over the
 * same connection, so SettingsTest must have set fdm up first.
 */
#pragma once
#include "../SettingsFixture.h"
#include "discounts/DiscountSchemeService.h"

// Levels, schemes and a small category tree with items.
class DiscountsTest : public SettingsTest {
protected:
    // Period and Shown keep the defaults of DiscountHead; only code, name and ratio are set.
    static DiscountHead Level(const QString& code, const QString& name, const QString& ratio = QStringLiteral("1"))
    {
        DiscountHead h;
        h.Code = code;
        h.Name = name;
        h.Ratio = ratio;
        return h;
    }
    // Ratio keeps its default here. The fixed December 2026 period makes the head the same on
    // whatever day the tests run.
    static DiscountHead Scheme(const QString& code, const QString& name, QDate begin = QDate(2026, 12, 1),
                               QDate end = QDate(2026, 12, 31))
    {
        DiscountHead h;
        h.Code = code;
        h.Name = name;
        h.Begin = begin;
        h.End = end;
        h.Shown = true;
        return h;
    }
    void PutCategory(const QString& code, const QString& name, const QString& parent)
    {
        fdm->Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent, sign) VALUES (?, ?, ?, 1)"), {code, name, parent});
    }
    void PutItem(const QString& code, const QString& name, const QString& category, const QString& price = QStringLiteral("40"))
    {
        // The price text goes through Money, so the column gets the value in the form Money
        // writes; both trailing flags are always 0.
        fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, xmlb, xmxsj, xmkczt, xfjfxm) VALUES (?, ?, ?, ?, 0, 0)"),
                 {code, name, category, Money::fromString(price).toVariant()});
    }
    // Drinks (1SPFL) with juices (11SPFL) and teas (a branch renamed "CPL"), and a bath category.
    void PutCatalogue()
    {
        // No item hangs directly on 1SPFL: 000001 to 000003 are reached only through its children.
        // 21CPL lacks the SPFL ending, so code that finds categories by that ending would miss
        // 000003, and 3SPFL stays without items.
        PutCategory(QStringLiteral("1SPFL"), QStringLiteral("饮品"), QStringLiteral("XMFL"));
        PutCategory(QStringLiteral("11SPFL"), QStringLiteral("果汁"), QStringLiteral("1SPFL"));
        PutCategory(QStringLiteral("21CPL"), QStringLiteral("茶"), QStringLiteral("1SPFL"));
        PutCategory(QStringLiteral("2SPFL"), QStringLiteral("洗浴"), QStringLiteral("XMFL"));
        PutCategory(QStringLiteral("3SPFL"), QStringLiteral("空类"), QStringLiteral("XMFL"));
        PutItem(QStringLiteral("000001"), QStringLiteral("橙汁"), QStringLiteral("11SPFL"));
        PutItem(QStringLiteral("000002"), QStringLiteral("苹果汁"), QStringLiteral("11SPFL"));
        PutItem(QStringLiteral("000003"), QStringLiteral("绿茶"), QStringLiteral("21CPL"));
        PutItem(QStringLiteral("000004"), QStringLiteral("搓背"), QStringLiteral("2SPFL"));
    }
    // Entries as "head|item|kind|ratio|price" in item order.
    QStringList Entries()
    {
        QStringList rows;
        // The fixed order lets a test compare the whole list. A null ratio or price becomes an
        // empty field, which keeps it apart from a stored zero: both null gives
        // "head|item|kind||".
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT zklbbm, xmcode, xmdzzt, xmbl, xmhyj FROM zkmx ORDER BY zklbbm, xmcode"));
        while (q.next())
            rows << QStringList{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                q.value(2).toString().trimmed(),
                                q.value(3).isNull() ? QString()
                                                    : decimal::formatScaled(decimal::scaledFromVariant(q.value(3), 2), 2),
                                q.value(4).isNull() ? QString() : Money::fromVariant(q.value(4)).toString()}
                        .join(u'|');
        return rows;
    }
};
