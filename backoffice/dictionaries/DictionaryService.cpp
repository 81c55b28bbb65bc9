/*
 * Serves short texts grouped by kind: Entries reads them through Info_ZD, while Add and Delete
 * write to SJZD under its own column names. Both changes need the right ygsz and run inside
 * RunChange, whose result carries the message for the user.
 */
#include "DictionaryService.h"
#include "login/OperatorRights.h"
#include "data/CodeSeries.h"
#include "data/Fdm.h"
#include "settings/RunChange.h"
#include "text/ChineseToPinyin.h"

QList<DictionaryEntry> DictionaryService::Entries(const QString& kind)
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT ZD_Code, ZD_Kind, ZD_name FROM Info_ZD WHERE ZD_Kind = ? ORDER BY ZD_Code"),
                            {kind.trimmed()});
    QList<DictionaryEntry> list;
    while (q.next())
        list << DictionaryEntry{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                q.value(2).toString().trimmed()};
    return list;
}

SettingsResult DictionaryService::Add(const QString& kindInput, const QString& input, QString* newCode)
{
    if (!m_who.OperatorRights.ygsz) return SettingsResult::Refused(NoRightText);
    const QString kind = kindInput.trimmed(), text = input.trimmed();
    if (text.isEmpty()) return SettingsResult::Refused(QStringLiteral("字典名称不能为空！"));
    QString code;
    const SettingsResult outcome = RunChange(m_fdm, [&] {
        // isValid asks whether any row came back, whatever its code. The kind is part of the
        // condition, so the same text may exist under two kinds.
        if (m_fdm.Scalar(QStringLiteral("SELECT code FROM SJZD WHERE Kind = ? AND mc = ?"), {kind, text}).isValid())
            return SettingsResult::Refused(QStringLiteral("该字典名称已存在！"));
        code = ProposeDayCode(m_fdm, QStringLiteral("code"), QStringLiteral("SJZD"));
        m_fdm.Run(QStringLiteral("INSERT INTO SJZD (code, Kind, mc, jp) VALUES (?, ?, ?, ?)"),
                  {code, kind, text, ChineseToPinyin(text, 2, 255)});
        return SettingsResult::Done(QStringLiteral("保存成功！"));
    }, QStringLiteral("保存失败！"));
    // Handed over only on success; after a refusal or failure the caller's variable keeps its
    // value.
    if (outcome && newCode) *newCode = code;
    return outcome;
}

SettingsResult DictionaryService::Delete(const QString& code)
{
    if (!m_who.OperatorRights.ygsz) return SettingsResult::Refused(NoRightText);
    return RunChange(m_fdm, [&] {
        // The affected rows are not counted, so a code that is already gone also ends as done.
        m_fdm.Run(QStringLiteral("DELETE FROM SJZD WHERE code = ?"), {code.trimmed()});
        return SettingsResult::Done(QStringLiteral("操作成功！"));
    });
}
