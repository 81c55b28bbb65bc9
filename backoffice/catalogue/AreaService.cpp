/*
 * Reads, saves and deletes the rows of Area for one operator. Save and Delete put their statements
 * in a RunChange callback and answer with a SettingsResult instead of showing anything. The right
 * chosen at construction is tested by Save and CheckDelete, and by Delete through CheckDelete;
 * listing and proposing a code are not tested.
 */
#include "AreaService.h"
#include "CatalogueText.h"
#include "settings/RunChange.h"
#include "data/CodeSeries.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"

bool AreaService::allowed() const
{
    return m_right == AreaRight::TagAreas ? m_login.OperatorRights.spsz : m_login.OperatorRights.bmwh;
}

QSqlQuery AreaService::All() { return m_fdm.Run(QStringLiteral("SELECT * FROM Area ORDER BY qybm")); }

QString AreaService::ProposeCode()
{
    return ::ProposeCode(m_fdm, QStringLiteral("qybm"), QStringLiteral("Area"), QStringLiteral("00"));
}

SettingsResult AreaService::Save(const AreaRecord& area, bool adding)
{
    if (!allowed()) return SettingsResult::Refused(CatalogueText::NoRight);
    const QString code = area.qybm.trimmed();
    const QString name = area.qymc.trimmed();
    if (code.isEmpty()) return SettingsResult::Refused(QStringLiteral("编码不能为空！"), QStringLiteral("RzEdit3"));
    if (name.isEmpty()) return SettingsResult::Refused(QStringLiteral("区域名称不能为空！"), QStringLiteral("RzEdit4"));
    return RunChange(m_fdm, [&] {
        const QDateTime now = m_fdm.ServerNow();
        if (adding) {
            if (HasRow(m_fdm, QStringLiteral("SELECT qybm FROM Area WHERE qybm = ?"), {code}))
                return SettingsResult::Refused(QStringLiteral("编码已经存在！"), QStringLiteral("RzEdit3"));
            // xtmr goes in as 0, the value CheckDelete lets through; any other number marks a row
            // it refuses to delete.
            m_fdm.Run(QStringLiteral("INSERT INTO Area (qybm, qymc, czy, czsj, dqzt, xtmr) VALUES (?, ?, ?, ?, ?, 0)"),
                      {code, name, m_login.OperatorCode, now, area.dqzt});
            return SettingsResult::Done();
        }
        // The code appears only in the WHERE clause, so an edit can't renumber an area, and xtmr
        // keeps its stored value.
        const QSqlQuery update = m_fdm.Run(
            QStringLiteral("UPDATE Area SET qymc = ?, czy = ?, czsj = ?, dqzt = ? WHERE qybm = ?"),
            {name, m_login.OperatorCode, now, area.dqzt, code});
        // Zero means no area has this code any more. Qt's -1, for a count the driver can't give,
        // is refused the same way.
        if (update.numRowsAffected() < 1) return SettingsResult::Refused(ChangeFailedText);
        return SettingsResult::Done();
    });
}

SettingsResult AreaService::CheckDelete(const QString& code)
{
    if (!allowed()) return SettingsResult::Refused(CatalogueText::NoRight);
    const QVariant builtIn = m_fdm.Scalar(QStringLiteral("SELECT xtmr FROM Area WHERE qybm = ?"), {code});
    if (!builtIn.isValid()) return SettingsResult::Refused(CatalogueText::NoRow);
    if (builtIn.toInt() != 0) return SettingsResult::Refused(QStringLiteral("系统内置，不能删除！"));
    // Tags and rooms of an area no station can choose any more would drop off every board.
    if (HasRow(m_fdm, QStringLiteral("SELECT Deskcode FROM Sph WHERE DeskDepart = ?"), {code})
        || HasRow(m_fdm, QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_syd = ?"), {code}))
        return SettingsResult::Refused(QStringLiteral("该区域") + CatalogueText::InUse);
    return SettingsResult::Done();
}

SettingsResult AreaService::Delete(const QString& code)
{
    return RunChange(m_fdm, [&] {
        // Checked again inside the change, because a tag or room may have been put in the area
        // while the operator was answering the question.
        SettingsResult check = CheckDelete(code);
        if (!check) return check;
        m_fdm.Run(QStringLiteral("DELETE FROM Area WHERE qybm = ?"), {code});
        return SettingsResult::Done();
    });
}
