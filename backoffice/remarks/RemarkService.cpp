/*
 * Reads the remark categories from Bzlb and keeps the remark texts in bzsm. Add and Change take
 * the same path: check the right, trim the input, then check the text and write it inside one
 * RunChange. Delete is a single statement and goes without RunChange.
 */
#include "RemarkService.h"
#include "data/CodeSeries.h"
#include "data/Fdm.h"
#include "settings/RunChange.h"

namespace {
const QString TakenText = QStringLiteral("该说明已经存在！");
}  // namespace

QList<RemarkCategory> RemarkService::Categories()
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT bzbm, bzmc FROM Bzlb ORDER BY bzbm"));
    QList<RemarkCategory> list;
    while (q.next()) list << RemarkCategory{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return list;
}

// The category is trimmed before the query and the columns after it, so padding around a code does
// not get in the way of comparing codes.
QList<Remark> RemarkService::Remarks(const QString& category)
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT id, mc, lb FROM bzsm WHERE lb = ? ORDER BY id"), {category.trimmed()});
    QList<Remark> list;
    while (q.next())
        list << Remark{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()};
    return list;
}

// The category only selects the kind of series and is not passed on. Categories "0", "1" and "4"
// therefore share one two-digit series instead of counting separately.
QString RemarkService::NextCode(const QString& category)
{
    const QString c = category.trimmed();
    if (c == u"0" || c == u"1" || c == u"4")
        return ProposeCode(m_fdm, QStringLiteral("id"), QStringLiteral("bzsm"), QStringLiteral("00"));
    // Ten characters: never in the two-digit series.
    return ProposeDayCode(m_fdm, QStringLiteral("id"), QStringLiteral("bzsm"), QStringLiteral("0001"));
}

// Expects trimmed text, so input of blanks alone arrives empty and is refused before the query.
// The count has no condition on the category: a text used in one category is refused in another.
SettingsResult RemarkService::checkText(const QString& text)
{
    if (text.isEmpty()) return SettingsResult::Refused(QStringLiteral("请填写说明内容！"));
    if (m_fdm.Scalar(QStringLiteral("SELECT count(*) FROM bzsm WHERE mc = ?"), {text}).toInt() > 0)
        return SettingsResult::Refused(TakenText);
    return SettingsResult::Done();
}

SettingsResult RemarkService::Add(const QString& category, const QString& text)
{
    if (!mayChange()) return SettingsResult::Refused(NoRightText);
    const QString c = category.trimmed(), t = text.trimmed();
    if (c.isEmpty()) return SettingsResult::Refused(QStringLiteral("请选择说明类别！"));
    return RunChange(m_fdm, [&] {
        const SettingsResult checked = checkText(t);
        if (!checked) return checked;
        // The code is fetched right before the insert and inside the same change, so it is based
        // on the table as this change sees it.
        m_fdm.Run(QStringLiteral("INSERT INTO bzsm (id, mc, lb) VALUES (?, ?, ?)"), {NextCode(c), t, c});
        return checked;
    });
}

SettingsResult RemarkService::Change(const QString& id, const QString& text)
{
    if (!mayChange()) return SettingsResult::Refused(NoRightText);
    const QString t = text.trimmed();
    return RunChange(m_fdm, [&] {
        const SettingsResult checked = checkText(t);
        if (!checked) return checked;
        // No affected row means the remark is gone, for instance deleted elsewhere since the list
        // was read. Throwing keeps this from being reported as a success.
        if (m_fdm.Run(QStringLiteral("UPDATE bzsm SET mc = ? WHERE id = ?"), {t, id.trimmed()}).numRowsAffected() != 1)
            throw DbError(QStringLiteral("说明%1已不存在").arg(id.trimmed()));
        return checked;
    });
}

SettingsResult RemarkService::Delete(const QString& id)
{
    if (!mayChange()) return SettingsResult::Refused(NoRightText);
    try {
        // The affected rows are not counted, so deleting an id that no longer exists also counts
        // as done.
        m_fdm.Run(QStringLiteral("DELETE FROM bzsm WHERE id = ?"), {id.trimmed()});
    } catch (const DbError& e) {
        return SettingsResult::Failed(QString(), e.message());
    }
    return SettingsResult::Done();
}
