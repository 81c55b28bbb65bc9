#pragma once
#include "BookingFixture.h"

// The booking catalogue with stock kept: 10 of YL01 (可乐 6.00, may be given free) in kcmx;
// lines are booked by operator "001" unless told otherwise.
class OrderTest : public BookingTest {
protected:
    void SetUp() override;

    BookingContext stockDesk{QStringLiteral("001"), QStringLiteral("01"), true};

    // Books the item on the tag and returns its LineId.
    QString book(const QString& tag, const QString& item, const QString& quantity, const QString& price = QString(),
                 const QString& operatorCode = QStringLiteral("001"));
    ConsumptionLine line(const QString& lineId) const;
    bool lineExists(const QString& lineId) const;
    Quantity stock() const;
    QString column(const QString& sql, const SqlParams& params = {}) const;
    QStringList logTexts(const QString& category) const;
};
