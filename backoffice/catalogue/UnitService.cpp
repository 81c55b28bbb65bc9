/*
 * Lists, adds and deletes units of measure in the table jldw. Both changes test the right xmsz
 * before touching the database and do their lookup and write inside one RunChange call, reporting
 * refusals as a SettingsResult.
 */
#include "UnitService.h"
#include "CatalogueText.h"
#include "settings/RunChange.h"
#include "data/CodeSeries.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"

QSqlQuery UnitService::All() { return m_fdm.Run(QStringLiteral("SELECT * FROM jldw ORDER BY dwcode")); }

SettingsResult UnitService::Add(const QString& input, QString* addedCode)
{
    if (!m_login.OperatorRights.xmsz) return SettingsResult::Refused(CatalogueText::NoRight);
    const QString name = input.trimmed();
    if (name.isEmpty()) return SettingsResult::Refused(QStringLiteral("名称不能为空！"), QStringLiteral("RzEdit1"));
    return RunChange(m_fdm, [&] {
        // Compares the trimmed name, so " kg " is refused when "kg" exists. The field name in the
        // result tells the caller which input is at fault.
        if (HasRow(m_fdm, QStringLiteral("SELECT dwcode FROM jldw WHERE dwmc = ?"), {name}))
            return SettingsResult::Refused(QStringLiteral("名称已经存在！"), QStringLiteral("RzEdit1"));
        const QString code = ProposeDayCode(m_fdm, QStringLiteral("dwcode"), QStringLiteral("jldw"));
        m_fdm.Run(QStringLiteral("INSERT INTO jldw (dwcode, dwmc) VALUES (?, ?)"), {code, name});
        if (addedCode) *addedCode = code;
        return SettingsResult::Done();
    });
}

SettingsResult UnitService::Delete(const QString& code)
{
    if (!m_login.OperatorRights.xmsz) return SettingsResult::Refused(CatalogueText::NoRight);
    return RunChange(m_fdm, [&] {
        // Looked up first so that a unit already gone is reported as a missing row, not as a
        // successful deletion.
        if (!HasRow(m_fdm, QStringLiteral("SELECT dwcode FROM jldw WHERE dwcode = ?"), {code}))
            return SettingsResult::Refused(CatalogueText::NoRow);
        m_fdm.Run(QStringLiteral("DELETE FROM jldw WHERE dwcode = ?"), {code});
        return SettingsResult::Done();
    });
}
