/*
 * Checks operators against Users and UserQx and loads what a login needs. A login runs
 * CheckOperator, which finds the row through FindOperator and then compares the password, and
 * afterwards LoadOperatorRights, which checks no password itself. VerifyAuthoriser and
 * ChangePassword make their own lookups but share PasswordMatches and the NUL test. Expected
 * failures come back as enum values, which the two text functions turn into messages, while
 * database errors pass through to the caller.
 */
#include "LoginService.h"
#include "data/Fdm.h"
#include "data/PasswordHash.h"
#include "login/LoginState.h"
#include "OperatorRights.h"
#include <QSqlRecord>

// Ok gives an empty string, as does a value outside the enum, so a caller must decide by the enum
// and not by the text.
QString OperatorCheckText(OperatorCheck check)
{
    switch (check) {
    case OperatorCheck::Ok: return {};
    case OperatorCheck::EmptyCode: return QStringLiteral("用户名不能为空！");
    case OperatorCheck::UnknownOperator: return QStringLiteral("当前用户不存在！");
    case OperatorCheck::StoppedOperator: return QStringLiteral("当前用户已被停用！");
    case OperatorCheck::WrongPassword: return QStringLiteral("用户密码错误！");
    }
    return {};
}

QString PasswordChangeText(PasswordChange change)
{
    switch (change) {
    case PasswordChange::Changed: return QStringLiteral("密码修改成功，请牢记你的新密码！");
    case PasswordChange::EmptyNew: return QStringLiteral("为了安全,密码不能为空！");
    case PasswordChange::Mismatch: return QStringLiteral("两次输入密码不一致，请重新输入！");
    case PasswordChange::WrongOld: return QStringLiteral("你输入的旧密码不正确，请重新输入！");
    case PasswordChange::UnknownOperator: return QStringLiteral("当前用户不存在！");
    }
    return {};
}

namespace {
// No operator code holds a NUL (PostgreSQL text cannot): such a code is unknown on every
// backend, without asking the database.
bool CannotExist(const QString& code)
{
    return code.contains(QChar(0));
}
}  // namespace

bool LoginService::PasswordMatches(const QString& typed, const QString& stored)
{
    return OperatorPasswordMatches(typed, stored);
}

QList<OperatorEntry> LoginService::Operators()
{
    QList<OperatorEntry> operators;
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT user_bh, user_mc FROM Users"));
    while (q.next()) operators.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return operators;
}

// The tests run from cheap to costly: an empty code and one with a NUL are answered without a
// query. storedPassword is written only when the result is Ok.
OperatorCheck LoginService::FindOperator(const QString& code, QString* storedPassword)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) return OperatorCheck::EmptyCode;
    if (CannotExist(trimmed)) return OperatorCheck::UnknownOperator;
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT user_ztmc, user_pass FROM Users WHERE user_bh = ?"), {trimmed});
    QString state, stored;
    int rows = 0;
    while (q.next()) {
        ++rows;
        state = q.value(0).toString();
        stored = q.value(1).toString();
    }
    // No row and several rows are both refused, so the values kept from the loop are used only
    // when they come from a single row.
    if (rows != 1) return OperatorCheck::UnknownOperator;
    if (state != QStringLiteral("可用")) return OperatorCheck::StoppedOperator;
    if (storedPassword) *storedPassword = stored;
    return OperatorCheck::Ok;
}

// The password is compared last, so a stopped operator gets StoppedOperator whether or not his
// password is right.
OperatorCheck LoginService::CheckOperator(const QString& code, const QString& password)
{
    QString stored;
    const OperatorCheck found = FindOperator(code, &stored);
    if (found != OperatorCheck::Ok) return found;
    return PasswordMatches(password, stored) ? OperatorCheck::Ok : OperatorCheck::WrongPassword;
}

// The code is used as passed, without the trimming FindOperator does. When the result is false,
// the parameters, OperatorCode and ScratchTableName are already set, so the caller must not take a
// filled state for a successful load.
bool LoginService::LoadOperatorRights(const QString& code, LoginState& state)
{
    // Without a QT_KFGL row stock keeping is off; the other parameters keep their earlier values
    // when their row is absent.
    state.StockKeeping = false;
    QSqlQuery parameters = m_fdm.Run(QStringLiteral("SELECT code, Intvalue, Bitvalue FROM xtcs"));
    while (parameters.next()) {
        const QString name = parameters.value(0).toString().trimmed();
        const int intValue = parameters.value(1).toInt();
        const bool bitValue = parameters.value(2).toInt() != 0;
        // Each parameter has its own value column: SYZF uses Intvalue, QT_KFGL uses Bitvalue,
        // HYJFBZ uses both. A NULL reads as 0 or false.
        if (name == u"SYZF") {
            state.DirtyRoomSetting = intValue;
        } else if (name == u"HYJFBZ") {
            state.MoneyPerPoint = intValue;
            state.PointsEnabled = bitValue;
        } else if (name == u"QT_KFGL") {
            state.StockKeeping = bitValue;
        }
    }
    state.OperatorCode = code;
    state.ScratchTableName = TFdm::ScratchTableName(code);
    // Cleared before the rights are queried, so a missing row or a failing query leaves none of
    // the previous operator's rights. OperatorRights is a reference, so the assignment changes the
    // flags held by HeldOperatorRights.
    state.OperatorRights = {};

    QSqlQuery rights = m_fdm.Run(QStringLiteral("SELECT * FROM UserQx WHERE Usercode = ?"), {code});
    QSqlRecord row;
    int rows = 0;
    while (rights.next()) {
        ++rows;
        row = rights.record();
    }
    if (rows != 1) return false;
    state.OperatorRights = OperatorRights::FromRecord(row);
    return true;
}

// The join returns nothing for an operator without a UserQx row. The state is not considered, so a
// stopped operator's name is still found.
QString LoginService::AuthoriserName(const QString& code)
{
    if (CannotExist(code)) return {};
    QSqlQuery q = m_fdm.Run(
        QStringLiteral("SELECT user_mc FROM Users, UserQx WHERE Usercode = user_bh AND user_bh = ?"), {code.trimmed()});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

// Ok confirms the person, not the right: an operator with the correct password but without xftd
// gives Ok and holdsRefundRight false, so the caller has to test both.
OperatorCheck LoginService::VerifyAuthoriser(const QString& code, const QString& password, bool& holdsRefundRight)
{
    // Set first so that each early return leaves the right denied.
    holdsRefundRight = false;
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) return OperatorCheck::EmptyCode;
    if (CannotExist(trimmed)) return OperatorCheck::UnknownOperator;
    QSqlQuery q = m_fdm.Run(
        QStringLiteral("SELECT user_pass, xftd, user_ztmc FROM Users, UserQx WHERE Usercode = user_bh AND user_bh = ?"),
        {trimmed});
    // An operator without a rights row also ends here, because the join drops him.
    if (!q.next()) return OperatorCheck::UnknownOperator;
    // A stopped operator authorises nothing, as he cannot log in either.
    if (q.value(2).toString() != QStringLiteral("可用")) return OperatorCheck::StoppedOperator;
    if (!PasswordMatches(password, q.value(0).toString())) return OperatorCheck::WrongPassword;
    holdsRefundRight = q.value(1).toInt() != 0;
    return OperatorCheck::Ok;
}

// The new password is checked before the database is asked, so an empty or mismatched entry is
// reported even if the old password is wrong too.
PasswordChange LoginService::ChangePassword(const QString& code, const QString& oldPassword,
                                            const QString& newPassword, const QString& confirmPassword)
{
    // This trimmed text is what gets compared and hashed: " ab1 " and "ab1" count as the same
    // entry.
    const QString fresh = newPassword.trimmed();
    if (fresh.isEmpty()) return PasswordChange::EmptyNew;
    if (fresh != confirmPassword.trimmed()) return PasswordChange::Mismatch;
    if (CannotExist(code)) return PasswordChange::UnknownOperator;
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT user_pass FROM Users WHERE user_bh = ?"), {code.trimmed()});
    if (!q.next()) return PasswordChange::UnknownOperator;
    if (!PasswordMatches(oldPassword, q.value(0).toString())) return PasswordChange::WrongOld;
    m_fdm.Run(QStringLiteral("UPDATE Users SET user_pass = ? WHERE user_bh = ?"), {HashPassword(fresh), code.trimmed()});
    return PasswordChange::Changed;
}
