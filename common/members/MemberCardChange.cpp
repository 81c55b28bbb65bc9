/*
 * Looks up a member in hy by card and writes a new card number or password to his row. The two
 * Find functions supply the id that both changes work on. Each change runs in one transaction: it
 * locks the member, reads his name, own number and password under that lock, checks the old
 * password, updates the row and adds a system log entry. A refusal met inside the transaction is
 * first put into the outer result and then thrown as DbError, so the work is undone while the
 * caller still learns which field was wrong.
 */
#include "MemberCardChange.h"
#include "MemberIssue.h"
#include "data/Fdm.h"
#include "data/PasswordHash.h"
#include "data/RowLocks.h"
#include "data/StoredText.h"
#include "login/SystemLog.h"

namespace {
// holderOf reads these columns by position, so a change of their order must be made there too. The
// text ends in WHERE and is no statement until a caller adds its condition.
const QString HolderColumns = QStringLiteral("SELECT Id, hybh, CardNum, hyxm, hyxb, hyflms FROM hy WHERE ");

CardHolder holderOf(const QSqlQuery& q)
{
    const auto text = [&](int i) { return q.value(i).toString().trimmed(); };
    return {text(0), text(1), text(2), text(3), text(4), text(5)};
}

// No password is the empty text.
QString storedPassword(const QString& plain)
{
    // Blanks around the password are dropped before hashing, and a password of blanks alone counts
    // as none.
    const QString trimmed = plain.trimmed();
    return StoredText(trimmed.isEmpty() ? QString() : HashPassword(trimmed));
}

// Operator, server time and station, as the change logs begin.
QString logHead(TFdm& fdm, const QString& operatorCode, const QString& stationCode)
{
    return operatorCode + QStringLiteral("于") + fdm.ServerNow().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
           QStringLiteral("收银点:") + stationCode;
}

// The member's name, own number and stored password, read under his lock.
struct LockedHolder {
    QString name;
    QString selfNumber;
    QString password;
};
// The lock comes before the read, so the password compared and the name logged still hold when the
// row is updated. Nothing comes back when the id has no row.
std::optional<LockedHolder> lockHolder(TFdm& fdm, const QString& memberId)
{
    LockMembers(fdm, {memberId});
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT hyxm, CardNum, hymm FROM hy WHERE Id = ?"), {memberId});
    if (!q.next()) return std::nullopt;
    return LockedHolder{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()};
}
}  // namespace

std::optional<CardHolder> FindCardToChange(TFdm& fdm, const QString& text)
{
    const QString typed = text.trimmed();
    QSqlQuery q = fdm.Run(HolderColumns + QStringLiteral("Status = ? AND (CardNum = ? OR hybh = ?)"),
                          {QStringLiteral("KY"), typed, typed});
    if (!q.next()) return std::nullopt;
    // Copied before the next step, because the second next() moves the query off this row. A
    // second match makes the text ambiguous: "1001" may be the card number of one member and the
    // own number of another.
    CardHolder holder = holderOf(q);
    if (q.next()) return std::nullopt;
    return holder;
}

std::optional<CardHolder> FindCardForPassword(TFdm& fdm, const QString& cardNumber)
{
    QSqlQuery q = fdm.Run(HolderColumns + QStringLiteral("hybh = ?"), {cardNumber.trimmed()});
    if (!q.next()) return std::nullopt;
    return holderOf(q);
}

// The entry checks and a first look for the number run before the transaction, so a plain typing
// error takes no lock.
CardChangeResult ChangeCard(TFdm& fdm, const CardChange& change)
{
    const QString number = change.newNumber.trimmed();
    if (change.memberId.isEmpty()) return {false, QStringLiteral("请输入要更换的会员卡号！"), CardChangeField::Member};
    if (number.isEmpty()) return {false, QStringLiteral("请输入新卡卡号！"), CardChangeField::NewNumber};
    if (IsReservedCardNumber(number)) return {false, ReservedCardNumberText, CardChangeField::NewNumber};
    const QString takenText = QStringLiteral("该会员卡号已存在！");
    const QString failedText = QStringLiteral("会员卡更换失败！");
    // Looks at hy whatever the member's status, his own row included: entering the number he
    // already has is refused as taken.
    const auto taken = [&] { return fdm.Scalar(QStringLiteral("SELECT Id FROM hy WHERE hybh = ?"), {number}).isValid(); };
    try {
        if (taken()) return {false, takenText, CardChangeField::NewNumber};
    } catch (const DbError& e) {
        return {false, e.message(), CardChangeField::None};
    }
    if (change.newPassword != change.confirmation)
        return {false, QStringLiteral("两次密码不一致！"), CardChangeField::NewPassword};
    // Starts as the general failure with field None. Refusals replace both, so None after a failed
    // transaction means that the cause was something else.
    CardChangeResult result{false, failedText, CardChangeField::None};
    const TxResult tx = fdm.Transaction([&] {
        const std::optional<LockedHolder> holder = lockHolder(fdm, change.memberId);
        if (!holder) throw DbError(failedText);
        if (!OperatorPasswordMatches(change.oldPassword, holder->password)) {
            result = {false, QStringLiteral("旧卡密码错误！"), CardChangeField::OldPassword};
            throw DbError(result.message);
        }
        // Asked again because another station may have used the number since the first look. The
        // member's lock covers his own row, not the new number.
        if (taken()) {
            result = {false, takenText, CardChangeField::NewNumber};
            throw DbError(result.message);
        }
        fdm.Run(QStringLiteral("UPDATE hy SET hymm = ?, CardNum = ?, hybh = ? WHERE Id = ?"),
                {storedPassword(change.newPassword), change.newSelfNumber.trimmed(), number, change.memberId});
        // Logged inside the transaction, so the entry and the new card are kept or undone
        // together. The name appears on both sides because just the card changes hands.
        WriteSystemLog(fdm, change.operatorCode,
                       logHead(fdm, change.operatorCode, change.stationCode) + QStringLiteral("[卡自编号:") +
                           holder->selfNumber + QStringLiteral(";姓名:") + holder->name +
                           QStringLiteral("]更改会员卡为[卡自编号:") + change.newSelfNumber.trimmed() +
                           QStringLiteral(";姓名:") + holder->name + u']',
                       QStringLiteral("XG"));
    });
    if (!tx) {
        // No refusal was recorded, so the number is looked up once more: if it was taken
        // meanwhile, the operator is sent to that field instead of getting the general text. An
        // error in this lookup is ignored and the general text stays.
        if (result.field == CardChangeField::None) {
            bool nowTaken = false;
            try {
                nowTaken = taken();
            } catch (const DbError&) {
            }
            if (nowTaken) return {false, takenText, CardChangeField::NewNumber};
        }
        return result;
    }
    return {true, tx.doneText(u"会员卡更换成功！"), CardChangeField::None};
}

CardChangeResult ChangeCardPassword(TFdm& fdm, const CardPasswordChange& change)
{
    if (change.memberId.isEmpty()) return {false, QStringLiteral("没有可操作的会员信息！"), CardChangeField::Member};
    // The message stays empty until a refusal sets it; the end of the method relies on that to
    // tell a refusal from a database failure.
    CardChangeResult result{false, QString(), CardChangeField::None};
    const TxResult tx = fdm.Transaction([&] {
        const std::optional<LockedHolder> holder = lockHolder(fdm, change.memberId);
        if (!holder) {
            result = {false, QStringLiteral("没有可操作的会员信息！"), CardChangeField::Member};
            throw DbError(result.message);
        }
        if (!OperatorPasswordMatches(change.oldPassword, holder->password)) {
            result = {false, QStringLiteral("密码不正确,请重新输入！"), CardChangeField::OldPassword};
            throw DbError(result.message);
        }
        // Compared after trimming, as the password is stored trimmed: "12 " and "12" agree.
        if (change.confirmation.trimmed() != change.newPassword.trimmed()) {
            result = {false, QStringLiteral("两次密码输入不一致,请重新输入！"), CardChangeField::Confirmation};
            throw DbError(result.message);
        }
        QSqlQuery updated = fdm.Run(QStringLiteral("UPDATE hy SET hymm = ? WHERE Id = ?"),
                                    {storedPassword(change.newPassword), change.memberId});
        // Leaves result untouched, so the text shown is taken from the transaction's own result
        // below.
        if (updated.numRowsAffected() != 1) throw DbError(QStringLiteral("没有可操作的会员信息！"));
        WriteSystemLog(fdm, change.operatorCode,
                       logHead(fdm, change.operatorCode, change.stationCode) + QStringLiteral("[id:") + change.memberId +
                           QStringLiteral(";姓名:") + holder->name + QStringLiteral("]的密码"),
                       QStringLiteral("XG"));
    });
    if (!tx) {
        if (result.message.isEmpty()) result.message = tx.message.isEmpty() ? tx.error : tx.message;
        return result;
    }
    return {true, tx.doneText(u"密码修改成功！"), CardChangeField::None};
}
