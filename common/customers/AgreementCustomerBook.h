#pragma once
#include "data/Money.h"
#include <QDateTime>
#include <QList>
#include <QString>

class TFdm;

// The agreement customers' own data as the detail form edits it.
struct AgreementCustomerData {
    QString code;     // CusCode
    QString name;     // Cusxm
    QString person;   // Cusfzr
    QString phone;    // Custel
    QString mobile;   // Cushand
    QString state;    // Cuszt: "有效" or "中止"
    QString address;  // Cusdz
    QString remark;   // Cusbz
};

// A customer as the list shows it; the verification code itself is never read out.
struct AgreementCustomerRow {
    qint64 id = 0;  // Cusid
    AgreementCustomerData data;
    Money owed;          // cusje
    bool needsCode = false;
    QDateTime signedAt;  // Cusrq
    QString signedBy;    // Cuscjr
    QDateTime editedAt;  // Cusxg
    QString editedBy;    // Cusxgr
};

struct AgreementLedgerRow {
    QString name;      // FKlsxm
    Money onAccount;   // FKlsgdje
    Money received;    // FKlsssje (empty for a charge: 0)
    QString how;       // FKlsfs
    QString kind;      // FKlslx
    QDateTime bookedAt;
    QString shift;     // FKlsjbbc
    QDateTime shiftAt;
    QDateTime dayCloseAt;
    QString operatorCode;
    QString remark;
    QString number;    // FKlszdh
};

struct AgreementSearch {
    bool byTime = true;
    QDateTime from, to;
    QString state;    // "所有状态" or empty: any
    QString keyword;  // over code, name, person, address, landline, mobile and remark
};

// Each routine below that reads throws DbError.
QList<AgreementCustomerRow> SearchAgreementList(TFdm& fdm, const AgreementSearch& search);
QList<AgreementLedgerRow> AgreementLedger(TFdm& fdm, const QString& customerCode);

// The code proposed for a new agreement: one above the highest "XY" + digits code (other
// codes are not counted), or "XY" + the server's "yymm" for the first one.
QString ProposeAgreementCode(TFdm& fdm);

// The outcome of a change: ok, or the words to show and the field they concern.
struct AgreementOutcome {
    bool ok = false;
    QString message;
    enum Field { None, Code, Name, VerifyCode, OldCode, Confirmation, Received, Settled } field = None;
    QString number;  // a payment's number
};

// Signs a new agreement (owing 0, the verification code stored as a salted hash) or edits an
// existing one's data (code and verification code unchanged).
AgreementOutcome SignAgreement(TFdm& fdm, const AgreementCustomerData& data, const QString& verifyCode,
                               const QString& confirmation, const QString& operatorCode);
AgreementOutcome EditAgreement(TFdm& fdm, const AgreementCustomerData& data, const QString& operatorCode);

// Changes the verification code after the old one is given (empty matches a customer
// without one); an empty new code removes it. Logged with category "XG".
AgreementOutcome ChangeVerificationCode(TFdm& fdm, const QString& customerCode, const QString& customerName,
                                        const QString& oldCode, const QString& newCode, const QString& confirmation,
                                        const QString& operatorCode, const QString& stationCode);

// Why the customer cannot be deleted now (empty: it can).
QString DeleteRefusal(TFdm& fdm, const QString& customerCode);
// Deletes a customer who owes nothing and has no ledger rows, checked again under its lock.
AgreementOutcome DeleteAgreement(TFdm& fdm, const QString& customerCode);

struct AgreementPayment {
    QString customerCode;
    QString customerName;
    Money received;  // cash actually received
    Money settled;   // taken off the account
    QString remark;
    QString operatorCode;
};
// Writes the payment's ledger row and lowers the amount owed by the settled amount, in one
// transaction; the number is drawn inside it. No method is chosen: the payment is the money
// received. On success the message is empty, or says the payment was found saved after the lost
// link took its answer.
AgreementOutcome PayOnAccount(TFdm& fdm, const AgreementPayment& payment);

inline const QString NoCustomerText = QStringLiteral("没有可操作的协议客户！");
inline const QString DuplicateCodeText = QStringLiteral("协议编号已存在！");
inline const QString FailedText = QStringLiteral("操作失败！");
