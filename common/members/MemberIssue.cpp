/*
 * Checks what was typed for a member and writes it to hy as a new card or as an edit. Both paths
 * go through check(), which turns the texts into stored values or a refusal, before a transaction
 * starts. Issuing then draws the member id, inserts the member and, where needed, his opening
 * points row and first top-up, with one server time for the lot. Editing locks the member, reads
 * the old kind and grade for the log and updates his row. Failures come back as a MemberSaveResult
 * that names the field and says where to show the message.
 */
#include "MemberIssue.h"
#include "MemberNumbers.h"
#include "data/Fdm.h"
#include "data/PasswordHash.h"
#include "data/RowLocks.h"
#include "data/ShiftCodes.h"
#include "data/StoredText.h"
#include "payments/PaymentMethodRule.h"
#include "login/SystemLog.h"
#include "text/ChineseToPinyin.h"
#include "text/DateCn.h"

namespace {
const QString CardExistsText = QStringLiteral("会员卡号已存在！");

MemberSaveResult refused(const QString& message, MemberField field, bool inBox = false)
{
    MemberSaveResult r;
    r.message = message;
    r.field = field;
    r.messageInBox = inBox;
    return r;
}

// The entry read into stored values; a refusal when a field is wrong.
struct CheckedEntry {
    // An empty message means that the entry passed; callers test this before using the other
    // values.
    MemberSaveResult refusal;
    QString kindCode;
    QString passwordHash;
    Money balance;
    Quantity points;
    Money paid;
    Money credited;
    int topUpUses = 0;
};

// Negative amounts are refused, zero is accepted. The value is overwritten even when the answer is
// false, so a caller must not go on with it then.
bool readMoney(const QString& text, Money& value)
{
    bool ok = false;
    value = Money::fromEntry(text.trimmed(), &ok);
    return ok && value >= Money();
}

// Fields are checked in turn and the first wrong one ends the check. What a card does not use
// stays at zero, so the caller can add the amounts without asking for the kind again.
CheckedEntry check(const MemberEntry& e, bool issuing)
{
    CheckedEntry c;
    const auto refuse = [&c](const QString& message, MemberField field, bool inBox = false) {
        c.refusal = refused(message, field, inBox);
        return c;
    };
    if (e.name.trimmed().isEmpty()) return refuse(QStringLiteral("会员姓名不能为空！"), MemberField::Name);
    if (e.gradeCode.isEmpty()) return refuse(QStringLiteral("请选择会员等级！"), MemberField::Grade);
    if (e.setPassword && e.password.isEmpty())
        return refuse(QStringLiteral("请设置会员卡密码！"), MemberField::Password);
    if (e.setPassword && e.password != e.confirmation) {
        // The returned copy is dropped here on purpose: refuse() also fills c, which gets one more
        // flag before it is returned.
        refuse(QStringLiteral("两次输入的密码不一致！"), MemberField::Password);
        c.refusal.clearPasswords = true;
        return c;
    }
    c.kindCode = MemberKindCode(e.kindText);
    const bool storedValue = c.kindCode == u"CZ";
    // Just the stored-value kind keeps a password; for the other kinds the hash stays empty.
    if (storedValue && e.setPassword && !e.password.trimmed().isEmpty()) c.passwordHash = HashPassword(e.password.trimmed());
    // An edit writes neither the balance nor the points: an overdrawn card stays editable.
    if (!issuing) return c;
    // For other kinds the balance text is not even read and the balance stays zero.
    if (storedValue && !readMoney(e.balance, c.balance))
        return refuse(QStringLiteral("卡内余额不是一个合法的数字！"), MemberField::Balance, true);
    bool ok = false;
    c.points = Quantity::fromEntry(e.points.trimmed(), &ok);
    if (!ok || c.points < Quantity()) return refuse(QStringLiteral("积分不是一个合法的数字！"), MemberField::Points, true);
    if (e.uses < 0 || e.uses >= decimal::EntryLimitWhole)
        return refuse(QStringLiteral("次数不是一个合法的数字！"), MemberField::Uses, true);
    // Without a first top-up the paid, credited and use values stay zero, which later means no
    // top-up record.
    if (!e.quickTopUp) return c;
    if (!readMoney(e.paid, c.paid)) return refuse(QStringLiteral("实收现金不是一个合法的数字！"), MemberField::Paid, true);
    Money gift;
    if (storedValue && !readMoney(e.gift, gift))
        return refuse(QStringLiteral("充值赠送不是一个合法的数字！"), MemberField::Gift, true);
    if (e.topUpUses < 0 || e.topUpUses >= decimal::EntryLimitWhole) return refuse(QStringLiteral("次数不是一个合法的数字！"), MemberField::Uses, true);
    // Paid 100 with a gift of 20 credits 120 on a stored-value card. On another kind the same
    // entry credits 0, so it passes the next check only if it brings uses.
    c.credited = storedValue ? c.paid + gift : Money();
    c.topUpUses = e.topUpUses;
    // Money paid onto a card that keeps no money must buy uses, or it would be taken unrecorded.
    if (!c.paid.isZero() && c.credited.isZero() && c.topUpUses == 0)
        return refuse(QStringLiteral("充值金额和次数不是有效的充值信息！"), MemberField::Paid, true);
    return c;
}

// A birth on 1990-05-20 gives 2024-05-20 00:00 when issued or edited in 2024. Without a usable day
// the answer is a null that still has the date-time type, so the column is stored as NULL.
QVariant birthdayThisYear(const MemberEntry& e, const QDate& today)
{
    const QDate day = BirthdayIn(e.birth, today.year());
    return day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant(QMetaType::fromType<QDateTime>());
}

// A valid date is stored as midnight at its start. "2024-02-30" has ten characters but is no date,
// so it gives NULL too.
QVariant validUntil(const MemberEntry& e)
{
    const QString text = e.validUntil.trimmed();
    const QDate day = text.size() == 10 ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
    return day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant(QMetaType::fromType<QDateTime>());
}

// The lunar date is held in an ordinary date value. A lunar day that the solar calendar lacks,
// such as the 30th of the second month, becomes NULL.
QVariant lunarToday(const QDate& today)
{
    const QDate lunar = QDate::fromString(LunarDateText(today), QStringLiteral("yyyy-M-d"));
    return lunar.isValid() ? QVariant(QDateTime(lunar, QTime(0, 0))) : QVariant(QMetaType::fromType<QDateTime>());
}

QString birthText(const MemberEntry& e)
{
    return e.birth.isValid() ? e.birth.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// The status is not asked, so a void or lost card still holds its number.
bool cardTaken(TFdm& fdm, const QString& number)
{
    return fdm.Scalar(QStringLiteral("SELECT Id FROM hy WHERE hybh = ?"), {number}).isValid();
}
}  // namespace

// The caption must match exactly. The code decides more than the label: "CZ" is what lets check()
// keep a password, a balance and credited money.
QString MemberKindCode(const QString& kindText)
{
    if (kindText == u"储值卡") return QStringLiteral("CZ");
    if (kindText == u"浴资卡") return QStringLiteral("YZ");
    return QStringLiteral("ZK");
}

// An unknown or empty caption counts as "KY", the status a card needs to be found by
// FindCardToChange.
QString MemberStatusCode(const QString& statusText)
{
    if (statusText == u"作废") return QStringLiteral("JY");
    if (statusText == u"挂失") return QStringLiteral("GS");
    return QStringLiteral("KY");
}

QDate BirthdayIn(const QDate& birth, int year)
{
    return birth.isValid() ? QDate(year, birth.month(), birth.day()) : QDate();
}

// Blanks around the number and letter case do not matter: " nocard " is reserved as well.
bool IsReservedCardNumber(const QString& number)
{
    return number.trimmed().compare(u"NOCARD", Qt::CaseInsensitive) == 0;
}

// The number is looked up before the other fields are checked, so a card already in use is
// reported first. What the transaction finds out is kept in variables outside it, because a throw
// ends the lambda.
MemberSaveResult IssueMember(TFdm& fdm, const MemberEntry& entry, const QString& operatorCode,
                             const QString& stationCode)
{
    const QString number = entry.cardNumber.trimmed();
    if (number.isEmpty()) return refused(QStringLiteral("会员卡号不能为空！"), MemberField::CardNumber);
    if (IsReservedCardNumber(number)) return refused(ReservedCardNumberText, MemberField::CardNumber);
    try {
        if (cardTaken(fdm, number)) return refused(CardExistsText, MemberField::CardNumber);
    } catch (const DbError& e) {
        return refused(e.message(), MemberField::None, true);
    }
    CheckedEntry c = check(entry, true);
    if (!c.refusal.message.isEmpty()) return c.refusal;

    MemberSaveResult result;
    // A quick top-up that credits neither money nor uses counts as none: its payment method is not
    // checked and no record is written.
    const bool toppedUp = entry.quickTopUp && (!c.credited.isZero() || c.topUpUses != 0);
    QString methodRefusal;
    const TxResult tx = fdm.Transaction([&] {
        if (toppedUp) {
            // Checked before anything is written. The text is kept outside the lambda so that the
            // failure can be shown at the payment field.
            methodRefusal = PaymentMethodBook::Read(fdm).Refusal(entry.paymentMethod, PaymentMove::Nothing, IssueTopUpPlace);
            if (!methodRefusal.isEmpty()) throw DbError(methodRefusal);
        }
        // Taken once from the server and used for the numbers, the rows and the birthday year, so
        // they agree even around midnight.
        result.bookedAt = fdm.ServerNow();
        const QDate today = result.bookedAt.date();
        result.memberId = NextMemberId(fdm, result.bookedAt);
        // Asked again after the member number series is locked: issues wait for each other here,
        // so no two of them give out one card number even where the database does not enforce it.
        if (cardTaken(fdm, number)) throw DbError(CardExistsText);
        // Values are bound by position: a new column needs its place in the column list, the
        // question marks and the values alike. The current balance and uses include the first
        // top-up, while Kcsje and cscs keep the opening figures. With balance 50, credited 120,
        // uses 10 and 5 bought, czje is 170 and Kcsje 50, xfcs is 15 and cscs 10.
        fdm.Run(QStringLiteral("INSERT INTO hy (CardNum, Id, KindCard, hybh, hyxm, hydh, hyxb, hydz, hysr, hydj, sfzh, Status, "
                               "Statusms, Created, endCreated, hyfl, hyflms, hymm, hyjp, czkyh, kjf, Brith, Currdate, dqjf, "
                               "xfze, czje, xfcs, jbbc, Ktz, Kcsje, cscs, cxry, czy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {entry.selfNumber.trimmed(), result.memberId, entry.idKind, number, entry.name, entry.phone, entry.sex,
                 entry.address, birthText(entry), entry.gradeCode, entry.idNumber, MemberStatusCode(entry.statusText),
                 entry.statusText, result.bookedAt, validUntil(entry), c.kindCode, entry.kindText, StoredText(c.passwordHash),
                 ChineseToPinyin(entry.name, PinyinUnknownAsQuestion, 255), entry.discountToo ? 1 : 0,
                 entry.earnsPoints ? 1 : 0, birthdayThisYear(entry, today), lunarToday(today), c.points.toVariant(),
                 Money().toVariant(), (c.balance + c.credited).toVariant(), entry.uses + c.topUpUses, OpenShiftCode,
                 entry.overdraft ? 1 : 0, c.balance.toVariant(), entry.uses, entry.salesPerson, operatorCode});
        // Written with the member row in one transaction, so the points in dqjf have a matching
        // entry in jfmx.
        if (!c.points.isZero())
            fdm.Run(QStringLiteral("INSERT INTO jfmx (jfzdh, Hyid, zdjf, Users, jfsj, jfrj, jfjb, jfsyd, jfbm, Jfjbbc) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {NextPointsNumber(fdm, result.bookedAt), result.memberId, c.points.toVariant(), operatorCode,
                     result.bookedAt, result.bookedAt, result.bookedAt, stationCode, QStringLiteral("发卡积分"),
                     OpenShiftCode});
        if (toppedUp) {
            // Set just here; it stays empty when no record is written, which tells the caller that
            // there was no top-up.
            result.topUpNumber = NextTopUpNumber(fdm, result.bookedAt);
            // Money taken and money credited are stored apart: paid 100 with a gift of 20 gives
            // Czssje 100 and Czczje 120.
            fdm.Run(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzCreated, Czrjsj, Czjbsj, CzUser, CzRemark, "
                                   "Czbm, CZsyd, Czjbbc, czcs, Czfs) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {result.topUpNumber, result.memberId, c.paid.toVariant(), c.credited.toVariant(), result.bookedAt,
                     result.bookedAt, result.bookedAt, operatorCode, QStringLiteral("发卡充值"), QStringLiteral("*"),
                     stationCode, OpenShiftCode, c.topUpUses, entry.paymentMethod.trimmed()});
        }
    });
    // Tested first because the cause is already known; other failures need another look at the
    // database.
    if (!tx && !methodRefusal.isEmpty()) return refused(methodRefusal, MemberField::PaymentMethod, true);
    if (!tx) {
        // If the number is in use now, the failure is reported at the card-number field, whether
        // the check inside or the database stopped the insert. If the lookup itself fails, the
        // transaction's own text is shown.
        bool taken = false;
        try {
            taken = cardTaken(fdm, number);
        } catch (const DbError&) {
        }
        if (taken) return refused(CardExistsText, MemberField::CardNumber);
        return refused(tx.failureText(u"操作失败！"), MemberField::None, true);
    }
    result.ok = true;
    result.message = tx.doneText(u"操作成功！");
    result.messageInBox = true;
    return result;
}

// The entry goes through the same check as an issue but stops before balance, points and uses, so
// wrong texts there do not block an edit.
MemberSaveResult EditMember(TFdm& fdm, const QString& memberId, const MemberEntry& entry, const QString& operatorCode)
{
    CheckedEntry c = check(entry, false);
    if (!c.refusal.message.isEmpty()) return c.refusal;
    const TxResult tx = fdm.Transaction([&] {
        LockMembers(fdm, {memberId});
        // Read before the update, since the log names the old kind and grade. The LEFT JOIN still
        // finds a member whose grade no longer exists; his old grade is then logged as empty.
        QSqlQuery old = fdm.Run(QStringLiteral("SELECT hy.hybh, hy.hyflms, zkfs.zkfsmc FROM hy LEFT JOIN zkfs ON "
                                               "zkfs.zkfsbm = hy.hydj WHERE hy.Id = ?"),
                                {memberId});
        if (!old.next()) throw DbError(QStringLiteral("没有可操作的会员信息！"));
        const QString cardNumber = old.value(0).toString().trimmed();
        const QString oldKind = old.value(1).toString().trimmed();
        const QString oldGrade = old.value(2).toString().trimmed();
        const QString newGrade =
            fdm.Scalar(QStringLiteral("SELECT zkfsmc FROM zkfs WHERE zkfsbm = ?"), {entry.gradeCode}).toString().trimmed();
        const QDate today = fdm.ServerNow().date();
        // Caption and code are written in pairs, Statusms with Status and hyflms with hyfl, so
        // that they cannot drift apart. Brith and Currdate are worked out anew from the server's
        // date.
        fdm.Run(QStringLiteral("UPDATE hy SET hyxm = ?, hydh = ?, hyxb = ?, hydz = ?, hysr = ?, hydj = ?, sfzh = ?, Status = ?, "
                               "Statusms = ?, hyjp = ?, czkyh = ?, kjf = ?, CardNum = ?, KindCard = ?, endCreated = ?, "
                               "Brith = ?, Currdate = ?, Ktz = ?, hyflms = ?, hyfl = ?, cxry = ? WHERE Id = ?"),
                {entry.name, entry.phone, entry.sex, entry.address, birthText(entry), entry.gradeCode, entry.idNumber,
                 MemberStatusCode(entry.statusText), entry.statusText,
                 ChineseToPinyin(entry.name, PinyinUnknownAsQuestion, 255), entry.discountToo ? 1 : 0,
                 entry.earnsPoints ? 1 : 0, entry.selfNumber.trimmed(), entry.idKind, validUntil(entry),
                 birthdayThisYear(entry, today), lunarToday(today), entry.overdraft ? 1 : 0, entry.kindText, c.kindCode,
                 entry.salesPerson, memberId});
        // A card 1001 moved from 储值卡 to 折扣卡 and from grade A to B is logged as
        // "修改1001的卡信息,储值卡转折扣卡;A转B;及其他信息". The kind and grade are named even when they did not
        // change.
        WriteSystemLog(fdm, operatorCode,
                       QStringLiteral("修改") + cardNumber + QStringLiteral("的卡信息,") + oldKind + QStringLiteral("转") +
                           entry.kindText + u';' + oldGrade + QStringLiteral("转") + newGrade +
                           QStringLiteral(";及其他信息"),
                       QStringLiteral("XGSC"));
    });
    if (!tx) return refused(tx.failureText(u"操作失败！"), MemberField::None, true);
    MemberSaveResult result;
    result.ok = true;
    result.message = tx.doneText(u"操作成功！");
    result.messageInBox = true;
    result.memberId = memberId;
    return result;
}
