#include "UnitService.h"
#include "CatalogueChange.h"
#include "data/CodeSeries.h"
#include "login/LoginState.h"

CatalogueResult UnitService::Add(const QString& input, QString* addedCode)
{
    if (!m_login.OperatorRights.xmsz) return CatalogueResult::Refused(CatalogueResult::NoRightText());
    const QString name = input.trimmed();
    if (name.isEmpty()) return CatalogueResult::Refused(QStringLiteral("名称不能为空！"), QStringLiteral("RzEdit1"));
    return RunChange(m_fdm, [&] {
        if (HasRow(m_fdm, QStringLiteral("SELECT dwcode FROM jldw WHERE dwmc = ?"), {name}))
            return CatalogueResult::Refused(QStringLiteral("名称已经存在！"), QStringLiteral("RzEdit1"));
        const QString prefix = m_fdm.ServerNow().toString(QStringLiteral("yyMMdd"));
        const QString code = ProposeCode(m_fdm, QStringLiteral("dwcode"), QStringLiteral("jldw"), QStringLiteral("0000"), prefix);
        m_fdm.Run(QStringLiteral("INSERT INTO jldw (dwcode, dwmc) VALUES (?, ?)"), {code, name});
        if (addedCode) *addedCode = code;
        return CatalogueResult::Done();
    });
}

CatalogueResult UnitService::Delete(const QString& code)
{
    if (!m_login.OperatorRights.xmsz) return CatalogueResult::Refused(CatalogueResult::NoRightText());
    return RunChange(m_fdm, [&] {
        if (!HasRow(m_fdm, QStringLiteral("SELECT dwcode FROM jldw WHERE dwcode = ?"), {code}))
            return CatalogueResult::Refused(CatalogueResult::NoRowText());
        m_fdm.Run(QStringLiteral("DELETE FROM jldw WHERE dwcode = ?"), {code});
        return CatalogueResult::Done();
    });
}
