/*
 * Reads and maintains the rows of zkfs, which hold member levels and discount schemes side by
 * side. AddLevel and AddScheme check their own fields, fix the kind and meet in insert, while
 * changing, renaming and deleting address an existing row by its code. Each change first requires
 * the right zksz and works with trimmed codes and names, so the value compared is the value
 * stored. The statements that alter rows run in RunChange together with their log row.
 */
#include "DiscountSchemeService.h"
#include "login/OperatorRights.h"
#include "data/CodeSeries.h"
#include "data/Fdm.h"
#include "login/SystemLog.h"
#include "settings/RunChange.h"
#include <QSqlRecord>

namespace {
const QString FailedText = QStringLiteral("操作失败！");
const QString CodeTakenText = QStringLiteral("编码已经存在！");
const QString NameTakenText = QStringLiteral("等级名称已经存在！");
const QString LogCategory = QStringLiteral("SCXG");

// Null flags read as false and null dates as invalid QDates, so a row without dates gets its bare
// name from TreeText.
DiscountHead headFrom(const QSqlQuery& q)
{
    DiscountHead h;
    h.Code = q.value(QStringLiteral("zkfsbm")).toString().trimmed();
    h.Name = q.value(QStringLiteral("zkfsmc")).toString().trimmed();
    h.Kind = q.value(QStringLiteral("djLb")).toString().trimmed();
    // Goes through whole millionths, the same scale in which AddLevel formats the ratio it stores.
    h.Ratio = decimal::formatScaled(decimal::scaledFromVariant(q.value(QStringLiteral("zkbl")), 6), 6);
    h.Shown = q.value(QStringLiteral("jzxz")).toInt() != 0;
    h.Default = q.value(QStringLiteral("jzmr")).toInt() != 0;
    h.Begin = q.value(QStringLiteral("zkBeg")).toDateTime().date();
    h.End = q.value(QStringLiteral("zkend")).toDateTime().date();
    return h;
}

// Must name every column that headFrom reads, since that function looks them up by name; Heads and
// Head share this list.
const QString HeadColumns = QStringLiteral("zkfsbm, zkfsmc, djLb, zkbl, jzxz, jzmr, zkBeg, zkend");
}  // namespace

// Only Begin decides: when it is valid the result has the form name[yy-MM-dd至yy-MM-dd], otherwise
// it is the name alone.
QString DiscountHead::TreeText() const
{
    if (!Begin.isValid()) return Name;
    return Name + u'[' + Begin.toString(QStringLiteral("yy-MM-dd")) + QStringLiteral("至") +
           End.toString(QStringLiteral("yy-MM-dd")) + u']';
}

QList<DiscountHead> DiscountSchemeService::Heads(const QString& kind)
{
    QSqlQuery q = m_fdm.Run(
        QStringLiteral("SELECT %1 FROM zkfs WHERE Visible = 1 AND djLb = ? ORDER BY zkfsbm").arg(HeadColumns), {kind});
    QList<DiscountHead> list;
    while (q.next()) list << headFrom(q);
    return list;
}

// Unlike Heads it filters neither by Visible nor by kind, so a hidden row is found too.
DiscountHead DiscountSchemeService::Head(const QString& code)
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT %1 FROM zkfs WHERE zkfsbm = ?").arg(HeadColumns), {code.trimmed()});
    return q.next() ? headFrom(q) : DiscountHead{};
}

QString DiscountSchemeService::ProposeCode()
{
    // The leading :: is needed, as the plain name would find this member function. The proposal
    // reserves nothing; insert checks the code again.
    return ::ProposeCode(m_fdm, QStringLiteral("zkfsbm"), QStringLiteral("zkfs"), QStringLiteral("0000"));
}

// Leaving out the row's own code lets a head be saved under its unchanged name. For an insert the
// code is not in the table yet, so every row is compared.
bool DiscountSchemeService::nameTakenByOther(const QString& name, const QString& code)
{
    return m_fdm.Scalar(QStringLiteral("SELECT zkfsbm FROM zkfs WHERE zkfsmc = ? AND zkfsbm <> ?"), {name, code})
        .isValid();
}

SettingsResult DiscountSchemeService::AddLevel(const DiscountHead& level)
{
    if (!m_who.OperatorRights.zksz) return SettingsResult::Refused(NoRightText);
    if (level.Code.trimmed().isEmpty()) return SettingsResult::Refused(QStringLiteral("编码不能为空！"));
    if (level.Name.trimmed().isEmpty()) return SettingsResult::Refused(QStringLiteral("等级名称不能为空！"));
    qint64 micro = 0;
    // This first parse serves the range check, so a ratio out of range is told so before its
    // digits are judged. parseEntry below then sets micro again, and that value is stored. For
    // example, 1.2 gives 1200000, well under the limit of 100 * 1000000; exactly 100 still passes
    // and 0 does not.
    if (!decimal::parseScaled(level.Ratio, 6, micro)) return SettingsResult::Refused(QStringLiteral("储值折扣有误！"));
    // A top-up credits the paid amount times the ratio: nothing or less would take money, and a
    // ratio past a hundredfold is a slip of the keys.
    if (micro <= 0 || micro > MaxStoredValueRatio * 1000000) return SettingsResult::Refused(StoredValueRatioRangeText.toString());
    // Taken as typed or refused: a digit beyond the millionths the column holds is never rounded away.
    if (!decimal::parseEntry(level.Ratio, 6, micro)) return SettingsResult::Refused(QStringLiteral("储值折扣有误！"));
    // The kind is set here whatever the caller filled in. Flags and dates may stay in the copy,
    // because insert does not write them for a level.
    DiscountHead row = level;
    row.Kind = VipKind;
    row.Ratio = decimal::formatScaled(micro, 6);
    return insert(row);
}

SettingsResult DiscountSchemeService::AddScheme(const DiscountHead& scheme)
{
    if (!m_who.OperatorRights.zksz) return SettingsResult::Refused(NoRightText);
    if (scheme.Code.trimmed().isEmpty()) return SettingsResult::Refused(QStringLiteral("折扣方案编码不能为空！"));
    if (scheme.Name.trimmed().isEmpty()) return SettingsResult::Refused(QStringLiteral("折扣方案名称不能为空！"));
    // Begin and End may be the same day, which makes a scheme valid for one day.
    if (!scheme.Begin.isValid() || !scheme.End.isValid() || scheme.End < scheme.Begin)
        return SettingsResult::Refused(QStringLiteral("不是合法的有效期！"));
    DiscountHead row = scheme;
    row.Kind = SchemeKind;
    row.Ratio = QStringLiteral("1");
    return insert(row);
}

// Expects a head already checked by AddLevel or AddScheme, with Kind set, since Kind selects the
// statement. The two lookups come before the transaction and give the operator a precise reason
// instead of a general failure.
SettingsResult DiscountSchemeService::insert(const DiscountHead& head)
{
    const QString code = head.Code.trimmed(), name = head.Name.trimmed();
    if (m_fdm.Scalar(QStringLiteral("SELECT zkfsbm FROM zkfs WHERE zkfsbm = ?"), {code}).isValid())
        return SettingsResult::Refused(CodeTakenText);
    if (nameTakenByOther(name, code)) return SettingsResult::Refused(NameTakenText);
    const bool scheme = head.Kind == SchemeKind;
    const SettingsResult outcome = RunChange(m_fdm, [&] {
        // A scheme's ratio is the literal 1 in the statement. Both dates are stored as the start
        // of their day, and headFrom drops the time again on reading. For a level the flag and
        // date columns are left to the table's defaults.
        if (scheme)
            m_fdm.Run(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, Visible, jzxz, jzmr, zkBeg, zkend) "
                                     "VALUES (?, ?, 1, ?, 1, ?, ?, ?, ?)"),
                      {code, name, head.Kind, head.Shown, head.Default, head.Begin.startOfDay(), head.End.startOfDay()});
        else
            m_fdm.Run(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, Visible) VALUES (?, ?, ?, ?, 1)"),
                      {code, name, head.Ratio, head.Kind});
        WriteSystemLog(m_fdm, m_who.OperatorCode, QStringLiteral("添加") + name, LogCategory);
        return SettingsResult::Done();
    });
    // The code was free at the first lookup, so finding it now means that it was taken in between.
    // If it is still absent, the failure had another cause and the original outcome is passed on.
    if (outcome) return outcome;
    // The key holds against a second back office that saved the same code meanwhile.
    if (m_fdm.Scalar(QStringLiteral("SELECT zkfsbm FROM zkfs WHERE zkfsbm = ?"), {code}).isValid())
        return SettingsResult::Refused(CodeTakenText);
    return outcome;
}

// The code selects the row and is never changed itself. The update matches by code alone and
// writes kind NORMAL, ratio 1 and Visible 1, so callers must pass the code of a scheme.
SettingsResult DiscountSchemeService::ChangeScheme(const DiscountHead& scheme)
{
    if (!m_who.OperatorRights.zksz) return SettingsResult::Refused(NoRightText);
    const QString code = scheme.Code.trimmed(), name = scheme.Name.trimmed();
    if (code.isEmpty()) return SettingsResult::Refused(QStringLiteral("折扣方案编码不能为空！"));
    if (name.isEmpty()) return SettingsResult::Refused(QStringLiteral("折扣方案名称不能为空！"));
    if (!scheme.Begin.isValid() || !scheme.End.isValid() || scheme.End < scheme.Begin)
        return SettingsResult::Refused(QStringLiteral("不是合法的有效期！"));
    if (nameTakenByOther(name, code)) return SettingsResult::Refused(NameTakenText);
    return RunChange(m_fdm, [&] {
        const int changed =
            m_fdm.Run(QStringLiteral("UPDATE zkfs SET zkfsmc = ?, zkbl = 1, djLb = ?, Visible = 1, jzxz = ?, jzmr = ?, "
                                     "zkBeg = ?, zkend = ? WHERE zkfsbm = ?"),
                      {name, SchemeKind, scheme.Shown, scheme.Default, scheme.Begin.startOfDay(),
                       scheme.End.startOfDay(), code})
                .numRowsAffected();
        // The count is 0 when the row has gone meanwhile, and Qt reports -1 when the driver cannot
        // tell; both end in a refusal before a log row is written.
        if (changed != 1) {
            return SettingsResult::Refused(FailedText);
        }
        WriteSystemLog(m_fdm, m_who.OperatorCode, QStringLiteral("修改") + name, LogCategory);
        return SettingsResult::Done();
    });
}

// Serves levels and schemes alike, as only the name is touched.
SettingsResult DiscountSchemeService::Rename(const QString& input, const QString& newName)
{
    if (!m_who.OperatorRights.zksz) return SettingsResult::Refused(NoRightText);
    const QString code = input.trimmed(), name = newName.trimmed();
    if (name.isEmpty()) return SettingsResult::Refused(QString());
    if (nameTakenByOther(name, code)) return SettingsResult::Refused(NameTakenText);
    return RunChange(m_fdm, [&] {
        // The old name has two uses: its absence shows that no row has this code, and the log line
        // records it in front of the new name.
        const QVariant old = m_fdm.Scalar(QStringLiteral("SELECT zkfsmc FROM zkfs WHERE zkfsbm = ?"), {code});
        if (!old.isValid()) {
            return SettingsResult::Refused(FailedText);
        }
        m_fdm.Run(QStringLiteral("UPDATE zkfs SET zkfsmc = ? WHERE zkfsbm = ?"), {name, code});
        WriteSystemLog(m_fdm, m_who.OperatorCode,
                       QStringLiteral("修改") + old.toString().trimmed() + QStringLiteral(" 为 ") + name, LogCategory);
        return SettingsResult::Done();
    });
}

// Reports the first obstacle only, entries before members. The entry check applies to both kinds;
// the member check is limited to kind VIP by the join and so cannot hold back a scheme.
QString DiscountSchemeService::InUse(const QString& input)
{
    const QString code = input.trimmed();
    if (m_fdm.Scalar(QStringLiteral("SELECT zkmxcode FROM zkmx WHERE zklbbm = ?"), {code}).isValid())
        return QStringLiteral("当前目录已经存在具体的项目，请删除列表的信息后再删除此目录！");
    if (m_fdm.Scalar(QStringLiteral("SELECT Id FROM hy, zkfs WHERE hydj = zkfsbm AND djLb = ? AND zkfsbm = ?"),
                     {VipKind, code})
            .isValid())
        return QStringLiteral("已经被使用不能被删除！");
    return QString();
}

SettingsResult DiscountSchemeService::Delete(const QString& input)
{
    if (!m_who.OperatorRights.zksz) return SettingsResult::Refused(NoRightText);
    const QString code = input.trimmed();
    return RunChange(m_fdm, [&] {
        // Read before the delete because the log line needs the name after the row is gone; an
        // empty Code means there is no such head.
        const DiscountHead head = Head(code);
        if (head.Code.isEmpty()) return SettingsResult::Refused(FailedText);
        // Asked again inside the change, since entries or members may have been added after a
        // caller's own InUse call.
        if (const QString refusal = InUse(code); !refusal.isEmpty()) return SettingsResult::Refused(refusal);
        // The rows of ZKQx that refer to the head go first, so none is left pointing to a head
        // that no longer exists.
        m_fdm.Run(QStringLiteral("DELETE FROM ZKQx WHERE ZKbm = ?"), {code});
        m_fdm.Run(QStringLiteral("DELETE FROM zkfs WHERE zkfsbm = ?"), {code});
        WriteSystemLog(m_fdm, m_who.OperatorCode, QStringLiteral("删除") + head.Name, LogCategory);
        return SettingsResult::Done();
    });
}
