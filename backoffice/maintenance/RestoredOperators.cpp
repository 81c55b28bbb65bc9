/*
 * Brings the codes, passwords and rights of a restored database into the form the login reads,
 * then reports who holds rights. CheckOperators refuses or mends first and lists the holders last,
 * through the login's own lookup, so that the list shows the rows as mended. Each mending step
 * returns lines for the operator, none when it changed nothing, while a refusal is thrown as a
 * DbError. SomeoneMayRestore walks the same admitted operators and looks for a single right.
 */
#include "RestoredOperators.h"
#include "data/Fdm.h"
#include "data/PasswordHash.h"
#include "login/LoginService.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "schema/TextLengths.h"
#include <QHash>
#include <QSqlRecord>

namespace {
constexpr int NamesShown = 10;

QString listed(const QStringList& names)
{
    // Twelve names show the first ten followed by the count, 12.
    QString text = names.mid(0, NamesShown).join(QStringLiteral("、"));
    if (names.size() > NamesShown) text += QStringLiteral(" 等 %1 个").arg(names.size());
    return text;
}

// A stored text as a message shows it: on one line and no longer than its column takes.
QString shown(const QString& stored, const char* column)
{
    QString text = stored;
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            c = u' ';
    text = text.trimmed();
    const int limit = TextLength(QStringLiteral("Users"), QString::fromLatin1(column));
    return text.size() > limit ? text.left(limit) + QStringLiteral("…") : text;
}

// One such password is enough to refuse the backup, whereas an operator's is emptied in
// emptiedPasswords. Null and blank values pass. The message names the table and column but not the
// stored text.
void refuseForeignHashes(TFdm& site)
{
    for (const auto& [table, column] : {std::pair{"hy", "hymm"}, std::pair{"Cus_Gz", "CusPass"}}) {
        QSqlQuery q = site.Run(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(QLatin1String(column), QLatin1String(table)));
        while (q.next())
            if (const QString stored = q.value(0).toString(); !stored.trimmed().isEmpty() && !IsOwnPasswordHash(stored))
                throw DbError(QStringLiteral("备份中有不是本系统加密格式的密码（%1.%2）").arg(QLatin1String(table), QLatin1String(column)));
    }
}

// The login trims the code typed and compares it as stored: codes that differ only by blanks
// around them or by case would be one operator to the person typing and two (or none) to the
// login. Such codes are refused; a code with blanks around it alone is trimmed.
QStringList trimmedCodes(TFdm& site)
{
    QStringList trimmed;
    for (const auto& [table, column] : {std::pair{"Users", "user_bh"}, std::pair{"UserQx", "Usercode"}}) {
        QHash<QString, QStringList> alike;
        QStringList untrimmed;
        for (QSqlQuery q = site.Run(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY %1").arg(QLatin1String(column), QLatin1String(table)));
             q.next();) {
            const QString stored = q.value(0).toString();
            // The key is the code trimmed and case-folded: " A1" and "a1" both fall under "a1" and
            // clash, while " A1" alone is only trimmed. Two rows with the very same code clash as
            // well. Each table has its own hash, so a code found in both Users and UserQx is no
            // clash.
            alike[stored.trimmed().toCaseFolded()] << stored;
            if (stored != stored.trimmed()) untrimmed << stored;
        }
        QStringList clashing;
        for (auto it = alike.cbegin(); it != alike.cend(); ++it)
            if (it.value().size() > 1) clashing << QStringLiteral("“%1”").arg(it.value().join(QStringLiteral("”与“")));
        // A QHash has no fixed order; sorting keeps the message the same from run to run.
        clashing.sort();
        // This comes before the table's updates, because trimming could turn two clashing codes
        // into one and hide the clash.
        if (!clashing.isEmpty())
            throw DbError(QStringLiteral("备份中有只差空格或大小写的操作员编号（%1.%2：%3）")
                              .arg(QLatin1String(table), QLatin1String(column), listed(clashing)));
        // The updates wait until the query has been read to its end, so the table does not change
        // under it.
        for (const QString& stored : untrimmed) {
            site.Run(QStringLiteral("UPDATE %2 SET %1 = ? WHERE %1 = ?").arg(QLatin1String(column), QLatin1String(table)),
                     {stored.trimmed(), stored});
            // A code trimmed in both tables is named once.
            if (!trimmed.contains(stored.trimmed())) trimmed << stored.trimmed();
        }
    }
    if (trimmed.isEmpty()) return {};
    trimmed.sort();
    for (QString& code : trimmed) code = shown(code, "user_bh");
    return {QStringLiteral("操作员编号前后的空格已去掉：") + listed(trimmed)};
}

// Operators whose stored password is neither blank nor in the program's own format are collected
// first and updated after the query has been read. The message names them by code and name, never
// by the password.
QStringList emptiedPasswords(TFdm& site)
{
    QStringList reset;
    QList<QString> codes;
    for (QSqlQuery q = site.Run(QStringLiteral("SELECT user_bh, user_mc, user_pass FROM Users WHERE user_pass IS NOT NULL ORDER BY user_bh"));
         q.next();)
        if (const QString stored = q.value(2).toString(); !stored.trimmed().isEmpty() && !IsOwnPasswordHash(stored)) {
            codes << q.value(0).toString();
            reset << QStringLiteral("%1（%2）").arg(shown(q.value(0).toString(), "user_bh"), shown(q.value(1).toString(), "user_mc"));
        }
    for (const QString& code : codes) site.Run(QStringLiteral("UPDATE Users SET user_pass = ? WHERE user_bh = ?"), {QString(), code});
    if (reset.isEmpty()) return {};
    return {QStringLiteral("以下操作员的密码不是本系统的加密格式，已清空，请登录后立即修改密码：") + listed(reset)};
}

// A right is held when the login reads it so (any value but 0); it is stored as 0 or 1.
QStringList rightsAsRead(TFdm& site)
{
    QStringList odd;
    // Only rows with a value other than null, 0 or 1 are picked, so a database already in order is
    // not written to.
    for (const QString& column : OperatorRights::Columns()) odd << QStringLiteral("(%1 IS NOT NULL AND %1 <> 0 AND %1 <> 1)").arg(column);
    QList<std::pair<QString, QVariantList>> rows;
    QStringList named;
    QSqlQuery q = site.Run(QStringLiteral("SELECT * FROM UserQx WHERE %1 ORDER BY Usercode").arg(odd.join(QStringLiteral(" OR "))));
    while (q.next()) {
        const OperatorRights read = OperatorRights::FromRecord(q.record());
        QVariantList flags;
        // One odd column brings in the whole row: with a single right stored as 5, all its rights
        // are written back as 0 or 1, its nulls included.
        for (const QString& column : OperatorRights::Columns()) flags << (*read.Flag(column) ? 1 : 0);
        const QString code = q.value(q.record().indexOf(QStringLiteral("Usercode"))).toString();
        rows.append({code, flags});
        named << shown(code, "user_bh");
    }
    if (rows.isEmpty()) return {};
    QStringList set;
    for (const QString& column : OperatorRights::Columns()) set << column + QStringLiteral(" = ?");
    for (auto& [code, flags] : rows)
        site.Run(QStringLiteral("UPDATE UserQx SET %1 WHERE Usercode = ?").arg(set.join(QStringLiteral(", "))), flags << code);
    return {QStringLiteral("以下操作员的权限不是以 0 或 1 记录的，已按本程序的读法改为 0 或 1：") + listed(named)};
}

struct Admitted {
    QString code;
    QString name;
    QString stored;  // password hash
};

// Each operator the login admits (found by the login's own lookup, usable, one rights row),
// with what it holds.
template <typename Each>
void forEachAdmitted(TFdm& site, Each each)
{
    // The login's own service decides here, so this walk cannot disagree with it about who gets
    // in. Operators it does not accept, or whose rights it cannot load, are passed over.
    LoginService login(site);
    QList<OperatorEntry> operators = login.Operators();
    std::sort(operators.begin(), operators.end(), [](const OperatorEntry& a, const OperatorEntry& b) { return a.Code < b.Code; });
    for (const OperatorEntry& entry : operators) {
        QString stored;
        if (login.FindOperator(entry.Code, &stored) != OperatorCheck::Ok) continue;
        LoginState state;
        if (!login.LoadOperatorRights(entry.Code, state)) continue;
        // A callback that returns false ends the walk.
        if (!each(Admitted{entry.Code, entry.Name, stored}, state.OperatorRights)) return;
    }
}

// The rights are looked up by column name, so a column added to Columns() is counted without a
// change here.
bool holdsAny(const OperatorRights& rights)
{
    for (const QString& column : OperatorRights::Columns())
        if (*rights.Flag(column)) return true;
    return false;
}
}  // namespace

QStringList CheckOperators(TFdm& site)
{
    // The check that only refuses runs before the steps that write, so a foreign hash stops the
    // work with nothing changed.
    refuseForeignHashes(site);
    QStringList told = trimmedCodes(site);
    told << emptiedPasswords(site) << rightsAsRead(site);
    QStringList holders;
    forEachAdmitted(site, [&](const Admitted& who, const OperatorRights& rights) {
        // Operators without any right are left out. The remark for no password is added when an
        // empty password matches the stored one.
        if (holdsAny(rights))
            holders << QStringLiteral("%1（%2%3）")
                           .arg(shown(who.code, "user_bh"), shown(who.name, "user_mc"),
                                OperatorPasswordMatches(QString(), who.stored) ? QStringLiteral("，无密码") : QString());
        return true;
    });
    // This list is not shortened to NamesShown: every holder of a right is named.
    if (!holders.isEmpty()) told << QStringLiteral("恢复的数据中有权限的操作员：") + holders.join(QStringLiteral("、"));
    return told;
}

bool SomeoneMayRestore(TFdm& site)
{
    bool may = false;
    forEachAdmitted(site, [&](const Admitted&, const OperatorRights& rights) {
        // The walk goes on until the first holder of the right. When the login admits no one, the
        // answer stays false.
        may = rights.xtcsh;
        return !may;
    });
    return may;
}
