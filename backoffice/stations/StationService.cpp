/*
 * Reads and writes the cashier stations in table Syd, and makes the template names and the access
 * code for the slip designer. StationTabColumns() is the one list of setting columns: Settings()
 * reads all tabs through it and SaveTab() writes one tab. IsStationCopies() and IsStationFlag()
 * choose the conversion in both directions, so a value read and saved again keeps its kind. Each
 * change checks the operator's right first, and answers with a SettingsResult; the plain reads let
 * DbError pass to the caller.
 */
#include "StationService.h"
#include "data/CodeSeries.h"
#include "data/Fdm.h"
#include "login/SystemLog.h"
#include "settings/RunChange.h"
#include "slips/PaperTemplate.h"
#include <QSqlRecord>

namespace {
const QString SaveFailedText = QStringLiteral("保存失败！");
const QString RestartText = QStringLiteral("保存成功，前台重启后生效！");
const QString SavedText = QStringLiteral("保存成功！");

QStringList split(const char* columns) { return QString::fromLatin1(columns).split(u' '); }

// The order made here is the order of the SELECT in Settings(), which finds each value by
// position. A new tab has to be added to this list as well as to the enum.
QStringList allTabColumns()
{
    QStringList all;
    for (StationTab tab : {StationTab::Common, StationTab::Receipt, StationTab::ShoeSlip, StationTab::Cashier,
                           StationTab::Rooms})
        all << StationTabColumns(tab);
    return all;
}

// Null, 0, negative numbers and text that is no number all become 1, while 3 stays 3. There is no
// upper limit here.
int copies(const QVariant& value) { return std::max(1, value.isNull() ? 1 : value.toInt()); }
}  // namespace

// The lists are static, so the returned reference stays valid. Their names go straight into SQL
// text and are compared with case, so "Sy_fs" must be spelled the same way wherever it is used.
const QStringList& StationTabColumns(StationTab tab)
{
    static const QStringList common = split("sy_fp sy_jb sy_rj sy_csh sy_bf sy_IC");
    static const QStringList receipt = split("sy_dyj sy_dyjmc sy_Paper Sy_fs sy_Box Sy_bt1 Sy_bt2 Sy_wz1 Sy_wz2 NoPrint");
    static const QStringList shoe = split("NoShoe_Print Shoe_bt1 Shoe_bt2 Shoe_wz1 Shoe_wz2");
    static const QStringList cashier = split("sy_xdh sy_jsgh sy_fwgh sy_fpqr Sy_Jz_lb");
    static const QStringList rooms = split("sy_Bfdh sy_Bfgh sy_Bfkh BF_Print KF_bt1 KF_bt2 KF_wz1 KF_wz2 KF_fs KF_Paper "
                                           "KF_dyjmc Sy_BF_Fee Sy_BF_YD Sy_BF_CS");
    switch (tab) {
    case StationTab::Common: return common;
    case StationTab::Receipt: return receipt;
    case StationTab::ShoeSlip: return shoe;
    case StationTab::Cashier: return cashier;
    case StationTab::Rooms: return rooms;
    }
    return common;
}

bool IsStationCopies(const QString& column) { return column == u"Sy_fs" || column == u"KF_fs"; }

// Works by exclusion: a column is a flag unless it is listed as text or holds copies. A new text
// column missing from this list would be read as a bool and saved as 0 or 1.
bool IsStationFlag(const QString& column)
{
    static const QStringList texts = split("sy_dyjmc sy_Paper Sy_bt1 Sy_bt2 Sy_wz1 Sy_wz2 Shoe_bt1 Shoe_bt2 Shoe_wz1 "
                                           "Shoe_wz2 KF_bt1 KF_bt2 KF_wz1 KF_wz2 KF_Paper KF_dyjmc");
    return !texts.contains(column) && !IsStationCopies(column);
}

QList<StationEntry> StationService::Stations()
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT Sydbm, sydmc, sydmr FROM Syd ORDER BY Sydbm"));
    QList<StationEntry> list;
    while (q.next())
        list << StationEntry{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toInt() != 0};
    return list;
}

QVariantMap StationService::Settings(const QString& code)
{
    const QStringList columns = allTabColumns();
    // Only the code can be bound as a parameter; column names cannot, so they are joined into the
    // text from the fixed lists.
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT %1 FROM Syd WHERE Sydbm = ?").arg(columns.join(u',')), {code.trimmed()});
    QVariantMap values;
    if (!q.next()) return values;
    for (int i = 0; i < columns.size(); ++i) {
        const QString& column = columns[i];
        const QVariant v = q.value(i);
        if (IsStationCopies(column)) values[column] = copies(v);
        else if (IsStationFlag(column)) values[column] = !v.isNull() && v.toInt() != 0;
        else values[column] = v.toString().trimmed();
    }
    return values;
}

QString StationService::ProposeCode()
{
    return NextSerialCode(m_fdm, QStringLiteral("Sydbm"), QStringLiteral("Syd"), QStringLiteral("000"));
}

SettingsResult StationService::Add(const QString& code, const QString& name)
{
    if (!mayChange()) return SettingsResult::Refused(NoRightText);
    const QString c = code.trimmed(), n = name.trimmed();
    if (c.isEmpty()) return SettingsResult::Refused(QStringLiteral("编码不能为空！"));
    if (n.isEmpty()) return SettingsResult::Refused(QStringLiteral("收银点名称不能为空！"));
    // The check for an existing code runs in the same RunChange call as the insert. The new row
    // gets code, name and "not default" only; settings left null are read as off, empty and one
    // copy.
    return RunChange(m_fdm, [&] {
        if (m_fdm.Scalar(QStringLiteral("SELECT count(*) FROM Syd WHERE Sydbm = ?"), {c}).toInt() > 0)
            return SettingsResult::Refused(QStringLiteral("编码已经存在！"));
        m_fdm.Run(QStringLiteral("INSERT INTO Syd (Sydbm, sydmc, sydmr) VALUES (?, ?, 0)"), {c, n});
        return SettingsResult::Done();
    });
}

SettingsResult StationService::Rename(const QString& code, const QString& name)
{
    if (!mayChange()) return SettingsResult::Refused(NoRightText);
    const QString c = code.trimmed(), n = name.trimmed();
    if (c.isEmpty()) return SettingsResult::Refused(QStringLiteral("编码不能为空！"));
    if (n.isEmpty()) return SettingsResult::Refused(QStringLiteral("收银点名称不能为空！"));
    return RunChange(m_fdm, [&] {
        // No affected row means the station has gone since the list was read. Throwing, instead of
        // returning Done, keeps the rename from being reported as saved.
        if (m_fdm.Run(QStringLiteral("UPDATE Syd SET sydmc = ? WHERE Sydbm = ?"), {n, c}).numRowsAffected() != 1)
            throw DbError(QStringLiteral("收银点%1已不存在").arg(c));
        return SettingsResult::Done();
    });
}

SettingsResult StationService::Delete(const QString& code)
{
    if (!mayChange()) return SettingsResult::Refused(NoRightText);
    const QString c = code.trimmed();
    try {
        // The default mark is read from the table again, so the refusal does not depend on how old
        // the caller's list is.
        if (m_fdm.Scalar(QStringLiteral("SELECT sydmr FROM Syd WHERE Sydbm = ?"), {c}).toInt() != 0)
            return SettingsResult::Refused(QStringLiteral("系统默认不能删除！"));
        m_fdm.Run(QStringLiteral("DELETE FROM Syd WHERE Sydbm = ?"), {c});
    } catch (const DbError& e) {
        // The first text, meant for the user, is left empty; the database's message travels only
        // in the second.
        return SettingsResult::Failed(QString(), e.message());
    }
    return SettingsResult::Done();
}

SettingsResult StationService::SaveTab(const QString& code, StationTab tab, const QVariantMap& values)
{
    if (!mayChange()) return SettingsResult::Refused(NoRightText);
    QStringList sets;
    SqlParams params;
    // Each pass adds one placeholder and one parameter, which keeps the two in step. The code
    // comes last, for the WHERE: the shoe slip tab has five columns and so passes six parameters.
    for (const QString& column : StationTabColumns(tab)) {
        sets << column + QStringLiteral(" = ?");
        const QVariant v = values.value(column);
        if (IsStationCopies(column)) params << copies(v);
        else if (IsStationFlag(column)) params << (v.toBool() ? 1 : 0);
        else if (column == u"sy_dyjmc") params << v.toString();  // the printer's name as shown
        else params << v.toString().trimmed();
    }
    params << code.trimmed();
    return RunChange(m_fdm, [&] {
        const QSqlQuery q = m_fdm.Run(QStringLiteral("UPDATE Syd SET %1 WHERE Sydbm = ?").arg(sets.join(QStringLiteral(", "))),
                                      params);
        if (q.numRowsAffected() != 1) throw DbError(QStringLiteral("收银点%1已不存在").arg(code.trimmed()));
        // The common and cashier tabs tell the user that the front desk has to restart; the other
        // three report a plain save.
        return SettingsResult::Done(tab == StationTab::Common || tab == StationTab::Cashier ? RestartText : SavedText);
    }, SaveFailedText);
}

QString DesignerTemplateName(DesignerLink link, const QString& paper)
{
    // The variant the front desk prints for that paper; a receipt without a paper is the 58 one.
    const QString suffix = PaperSuffix(PaperWidthFromText(paper));
    // An empty or blank paper gives "结帐单58" for a receipt, whereas the unsettled and room slips
    // take whatever suffix PaperWidthFromText() leads to. The two shoe slips have one template
    // each and ignore the paper.
    switch (link) {
    case DesignerLink::Receipt:
        return QStringLiteral("结帐单") + (paper.trimmed().isEmpty() ? QStringLiteral("58") : suffix);
    case DesignerLink::Unsettled: return QStringLiteral("未结单") + suffix;
    case DesignerLink::RoomSlip: return QStringLiteral("开房单") + suffix;
    case DesignerLink::ShoeSlip: return QStringLiteral("取鞋单");
    case DesignerLink::ShoeMatching: return QStringLiteral("对鞋单");
    }
    return QString();
}

QString DesignerAccessCode(const QDate& date)
{
    QString digits = date.toString(QStringLiteral("yyyyMMdd"));
    // Works on the characters in place: '3' becomes '6' and '0' becomes '9'. The result is again a
    // single digit, so the length stays eight and the split into halves of four below holds.
    for (QChar& c : digits) c = QChar(u'0' + (9 - (c.unicode() - u'0')));
    return digits.mid(4) + digits.left(4);
}

SettingsResult CheckDesignerAccessCode(TFdm& fdm, const LoginState& who, const QString& typed, const QDate& today)
{
    const QString code = typed.trimmed();
    if (code != DesignerAccessCode(today)) return SettingsResult::Refused(QStringLiteral("安全码错误！！"));
    try {
        // The log entry is part of granting access: if it cannot be written, the result is Failed
        // and not Done. A wrong code returns earlier and leaves no entry.
        WriteSystemLog(fdm, who.OperatorCode, who.OperatorCode + QStringLiteral("进入设计器，验证码") + code,
                       QStringLiteral("DK"));
    } catch (const DbError& e) {
        return SettingsResult::Failed(e.message(), e.message());
    }
    return SettingsResult::Done();
}
