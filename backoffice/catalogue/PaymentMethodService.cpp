/*
 * Reads, checks and changes the payment methods in Fkfs. Other tables refer to a method by its
 * name, not its code, so a rename is carried into Fkmx and a delete searches for uses by name.
 * Save and Delete make their database checks inside the RunChange callback that also writes.
 * CheckEdit and CheckDelete can be called on their own as well, before a dialog or a question is
 * shown, and are then repeated at the change itself.
 */
#include "PaymentMethodService.h"
#include "CatalogueText.h"
#include "settings/RunChange.h"
#include "data/CodeSeries.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "login/SystemLog.h"
#include <QSqlRecord>

namespace {
const QString Columns = QStringLiteral("FKbm, Fkfsmc, Fkfsqy, yhfs, hyk, yhq, yhk, ck, yz, xg, Status");

// Counts the exclusive kinds only; yz is an independent flag and stays out. With hyk and yhk both
// set the result is 2, which Save refuses, while 0 is an ordinary method.
int kindCount(const PaymentMethod& m) { return int(m.yhfs) + int(m.hyk) + int(m.yhq) + int(m.yhk) + int(m.ck); }
}  // namespace

// fkfspl decides the order; FKbm only separates methods that share a position.
QSqlQuery PaymentMethodService::All()
{
    return m_fdm.Run(QStringLiteral("SELECT * FROM Fkfs ORDER BY fkfspl, FKbm"));
}

QString PaymentMethodService::ProposeCode()
{
    // The leading :: reaches the free function; without it the name would resolve to this member,
    // which takes no arguments.
    return ::ProposeCode(m_fdm, QStringLiteral("FKbm"), QStringLiteral("Fkfs"), QStringLiteral("00"));
}

bool PaymentMethodService::Load(const QString& code, PaymentMethod& method)
{
    // Without a row the caller's method stays untouched. Values are fetched by column name, so the
    // order within Columns does not matter here.
    QSqlQuery query = m_fdm.Run(QStringLiteral("SELECT %1 FROM Fkfs WHERE FKbm = ?").arg(Columns), {code});
    if (!query.next()) return false;
    const QSqlRecord row = query.record();
    method.FKbm = row.value(QStringLiteral("FKbm")).toString().trimmed();
    method.Fkfsmc = row.value(QStringLiteral("Fkfsmc")).toString().trimmed();
    method.Fkfsqy = row.value(QStringLiteral("Fkfsqy")).toString().trimmed();
    method.yhfs = row.value(QStringLiteral("yhfs")).toInt() != 0;
    method.hyk = row.value(QStringLiteral("hyk")).toInt() != 0;
    method.yhq = row.value(QStringLiteral("yhq")).toInt() != 0;
    method.yhk = row.value(QStringLiteral("yhk")).toInt() != 0;
    method.ck = row.value(QStringLiteral("ck")).toInt() != 0;
    method.yz = row.value(QStringLiteral("yz")).toInt() != 0;
    return true;
}

// xg locks a method against editing, whereas CheckDelete goes by Status, so one method may be
// refused for one action and pass the other. An invalid scalar counts as a missing row.
SettingsResult PaymentMethodService::CheckEdit(const QString& code)
{
    if (!m_login.OperatorRights.fkfssz) return SettingsResult::Refused(CatalogueText::NoRight);
    const QVariant xg = m_fdm.Scalar(QStringLiteral("SELECT xg FROM Fkfs WHERE FKbm = ?"), {code});
    if (!xg.isValid()) return SettingsResult::Refused(CatalogueText::NoRow);
    if (xg.toInt() != 0) return SettingsResult::Refused(QStringLiteral("系统默认不能被修改！"));
    return SettingsResult::Done();
}

// At most one count-card and one stored-value method may exist. exceptCode keeps the edited row
// from colliding with itself: saving method 03 with ck set looks for ck = 1 in the other rows
// only.
SettingsResult PaymentMethodService::CheckCards(const PaymentMethod& method, const QString& exceptCode)
{
    if (method.ck && HasRow(m_fdm, QStringLiteral("SELECT FKbm FROM Fkfs WHERE ck = 1 AND FKbm <> ?"), {exceptCode}))
        return SettingsResult::Refused(QStringLiteral("次卡已经存在，不能同时存在多个次卡！"));
    if (method.hyk && HasRow(m_fdm, QStringLiteral("SELECT FKbm FROM Fkfs WHERE hyk = 1 AND FKbm <> ?"), {exceptCode}))
        return SettingsResult::Refused(QStringLiteral("储值卡已经存在，不能同时存在多个储值卡！"));
    return SettingsResult::Done();
}

SettingsResult PaymentMethodService::Save(const PaymentMethod& input, bool adding)
{
    if (!m_login.OperatorRights.fkfssz) return SettingsResult::Refused(CatalogueText::NoRight);
    // Works on a trimmed copy, so that the empty checks, the duplicate checks and the stored row
    // all see the same text; a name of blanks only is refused as empty.
    PaymentMethod method = input;
    method.FKbm = input.FKbm.trimmed();
    method.Fkfsmc = input.Fkfsmc.trimmed();
    method.Fkfsqy = input.Fkfsqy.trimmed();
    if (method.FKbm.isEmpty()) return SettingsResult::Refused(QStringLiteral("编码不能为空！"), QStringLiteral("RzEdit1"));
    if (method.Fkfsmc.isEmpty())
        return SettingsResult::Refused(QStringLiteral("付款方式不能为空！"), QStringLiteral("RzEdit2"));
    if (kindCount(method) > 1) return SettingsResult::Refused(QStringLiteral("付款方式只能属于一种类型！"));

    return RunChange(m_fdm, [&] {
        const QString exceptCode = adding ? QStringLiteral("") : method.FKbm;  // never NULL: "<> NULL" matches nothing
        // Filled for an update only. It keeps the old name, which the Fkmx update and the log line
        // need after Fkfs already holds the new one.
        PaymentMethod stored;
        if (adding) {
            if (HasRow(m_fdm, QStringLiteral("SELECT FKbm FROM Fkfs WHERE FKbm = ?"), {method.FKbm}))
                return SettingsResult::Refused(QStringLiteral("该编码已经存在！"), QStringLiteral("RzEdit1"));
        } else {
            const SettingsResult editable = CheckEdit(method.FKbm);
            // A row that vanished after the dialog was opened is reported as a failed change; a
            // missing right or a locked method keeps its own message.
            if (!editable) return editable.message == CatalogueText::NoRow
                                      ? SettingsResult::Refused(ChangeFailedText)
                                      : editable;
            Load(method.FKbm, stored);
            // All five kinds are replaced together, so the limit of one kind still holds whatever
            // the input had ticked. Name, state and yz are still taken from the input.
            if (stored.ck || stored.hyk) {  // the card methods keep their kind
                method.yhfs = stored.yhfs, method.hyk = stored.hyk, method.yhq = stored.yhq;
                method.yhk = stored.yhk, method.ck = stored.ck;
            }
        }
        // Payment lines keep the name: two methods of one name would merge for good.
        if (HasRow(m_fdm, QStringLiteral("SELECT FKbm FROM Fkfs WHERE Fkfsmc = ? AND FKbm <> ?"),
                   {method.Fkfsmc, exceptCode}))
            return SettingsResult::Refused(QStringLiteral("该付款方式已经存在！"), QStringLiteral("RzEdit2"));
        // Has to follow the restoring of the stored kinds, because it must judge the kinds that
        // will be written, not those passed in.
        SettingsResult cards = CheckCards(method, exceptCode);
        if (!cards) return cards;

        const QDateTime now = m_fdm.ServerNow();
        // The order must match the last six columns of the INSERT and the run from yz to ck in the
        // UPDATE; moving one value here means changing both statements.
        const SqlParams kinds{int(method.yz), int(method.yhk), int(method.hyk), int(method.yhq), int(method.yhfs),
                              int(method.ck)};
        if (adding) {
            // Puts the new method at the end of the list: a highest position of 7 gives 8, and an
            // empty table, where max is NULL and reads as 0, gives 1.
            const int order = m_fdm.Scalar(QStringLiteral("SELECT max(fkfspl) FROM Fkfs")).toInt() + 1;
            // Status is written as 0, which leaves an added method open to deletion.
            m_fdm.Run(QStringLiteral("INSERT INTO Fkfs (Fkfsmc, fkfspl, FKbm, Status, Fkfsqy, cjr, cjsj, yz, yhk, hyk, yhq, "
                                     "yhfs, ck) VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      SqlParams{method.Fkfsmc, order, method.FKbm, method.Fkfsqy, m_login.OperatorCode, now} + kinds);
            return SettingsResult::Done();
        }
        m_fdm.Run(QStringLiteral("UPDATE Fkfs SET Fkfsmc = ?, Fkfsqy = ?, xgr = ?, xgsj = ?, yz = ?, yhk = ?, hyk = ?, "
                                 "yhq = ?, yhfs = ?, ck = ? WHERE FKbm = ?"),
                  SqlParams{method.Fkfsmc, method.Fkfsqy, m_login.OperatorCode, now} + kinds + SqlParams{method.FKbm});
        // Payment lines are found by the old name, so this relies on the name read before the
        // UPDATE above.
        m_fdm.Run(QStringLiteral("UPDATE Fkmx SET fkmc = ? WHERE fkmc = ?"), {method.Fkfsmc, stored.Fkfsmc});
        WriteSystemLog(m_fdm, m_login.OperatorCode,
                       QStringLiteral("把付款方式") + stored.Fkfsmc + QStringLiteral("更换为") + method.Fkfsmc,
                       QStringLiteral("xgsc"));
        return SettingsResult::Done();
    });
}

SettingsResult PaymentMethodService::CheckDelete(const QString& code)
{
    if (!m_login.OperatorRights.fkfssz) return SettingsResult::Refused(CatalogueText::NoRight);
    QSqlQuery row = m_fdm.Run(QStringLiteral("SELECT Fkfsmc, Status FROM Fkfs WHERE FKbm = ?"), {code});
    if (!row.next()) return SettingsResult::Refused(CatalogueText::NoRow);
    if (row.value(1).toInt() != 0) return SettingsResult::Refused(QStringLiteral("系统默认不能被删除！"));
    const QString name = row.value(0).toString().trimmed();
    // Each query takes the name as its single parameter, and the first hit ends the search. A
    // further table that stores method names needs its query in this list.
    for (const char* use : {"SELECT fkmc FROM Fkmx WHERE fkmc = ?", "SELECT Czfs FROM hycz WHERE Czfs = ?",
                            "SELECT Yfk_Fkfs FROM BFYfk WHERE Yfk_Fkfs = ?",
                            "SELECT Yfk_Fkfs FROM Jz_BFyfk WHERE Yfk_Fkfs = ?"})
        if (HasRow(m_fdm, QString::fromLatin1(use), {name})) return SettingsResult::Refused(CatalogueText::InUse);
    return SettingsResult::Done();
}

SettingsResult PaymentMethodService::Delete(const QString& code)
{
    return RunChange(m_fdm, [&] {
        // Checked again although the window has already asked: a payment may have been booked
        // while the question was open.
        SettingsResult check = CheckDelete(code);
        if (!check) return check;
        m_fdm.Run(QStringLiteral("DELETE FROM Fkfs WHERE FKbm = ?"), {code});
        return SettingsResult::Done();
    });
}
