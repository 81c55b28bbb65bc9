/*
 * Writes and deletes the discount entries in zkmx and builds the query behind their grid. ItemsOf
 * turns a target into item codes; saving, deleting by target and filtering the grid all go through
 * it, so they agree on what a category covers. SaveRatio and SavePrice check the typed value and
 * meet in save, which replaces the entry of each item. The writing methods require the right zksz
 * and run in RunChange together with their log row, while ItemsOf and EntriesQuery check no right.
 */
#include "DiscountEntryService.h"
#include "login/OperatorRights.h"
#include "data/Fdm.h"
#include "login/SystemLog.h"
#include "settings/RunChange.h"

namespace {
const QString SaveFailedText = QStringLiteral("保存失败！");
const QString LogCategory = QStringLiteral("DK");
const QString RatioKind = QStringLiteral("折");
const QString PriceKind = QStringLiteral("价");

// Three items give "?,?,?". For none the text is empty, so the caller must deal with an empty list
// before building an IN clause.
QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
    return marks.join(u',');
}
}  // namespace

// A blank code, or an item code not found in Xfxm, yields an empty list rather than an error.
QStringList DiscountEntryService::ItemsOf(const EntryTarget& target)
{
    const QString code = target.Code.trimmed();
    if (code.isEmpty()) return {};
    if (!target.IsCategory)
        return m_fdm.Scalar(QStringLiteral("SELECT Xmbm FROM Xfxm WHERE Xmbm = ?"), {code}).isValid() ? QStringList{code}
                                                                                                  : QStringList{};
    // Walk the category tree by its parent links: a code need not end with its parent's.
    QStringList categories{code}, items;
    // The list grows while it is walked, hence the index instead of an iterator. If A has the
    // children B and C, and B has D, it becomes A, B, C, then D is appended while B is handled.
    // The contains test stops a loop in the parent links from running forever.
    for (qsizetype i = 0; i < categories.size(); ++i) {
        QSqlQuery children = m_fdm.Run(QStringLiteral("SELECT kinid FROM xmlb WHERE Parent = ?"), {categories.at(i)});
        while (children.next()) {
            const QString child = children.value(0).toString().trimmed();
            if (!child.isEmpty() && !categories.contains(child)) categories << child;
        }
        // Sorted within one category only; the full list follows the order in which the categories
        // were found.
        QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT Xmbm FROM Xfxm WHERE xmlb = ? ORDER BY Xmbm"), {categories.at(i)});
        while (q.next()) items << q.value(0).toString().trimmed();
    }
    return items;
}

SettingsResult DiscountEntryService::SaveRatio(const QString& head, const EntryTarget& target, const QString& ratioText)
{
    qint64 micro = 0;
    // Taken as typed or refused: a digit beyond the millionths the column holds is never rounded away.
    if (ratioText.trimmed().isEmpty() || !decimal::parseEntry(ratioText, 6, micro))
        return SettingsResult::Refused(QStringLiteral("折扣比率不是一个合法的数字！"));
    // micro counts millionths: 0.85 is 850000 and 1 is 1000000. Both ends of the range are
    // accepted.
    if (micro < 0 || micro > 1000000) return SettingsResult::Refused(QStringLiteral("折扣比率取值范围不大于1和不应该小于0！"));
    return save(head, target, RatioKind, decimal::formatScaled(micro, 6));
}

// Unlike a ratio, a price is checked only for being a number; no range applies.
SettingsResult DiscountEntryService::SavePrice(const QString& head, const EntryTarget& target, const QString& priceText)
{
    bool ok = false;
    const Money price = Money::fromEntry(priceText, &ok);
    if (!ok || priceText.trimmed().isEmpty()) return SettingsResult::Refused(QStringLiteral("会员价不是一个合法的数字！"));
    return save(head, target, PriceKind, price.toVariant());
}

// kindText both selects the column and is stored in xmdzzt. The insert leaves the other column
// out, so changing an item from ratio to price carries no old ratio along.
SettingsResult DiscountEntryService::save(const QString& input, const EntryTarget& target, const QString& kindText,
                                          const QVariant& value)
{
    if (!m_who.OperatorRights.zksz) return SettingsResult::Refused(NoRightText);
    const QString head = input.trimmed();
    // A column name cannot be bound as a parameter; the one put into the statement comes from
    // these two literals.
    const QString column = kindText == RatioKind ? QStringLiteral("xmbl") : QStringLiteral("xmhyj");
    return RunChange(m_fdm, [&] {
        const QStringList items = ItemsOf(target);
        for (const QString& item : items) {
            m_fdm.Run(QStringLiteral("DELETE FROM zkmx WHERE zklbbm = ? AND xmcode = ?"), {head, item});
            m_fdm.Run(QStringLiteral("INSERT INTO zkmx (zklbbm, xmcode, %1, xmdzzt) VALUES (?, ?, ?, ?)").arg(column),
                      {head, item, value, kindText});
        }
        WriteSystemLog(m_fdm, m_who.OperatorCode,
                       QStringLiteral("设置折扣 ") + head + u' ' + target.Code.trimmed() + u' ' + kindText, LogCategory);
        return SettingsResult::Done();
    }, SaveFailedText);
}

SettingsResult DiscountEntryService::DeleteEntry(const QString& entryCode)
{
    if (!m_who.OperatorRights.zksz) return SettingsResult::Refused(NoRightText);
    return RunChange(m_fdm, [&] {
        m_fdm.Run(QStringLiteral("DELETE FROM zkmx WHERE zkmxcode = ?"), {entryCode.trimmed().toLongLong()});
        WriteSystemLog(m_fdm, m_who.OperatorCode, QStringLiteral("删除折扣信息 ") + entryCode.trimmed(), LogCategory);
        return SettingsResult::Done();
    });
}

// The condition leaves out xmdzzt, so ratio and price entries both go.
SettingsResult DiscountEntryService::DeleteForTarget(const QString& input, const EntryTarget& target)
{
    if (!m_who.OperatorRights.zksz) return SettingsResult::Refused(NoRightText);
    const QString head = input.trimmed();
    return RunChange(m_fdm, [&] {
        for (const QString& item : ItemsOf(target))
            m_fdm.Run(QStringLiteral("DELETE FROM zkmx WHERE zklbbm = ? AND xmcode = ?"), {head, item});
        WriteSystemLog(m_fdm, m_who.OperatorCode,
                       QStringLiteral("删除折扣信息 ") + head + u' ' + target.Code.trimmed(), LogCategory);
        return SettingsResult::Done();
    });
}

// Each question mark needs its value in the same position, so Params is filled in step with the
// text: kind, then head, then items. With a head and two items that makes four values.
DiscountEntryService::GridQuery DiscountEntryService::EntriesQuery(const QString& kind, const QString& head,
                                                                   const EntryTarget& target)
{
    GridQuery g;
    // Inner joins: an entry whose item, category or head no longer exists does not appear.
    g.Sql = QStringLiteral("SELECT zkmxcode, Xmbm, xmmc, xmxsj, kindname, xmbl, xmhyj, xmdzzt FROM zkmx, Xfxm, xmlb, zkfs "
                           "WHERE Xmbm = xmcode AND kinid = xmlb AND zkfsbm = zklbbm AND djLb = ?");
    g.Params << kind;
    if (!head.trimmed().isEmpty()) {
        g.Sql += QStringLiteral(" AND zklbbm = ?");
        g.Params << head.trimmed();
    }
    if (!target.Code.trimmed().isEmpty()) {
        const QStringList items = ItemsOf(target);
        // A target without items must give an empty grid; leaving the condition out would list
        // every item, and "IN ()" is not valid SQL.
        g.Sql += items.isEmpty() ? QStringLiteral(" AND 1 = 0")
                                 : QStringLiteral(" AND xmcode IN (%1)").arg(placeholders(items.size()));
        for (const QString& item : items) g.Params << item;
    }
    g.Sql += QStringLiteral(" ORDER BY Xmbm, zklbbm");
    return g;
}
