#pragma once
#include "../CheckoutFixture.h"
#include "billmod/BillEdit.h"
#include "billmod/Resettle.h"
#include "checkout/Settle.h"
#include "login/LoginState.h"
#include "support/SitePaymentMethods.h"
#include <QSqlRecord>
#include <functional>

// Settled bills to modify: G1 (G1 + G2) settled by the checkout, with a member, a card payment,
// an on-account charge or points as a test asks; and the modification's figures and re-settle
// with the same defaults.
class BillModTest : public CheckoutTest {
protected:
    static Money yuan(const char* text) { return Money::fromString(QString::fromUtf8(text)); }
    // Admin at station 001 of area 01, working in the fixture's scratch table: the windows' login.
    static void logInAdmin(LoginState& login)
    {
        login.OperatorCode = QStringLiteral("Admin");
        login.AreaCode = QStringLiteral("01");
        login.StationCode = QStringLiteral("001");
        login.ScratchTableName = QString::fromLatin1(Scratch);
    }
    static QString u8(const char* text) { return QString::fromUtf8(text); }

    void addMember(const QString& id, const char* balance, int usesLeft = 0, bool overdraft = false) const
    {
        fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, Status, hyfl, czje, Ktz, kjf, xfcs, DayUse, dqjf, xfze) "
                                "VALUES (?, ?, ?, 'KY', 'CZ', ?, ?, 1, ?, 0, 0, 0)"),
                 {id, id, u8("张三"), yuan(balance).toVariant(), overdraft ? 1 : 0, usesLeft});
    }
    Money memberMoney(const QString& id, const char* column) const
    {
        return Money::fromVariant(member(id).value(QString::fromLatin1(column)));
    }
    QSqlRecord header(const QString& bill) const
    {
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM Jzzd WHERE Zdh = ?"), {bill});
        return q.next() ? q.record() : QSqlRecord();
    }
    // Every row of the table as text, in a fixed order: to compare a table before and after.
    QStringList snapshot(const QString& table) const
    {
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM %1").arg(table));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
            rows << cells.join(u'|');
        }
        rows.sort();
        return rows;
    }

    // G1 38.00 + G2 2 x 25.00: a bill of 88.00, settled in cash unless adjust says otherwise.
    QString settle(const std::function<void(SettleRequest&)>& adjust = {})
    {
        if (lineCount() == 0) bookEightyEight();
        SettleRequest r = settleOf(BuildBill(*fdm, request()));
        if (adjust) adjust(r);
        const SettleResult result = Settle(*fdm).Run(r);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        return result.billNumber;
    }

    BillUnderEdit load(const QString& bill) const
    {
        const std::optional<BillUnderEdit> loaded = LoadBillForEdit(*fdm, bill, QString::fromLatin1(Scratch));
        EXPECT_TRUE(loaded.has_value());
        return loaded.value_or(BillUnderEdit());
    }
    CheckoutBill figure(const BillUnderEdit& bill, const QString& scheme = QString(), const QString& memberId = QString(),
                        int usesLeft = 0) const
    {
        EditFigureRequest r;
        r.scratchTableName = QString::fromLatin1(Scratch);
        r.schemeCode = scheme;
        r.memberId = memberId;
        r.cardUsesLeft = usesLeft;
        r.deposit = bill.deposit;
        r.rounding = DueRounding::Read(*fdm);
        return RecalcEditedBill(*fdm, r);
    }
    // The loaded bill refigured and paid in cash.
    ResettleRequest resettleOf(const BillUnderEdit& bill, const CheckoutBill& figures) const
    {
        ResettleRequest r;
        r.loaded = bill;
        r.bill = figures;
        r.scratchTableName = QString::fromLatin1(Scratch);
        NameTheSitesPaymentMethods(r);
        r.cash = figures.balance;
        r.operatorCode = QStringLiteral("Admin");
        r.stationCode = QStringLiteral("001");
        return r;
    }
};
