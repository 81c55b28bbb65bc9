#pragma once
#include "../OrderFixture.h"
#include "takeout/TakeoutSales.h"

// Operator 001's take-out basket: 可乐 6.00 x2 (plain), 毛巾 2.00 x1 given free, 浴资 38.00 x1
// charged at 90%: xf 50.00, yh 3.80, zs 2.00, due 46.20. Stock is kept (可乐 10 before booking).
class TakeoutTest : public OrderTest {
protected:
    void SetUp() override;

    QString bookTakeout(const QString& item, const QString& quantity, const QString& operatorCode = QStringLiteral("001"));
    void setRounding(const QString& digits, const QString& mode) const;
    TakeoutBill openBill(const QString& operatorCode = QStringLiteral("001"));
    TakeoutSettleResult settle(const TakeoutBill& bill, const QString& method, const QString& payment);
    int basketSize(const QString& operatorCode = QStringLiteral("001")) const;
    int rows(const QString& table) const;

    QString plain, gift, discounted;
};
