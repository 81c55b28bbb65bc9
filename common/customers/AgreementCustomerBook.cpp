/*
 * Keeps the agreement customers in Cus_Gz and their payment ledger in Cus_FKls: searching,
 * signing, editing, changing the verification code, paying and deleting. Each change runs in one
 * transaction, where a thrown DbError abandons the work, and the result comes back as an
 * AgreementOutcome with a message and the input field at fault. Changing the code, paying and
 * deleting lock the customer before they read or write the row. The balance cusje and the ledger
 * belong together: a payment changes both, and a deletion looks at both.
 */
#include "AgreementCustomerBook.h"
#include "data/DocNumber.h"
#include "data/Fdm.h"
#include "data/LikePattern.h"
#include "data/PasswordHash.h"
#include "data/RowLocks.h"
#include "data/StoredText.h"
#include "login/SystemLog.h"
#include <QRegularExpression>

namespace {
bool codeExists(TFdm& fdm, const QString& code)
{
    return fdm.Scalar(QStringLiteral("SELECT COUNT(*) FROM Cus_Gz WHERE CusCode = ?"), {code}).toInt() > 0;
}

AgreementOutcome refused(const QString& message, AgreementOutcome::Field field)
{
    return {false, message, field, {}};
}
}  // namespace

// Builds the statement piece by piece: "WHERE 1 = 1" lets each filter add its own AND, and the
// values must be appended in the order of their question marks. With no filter set, every customer
// is returned, sorted by code.
QList<AgreementCustomerRow> SearchAgreementList(TFdm& fdm, const AgreementSearch& search)
{
    QString sql = QStringLiteral("SELECT Cusid, CusCode, Cusxm, Cusfzr, Custel, Cushand, Cuszt, Cusdz, Cusbz, cusje, "
                                 "CASE WHEN CusPass IS NULL OR CusPass = '' THEN 0 ELSE 1 END, Cusrq, Cuscjr, Cusxg, "
                                 "Cusxgr FROM Cus_Gz WHERE 1 = 1");
    SqlParams params;
    if (search.byTime) {
        sql += QStringLiteral(" AND Cusrq <= ? AND Cusrq >= ?");
        params << search.to << search.from;
    }
    const QString state = search.state.trimmed();
    // An empty state and the entry for all states both mean no filter on Cuszt.
    if (!state.isEmpty() && state != u"所有状态") {
        sql += QStringLiteral(" AND Cuszt = ?");
        params << state;
    }
    const QString keyword = search.keyword.trimmed();
    if (!keyword.isEmpty()) {
        QStringList terms;
        // Each of the seven columns has its own question mark, so the keyword is bound seven
        // times.
        for (const char* column : {"CusCode", "Cusxm", "Cusfzr", "Cusdz", "Custel", "Cushand", "Cusbz"}) {
            terms << QStringLiteral("%1 %2 ? ESCAPE '\\'").arg(QLatin1String(column), fdm.Dialect().likeInsensitive());
            params << ContainsPattern(keyword);
        }
        // The brackets keep the OR terms together; without them a keyword match would bypass the
        // time and state filters.
        sql += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + u')';
    }
    sql += QStringLiteral(" ORDER BY CusCode");
    QSqlQuery q = fdm.Run(sql, params);
    QList<AgreementCustomerRow> rows;
    auto text = [&q](int i) { return q.value(i).toString().trimmed(); };
    while (q.next()) {
        AgreementCustomerRow r;
        r.id = q.value(0).toLongLong();
        // Values are placed by position, so this list must follow the SELECT's column order.
        // dataValues uses another order, with the address before the mobile number.
        r.data = {text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8)};
        r.owed = Money::fromVariant(q.value(9));
        // The query returns whether a code is set, 0 or 1, and not the stored hash itself.
        r.needsCode = q.value(10).toInt() != 0;
        r.signedAt = q.value(11).toDateTime();
        r.signedBy = text(12);
        r.editedAt = q.value(13).toDateTime();
        r.editedBy = text(14);
        rows.append(r);
    }
    return rows;
}

// Lists the customer's ledger from oldest to newest; entries with the same time follow their
// FKlsid. The rows are filled by position, so a change to the SELECT list must be matched in the
// append below.
QList<AgreementLedgerRow> AgreementLedger(TFdm& fdm, const QString& customerCode)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT FKlsxm, FKlsgdje, FKlsssje, FKlsfs, FKlslx, FKlssj, FKlsjbbc, FKlsjbsj, "
                                         "FKlsrj, FKlsczy, FKlsbz, FKlszdh FROM Cus_FKls WHERE FKlsCode = ? "
                                         "ORDER BY FKlssj, FKlsid"),
                          {customerCode.trimmed()});
    QList<AgreementLedgerRow> rows;
    auto text = [&q](int i) { return q.value(i).toString().trimmed(); };
    while (q.next())
        rows.append({text(0), Money::fromVariant(q.value(1)), Money::fromVariant(q.value(2)), text(3), text(4),
                     q.value(5).toDateTime(), text(6), q.value(7).toDateTime(), q.value(8).toDateTime(), text(9),
                     text(10), text(11)});
    return rows;
}

// Proposes one more than the highest code made of "XY" and digits: with XY2401, XY2405 and XY24A
// present it gives XY2406, as the last does not match the pattern. Nothing is reserved, so two
// stations may be offered the same code; SignAgreement settles which one gets it.
QString ProposeAgreementCode(TFdm& fdm)
{
    static const QRegularExpression numbered(QStringLiteral("^XY([0-9]+)$"));
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT CusCode FROM Cus_Gz WHERE CusCode LIKE ?"), {QStringLiteral("XY%")});
    // Starting at -1 keeps "no numbered code yet" apart from a code numbered 0, which is followed
    // by XY0001.
    qint64 highest = -1;
    while (q.next()) {
        const QRegularExpressionMatch m = numbered.match(q.value(0).toString().trimmed());
        if (m.hasMatch()) highest = std::max(highest, m.captured(1).toLongLong());
    }
    // The first code takes its number from the server's year and month: in May 2024 it is XY2405.
    if (highest < 0) return QStringLiteral("XY") + fdm.ServerNow().toString(QStringLiteral("yyMM"));
    return DocNumberOf(QStringLiteral("XY"), highest + 1, 4);
}

namespace {
AgreementOutcome checkData(const AgreementCustomerData& data)
{
    if (data.code.trimmed().isEmpty()) return refused(QStringLiteral("协议编号不能为空！"), AgreementOutcome::Code);
    if (data.name.trimmed().isEmpty()) return refused(QStringLiteral("客户名称不能为空！"), AgreementOutcome::Name);
    return {true, {}, AgreementOutcome::None, {}};
}

// The order must match the column lists of both the INSERT in SignAgreement and the UPDATE in
// EditAgreement, which bind these values by position.
SqlParams dataValues(const AgreementCustomerData& d)
{
    return {d.name.trimmed(), d.person.trimmed(), d.phone.trimmed(), d.address.trimmed(), d.mobile.trimmed(),
            d.state.trimmed(), d.remark.trimmed()};
}
}  // namespace

// Looks for the code three times: before the other checks, to report a duplicate early; inside the
// transaction, right before the insert; and after a failure, to tell a duplicate from any other
// error.
AgreementOutcome SignAgreement(TFdm& fdm, const AgreementCustomerData& data, const QString& verifyCode,
                               const QString& confirmation, const QString& operatorCode)
{
    const QString code = data.code.trimmed();
    if (code.isEmpty()) return refused(QStringLiteral("协议编号不能为空！"), AgreementOutcome::Code);
    try {
        if (codeExists(fdm, code)) return refused(DuplicateCodeText, AgreementOutcome::Code);
    } catch (const DbError&) {
        return refused(FailedText, AgreementOutcome::None);
    }
    if (AgreementOutcome ok = checkData(data); !ok.ok) return ok;
    if (verifyCode.trimmed() != confirmation.trimmed())
        return refused(QStringLiteral("两次输入的验证码不一致！"), AgreementOutcome::VerifyCode);
    const QString typed = confirmation.trimmed();
    // A blank verification code is stored without hashing, which ChangeVerificationCode later
    // reads as no code set.
    const QString stored = StoredText(typed.isEmpty() ? QString() : HashPassword(typed));
    bool duplicate = false;
    const TxResult tx = fdm.Transaction([&] {
        if (codeExists(fdm, code)) {
            duplicate = true;
            throw DbError(DuplicateCodeText);
        }
        SqlParams p{code};
        // A new customer starts with a balance of zero.
        p << dataValues(data) << fdm.ServerNow() << operatorCode << stored << Money().toVariant();
        fdm.Run(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, Cusfzr, Custel, Cusdz, Cushand, Cuszt, Cusbz, Cusrq, "
                               "Cuscjr, CusPass, cusje) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                p);
    });
    if (tx) return {true, tx.doneText(u"操作成功！"), AgreementOutcome::None, {}};
    // Another station may have saved the code between our check and our insert: its unique
    // index refused ours.
    try {
        // If this lookup fails too, duplicate keeps its value and the general failure text is
        // reported.
        duplicate = duplicate || codeExists(fdm, code);
    } catch (const DbError&) {
    }
    return duplicate ? refused(DuplicateCodeText, AgreementOutcome::Code) : refused(FailedText, AgreementOutcome::None);
}

// Changes the descriptive fields and records who edited and when. The code finds the row and
// cannot be changed here; the balance, the verification code and the signing data stay untouched.
AgreementOutcome EditAgreement(TFdm& fdm, const AgreementCustomerData& data, const QString& operatorCode)
{
    if (AgreementOutcome ok = checkData(data); !ok.ok) return ok;
    const TxResult tx = fdm.Transaction([&] {
        SqlParams p = dataValues(data);
        p << fdm.ServerNow() << operatorCode << data.code.trimmed();
        QSqlQuery q = fdm.Run(QStringLiteral("UPDATE Cus_Gz SET Cusxm = ?, Cusfzr = ?, Custel = ?, Cusdz = ?, Cushand = ?, "
                                             "Cuszt = ?, Cusbz = ?, Cusxg = ?, Cusxgr = ? WHERE CusCode = ?"),
                              p);
        // No row means that the customer is gone, for example deleted at another station since the
        // list was read; the edit then fails instead of reporting success.
        if (q.numRowsAffected() != 1) throw DbError(FailedText);
    });
    if (!tx) return refused(tx.failureText(FailedText), AgreementOutcome::None);
    return {true, tx.doneText(u"操作成功！"), AgreementOutcome::None, {}};
}

AgreementOutcome ChangeVerificationCode(TFdm& fdm, const QString& customerCode, const QString& customerName,
                                        const QString& oldCode, const QString& newCode, const QString& confirmation,
                                        const QString& operatorCode, const QString& stationCode)
{
    const QString code = customerCode.trimmed();
    // The transaction's body fills these two before it throws, so that the reason and the field to
    // correct survive the rollback.
    QString refusal;
    AgreementOutcome::Field field = AgreementOutcome::None;
    const TxResult tx = fdm.Transaction([&] {
        LockAgreementCustomers(fdm, {code});
        QSqlQuery q = fdm.Run(QStringLiteral("SELECT CusPass FROM Cus_Gz WHERE CusCode = ?"), {code});
        if (!q.next()) {
            refusal = NoCustomerText;
            throw DbError(refusal);
        }
        const QString stored = q.value(0).toString().trimmed();
        const QString old = oldCode.trimmed();
        // A customer without a code is matched by a blank old code alone; typing anything there is
        // refused.
        const bool matches = stored.isEmpty() ? old.isEmpty() : VerifyPassword(old, stored);
        if (!matches) {
            refusal = QStringLiteral("密码不正确,请重新输入！");
            field = AgreementOutcome::OldCode;
            throw DbError(refusal);
        }
        if (confirmation.trimmed() != newCode.trimmed()) {
            refusal = QStringLiteral("两次密码输入不一致,请重新输入！");
            field = AgreementOutcome::Confirmation;
            throw DbError(refusal);
        }
        const QString typed = newCode.trimmed();
        // A blank new code removes the verification code.
        fdm.Run(QStringLiteral("UPDATE Cus_Gz SET CusPass = ? WHERE CusCode = ?"),
                {StoredText(typed.isEmpty() ? QString() : HashPassword(typed)), code});
        const QString now = fdm.ServerNow().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // Written in the same transaction as the new code; the entry names the operator, the
        // station and the customer, but neither the old nor the new code.
        WriteSystemLog(fdm, operatorCode,
                       operatorCode + QStringLiteral("于") + now + QStringLiteral("收银点:") + stationCode +
                           QStringLiteral("修改协议客户[id:") + code + QStringLiteral(";姓名:") + customerName.trimmed() +
                           QStringLiteral("]的密码"),
                       QStringLiteral("XG"));
    });
    if (!tx) return refused(refusal.isEmpty() ? tx.message : refusal, field);
    return {true, tx.doneText(u"验证码修改成功！"), AgreementOutcome::None, {}};
}

// Returns an empty text when the customer may be deleted. A balance other than zero, in either
// direction, refuses, and so does a single ledger entry even when the balance is back at zero.
QString DeleteRefusal(TFdm& fdm, const QString& customerCode)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT cusje FROM Cus_Gz WHERE CusCode = ?"), {customerCode.trimmed()});
    if (!q.next()) return NoCustomerText;
    if (!Money::fromVariant(q.value(0)).isZero()) return QStringLiteral("该客户不能被删除！");
    if (fdm.Scalar(QStringLiteral("SELECT COUNT(*) FROM Cus_FKls WHERE FKlsCode = ?"), {customerCode.trimmed()}).toInt() > 0)
        return QStringLiteral("该客户有交易历史,不能被删除！");
    return {};
}

AgreementOutcome DeleteAgreement(TFdm& fdm, const QString& customerCode)
{
    const QString code = customerCode.trimmed();
    QString refusal;
    const TxResult tx = fdm.Transaction([&] {
        LockAgreementCustomers(fdm, {code});
        // Asked again under the lock, because a payment may have been booked since an earlier
        // answer.
        refusal = DeleteRefusal(fdm, code);
        if (!refusal.isEmpty()) throw DbError(refusal);
        fdm.Run(QStringLiteral("DELETE FROM Cus_Gz WHERE CusCode = ?"), {code});
    });
    if (!tx) return refused(refusal.isEmpty() ? tx.failureText(FailedText) : refusal, AgreementOutcome::None);
    return {true, {}, AgreementOutcome::None, {}};
}

// Books a payment as a negative ledger entry and lowers the balance by the settled amount; the
// received amount is recorded but does not touch the balance. With 500 owed, 200 settled and 180
// received, the ledger gets -200 and -180 and cusje becomes 300. Zero is accepted for both
// amounts.
AgreementOutcome PayOnAccount(TFdm& fdm, const AgreementPayment& payment)
{
    if (payment.received < Money() || !payment.received.withinEntryCap())
        return refused(QStringLiteral("实收付款金额有误！"), AgreementOutcome::Received);
    if (payment.settled < Money() || !payment.settled.withinEntryCap()) return refused(QStringLiteral("挂单付款金额有误！"), AgreementOutcome::Settled);
    const QString code = payment.customerCode.trimmed();
    QString number;
    const TxResult tx = fdm.Transaction([&] {
        LockAgreementCustomers(fdm, {code});
        const QDateTime now = fdm.ServerNow();
        // The number is "FK", the server date and a four-digit serial, so entries of 7 March 2025
        // begin with FK250307.
        number = fdm.NextDocNumber(QStringLiteral("FKlszdh"), QStringLiteral("Cus_FKls"),
                                   QStringLiteral("FK") + now.toString(QStringLiteral("yyMMdd")), QStringLiteral("0000"));
        const QString pay = QStringLiteral("付款");
        const QString none = QStringLiteral("*");
        fdm.Run(QStringLiteral("INSERT INTO Cus_FKls (FKlsCode, FKlsxm, FKlsfzr, FKlsgdje, FKlsfs, FKlslx, FKlssj, FKlsjbbc, "
                               "FKlsjbsj, FKlsrj, FKlsczy, FKlsbz, FKlszdh, FKlsssje) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?)"),
                {code, payment.customerName.trimmed(), none, (-payment.settled).toVariant(), pay, pay, now, none, now, now,
                 payment.operatorCode, payment.remark.trimmed(), number, (-payment.received).toVariant()});
        QSqlQuery lowered = fdm.Run(QStringLiteral("UPDATE Cus_Gz SET cusje = cusje + ? WHERE CusCode = ?"),
                                    {(-payment.settled).toVariant(), code});
        // An unknown customer code updates no row; throwing here also takes back the ledger entry
        // just inserted.
        if (lowered.numRowsAffected() != 1) throw DbError(FailedText);
    });
    if (!tx) return refused(tx.failureText(FailedText), AgreementOutcome::None);
    return {true, tx.doneText(), AgreementOutcome::None, number};
}
