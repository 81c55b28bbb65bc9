/*
 * Builds agreement customers in Cus_Gz and reads them back for derived tests. sign() uses the real
 * signing call and then sets the balance by SQL, charge() raises it beside a ledger row in
 * Cus_FKls, and pay() goes through PayOnAccount. charge() and pay() work on the connection they
 * are given, the other helpers on the fixture's own fdm.
 */
#pragma once
#include "customers/AgreementCustomerBook.h"
#include "data/Fdm.h"
#include "support/DbFixture.h"
#include <QSqlRecord>

// Agreement customers on a fresh database: each test signs the customers it needs.
class AgreementTest : public DbTest {
protected:
    static QString u8(const char* text) { return QString::fromUtf8(text); }
    static Money yuan(const char* text) { return Money::fromString(QString::fromUtf8(text)); }

    AgreementCustomerData customer(const char* code, const char* name = "华东公司") const
    {
        return {u8(code), u8(name), u8("王经理"), u8("0571-1"), u8("139"), u8("有效"), u8("杭州"), u8("老客户")};
    }
    // ASSERT_TRUE returns only from sign(), so after a refused signing the calling test still goes
    // on.
    void sign(const char* code, const char* verify = "", const char* owed = "0") const
    {
        const AgreementOutcome out = SignAgreement(*fdm, customer(code), u8(verify), u8(verify), QStringLiteral("A01"));
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        // Overwrites the balance and adds no ledger row: a customer signed with "50" owed still
        // leaves Cus_FKls empty.
        fdm->Run(QStringLiteral("UPDATE Cus_Gz SET cusje = ? WHERE CusCode = ?"), {yuan(owed).toVariant(), u8(code)});
    }
    // The checkout's on-account charge, as the settle writes it.
    static void charge(TFdm& db, const char* code, const char* amount, const char* bill)
    {
        db.Run(QStringLiteral("INSERT INTO Cus_FKls (FKlsCode, FKlsxm, FKlsfzr, FKlsgdje, FKlsfs, FKlslx, FKlssj, FKlsjbbc, "
                              "FKlsjbsj, FKlsrj, FKlsczy, FKlsbz, FKlszdh) VALUES (?, 'x', '*', ?, '挂单', '挂单', ?, '*', ?, "
                              "?, 'A01', '*', ?)"),
               {u8(code), yuan(amount).toVariant(), db.ServerNow(), db.ServerNow(), db.ServerNow(), u8(bill)});
        // Adds to the balance where sign() replaces it: 50 owed and a charge of 20 give 70.
        db.Run(QStringLiteral("UPDATE Cus_Gz SET cusje = cusje + ? WHERE CusCode = ?"), {yuan(amount).toVariant(), u8(code)});
    }
    AgreementOutcome pay(TFdm& db, const char* code, const char* received, const char* settled) const
    {
        return PayOnAccount(db, {u8(code), u8("华东公司"), yuan(received), yuan(settled), u8("月结"), QStringLiteral("A01")});
    }
    QSqlRecord row(const char* code) const
    {
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM Cus_Gz WHERE CusCode = ?"), {u8(code)});
        // An unknown code gives an empty record, so owed() then converts an invalid QVariant.
        return q.next() ? q.record() : QSqlRecord();
    }
    Money owed(const char* code) const { return Money::fromVariant(row(code).value(QStringLiteral("cusje"))); }
    int count(const QString& table) const { return fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
};
