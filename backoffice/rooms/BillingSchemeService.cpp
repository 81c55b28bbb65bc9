/*
 * Stores, changes, deletes and loads the rows of Time_Fee that say how rooms are charged. Add and
 * Change first check the input outside the transaction, then lock the row by name and decide
 * inside it on what they find. The SQL text and the bound values are built separately, both from
 * SchemeColumns, so they agree as long as both walk that list in its order. A refusal comes back
 * as a SettingsResult with the text for the user.
 */
#include "BillingSchemeService.h"
#include "login/OperatorRights.h"
#include "data/Fdm.h"
#include "data/SqlDialect.h"
#include "login/SystemLog.h"
#include "settings/RunChange.h"

namespace {
const QString EmptyNameText = QStringLiteral("计费方案不能为空！");
const QString ExistsText = QStringLiteral("该计费方案已存在！");
const QString NoItemText = QStringLiteral("请选择计费项目！");
const QString NoSchemeText = QStringLiteral("没有可修改的信息");
const QString ChangeInUseText = QStringLiteral("该方案有客房在使用，不能进行修改！");
const QString DeleteInUseText = QStringLiteral("该方案有客房在使用，不能进行删除！");
const QString OpenStayText = QStringLiteral("有客房正在按该方案计费，不能进行删除！");
}  // namespace

QSqlQuery BillingSchemeService::All() { return m_fdm.Run(QStringLiteral("SELECT * FROM Time_Fee ORDER BY Time_code")); }

// The row lock lasts until the transaction ends, so a call outside one protects nothing
// afterwards. A name without a row locks nothing, which is why Add still has to reckon with a
// second writer.
bool LockScheme(TFdm& fdm, const QString& name)
{
    return fdm.Run(QStringLiteral("SELECT Time_code FROM Time_Fee WHERE Time_code = ?") + fdm.Dialect().forUpdate(),
                   {name})
        .next();
}

// Stops at the first failure: the right, then the name, then the item codes. An item code missing
// from Values reads as an empty string and is refused like a blank one.
SettingsResult BillingSchemeService::check(const BillingScheme& scheme)
{
    if (!m_who.OperatorRights.dysz) return SettingsResult::Refused(NoRightText);
    if (scheme.Code.trimmed().isEmpty()) return SettingsResult::Refused(EmptyNameText);
    for (const QString& column : SchemeItemColumns(scheme.Kind))
        if (scheme.Values.value(column).toString().trimmed().isEmpty()) return SettingsResult::Refused(NoItemText);
    return SettingsResult::Done();
}

// The values come in the order of SchemeColumns, which the placeholders of Add and Change rely on.
// A column absent from Values yields an invalid QVariant but keeps its place, so the later values
// do not shift.
SqlParams BillingSchemeService::values(const BillingScheme& scheme)
{
    SqlParams params;
    for (const QString& column : SchemeColumns(scheme.Kind)) {
        QVariant value = scheme.Values.value(column);
        // Only strings are trimmed; numbers keep their type.
        if (value.typeId() == QMetaType::QString) value = value.toString().trimmed();
        params << value;
    }
    return params;
}

// Change and Delete ask again under the row lock, since an answer given to a window earlier may be
// out of date by then.
QString BillingSchemeService::InUse(const QString& name, bool deleting)
{
    if (m_fdm.Scalar(QStringLiteral("SELECT BFLb_id FROM BFLB WHERE BFLB_Jf = ?"), {name}).isValid())
        return deleting ? DeleteInUseText : ChangeInUseText;
    // A room open on the scheme would no longer be billed.
    if (deleting && m_fdm.Scalar(QStringLiteral("SELECT r.BF_bm FROM BFH r JOIN TBFXf s ON s.BFbm = r.BF_bm "
                                                "WHERE r.BF_Fee = ?"),
                                 {name})
                        .isValid())
        return OpenStayText;
    return {};
}

SettingsResult BillingSchemeService::Add(const BillingScheme& scheme)
{
    if (SettingsResult refused = check(scheme); !refused) return refused;
    const QString name = scheme.Code.trimmed();
    const QStringList columns = SchemeColumns(scheme.Kind);
    QStringList marks;
    // Two marks more than the columns, for Time_code and FeeBZ: fkDayRentCycle has 7 columns and
    // so gets 9 marks.
    for (int i = 0; i < columns.size() + 2; ++i) marks << QStringLiteral("?");
    SqlParams params = values(scheme);
    // Appended last, name before kind, as the INSERT lists them after the scheme's columns.
    params << name << static_cast<int>(scheme.Kind);
    const SettingsResult outcome = RunChange(m_fdm, [&] {
        if (LockScheme(m_fdm, name)) {
            return SettingsResult::Refused(ExistsText);
        }
        m_fdm.Run(QStringLiteral("INSERT INTO Time_Fee (%1, Time_code, FeeBZ) VALUES (%2)")
                      .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  params);
        return SettingsResult::Done();
    });
    // Success and plain refusals return at once. Only a result that carries an error goes on to
    // the lookup, which then tells a name taken meanwhile from some other failure.
    if (outcome || outcome.error.isEmpty()) return outcome;
    // A second station saving the same name meanwhile meets the key.
    if (m_fdm.Scalar(QStringLiteral("SELECT Time_code FROM Time_Fee WHERE Time_code = ?"), {name}).isValid())
        return SettingsResult::Refused(ExistsText);
    return outcome;
}

// The caller must pass the kind the row already has: FeeBZ is neither compared nor written here,
// and the kind decides which columns are set.
SettingsResult BillingSchemeService::Change(const BillingScheme& scheme)
{
    if (SettingsResult refused = check(scheme); !refused) return refused;
    const QString name = scheme.Code.trimmed();
    QStringList sets;
    for (const QString& column : SchemeColumns(scheme.Kind)) sets << column + QStringLiteral(" = ?");
    SqlParams params = values(scheme);
    // The name is bound last because its mark stands in the WHERE clause, after those of the SET
    // list.
    params << name;
    return RunChange(m_fdm, [&] {
        // The lock comes before the question about use, so that the answer still holds when the
        // row is written.
        if (!LockScheme(m_fdm, name)) {
            return SettingsResult::Refused(NoSchemeText);
        }
        if (const QString refusal = InUse(name, false); !refusal.isEmpty()) {
            return SettingsResult::Refused(refusal);
        }
        m_fdm.Run(QStringLiteral("UPDATE Time_Fee SET %1 WHERE Time_code = ?").arg(sets.join(QStringLiteral(", "))),
                  params);
        return SettingsResult::Done();
    });
}

SettingsResult BillingSchemeService::Delete(const QString& input)
{
    if (!m_who.OperatorRights.dysz) return SettingsResult::Refused(NoRightText);
    const QString name = input.trimmed();
    return RunChange(m_fdm, [&] {
        if (!LockScheme(m_fdm, name)) {
            return SettingsResult::Refused(QStringLiteral("没有可删除的信息"));
        }
        if (const QString refusal = InUse(name, true); !refusal.isEmpty()) {
            return SettingsResult::Refused(refusal);
        }
        m_fdm.Run(QStringLiteral("DELETE FROM Time_Fee WHERE Time_code = ?"), {name});
        m_fdm.Run(QStringLiteral("UPDATE BFLB SET BFLB_Jf = ? WHERE BFLB_Jf = ?"), {QString(), name});
        // Written inside the same transaction, so the log entry and the deletion are kept or
        // undone together.
        WriteSystemLog(m_fdm, m_who.OperatorCode, QStringLiteral("删除客房计费方式") + name, QStringLiteral("SCXG"));
        return SettingsResult::Done();
    });
}

// Values receives only the columns of the loaded kind. A FeeBZ out of range loads as
// fkBasicBuyout, with the columns of that kind.
std::optional<BillingScheme> BillingSchemeService::Load(const QString& name)
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT * FROM Time_Fee WHERE Time_code = ?"), {name.trimmed()});
    if (!q.next()) return std::nullopt;
    BillingScheme scheme;
    scheme.Code = q.value(QStringLiteral("Time_code")).toString().trimmed();
    scheme.Kind = FeeKindOf(q.value(QStringLiteral("FeeBZ")).toInt());
    for (const QString& column : SchemeColumns(scheme.Kind)) {
        const QVariant value = q.value(column);
        scheme.Values.insert(column, value.typeId() == QMetaType::QString ? QVariant(value.toString().trimmed()) : value);
    }
    return scheme;
}
