#pragma once
#include "BookingFixture.h"
#include "checkout/CheckoutBill.h"
#include "checkout/Settle.h"
#include <QSqlRecord>

// The booking catalogue (G1 + G2 in use in area "01", A01/A02 free, C01 of area "02") with
// helpers to book open lines, schemes and deposits for the checkout.
class CheckoutTest : public BookingTest {
protected:
    void SetUp() override;

    // An open line on the tag, billed to the group; the amount is price x quantity.
    void addLine(const QString& tag, const QString& group, const QString& item, const char* price, const char* quantity,
                 bool gift = false) const;
    // Puts the tag in use in the group (and the area).
    void issue(const QString& tag, const QString& group, const QString& area = QStringLiteral("01")) const;
    void addScheme(const QString& code, const char* kind, bool offered, bool isDefault, int fromDays, int toDays) const;
    void grant(const QString& operatorCode, const QString& scheme) const;
    void addEntry(const QString& scheme, const QString& item, const char* kind, const char* ratio, const char* price) const;
    void addDeposit(const QString& id, const QString& tag, const char* amount, const QString& bill) const;
    void setParameter(const QString& code, const QVariant& intValue, const QString& zm = QString(),
                      const QString& zm1 = QString()) const;
    QString mainOf(const QString& tag) const;
    QStringList groupOfLines(const QString& group) const;  // fth of TLbxf rows with xfhb = group

    BillRequest request(const QString& group = QStringLiteral("G1"), const QString& scheme = QString()) const;
    // G1 38.00 + G2 2 x 25.00: a bill of 88.00.
    void bookEightyEight() const;
    // The settle of the group's bill by Admin at station 001 over the scratch table, the balance in cash.
    SettleRequest settleOf(const CheckoutBill& bill, const QString& group = QStringLiteral("G1")) const;

    QSqlRecord member(const QString& id) const;
    int count(const QString& table, const QString& where = QStringLiteral("1 = 1"), const SqlParams& params = {}) const;
    // "name=amount" of the bill's payments, in the order written.
    QStringList payments(const QString& bill) const;
    static constexpr const char* Scratch = "LsAdmin";
};
