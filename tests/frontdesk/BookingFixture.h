#pragma once
#include "booking/BookingResult.h"
#include "booking/ConsumptionLine.h"
#include "support/DbFixture.h"
#include <QSqlRecord>

// A small catalogue and a few hand tags of area "01" for the booking services:
// - categories MP 门票 and YL 饮料; items MP01 浴资 38.00, MP02 拖鞋 5.50, MP03 毛巾 2.00 (MP),
//   YL01 可乐 6.00 and YL02 果汁 3.33 (YL);
// - kind 男宾手牌 has the admission items 01 MP01 x1, 02 MP02 x2, 03 the vanished item GONE,
//   04 MP03 x1.5 and the non-admission item 05 YL01; kind 女宾手牌 has 06 MP01 x1;
// - free tags A01, A02 (男宾手牌), F01 (女宾手牌), B01 (免费手牌, no items), C01 (男宾手牌 of area
//   "02"); the group G1 (main) + G2, both in use.
class BookingTest : public DbTest {
protected:
    void SetUp() override;

    BookingContext desk{QStringLiteral("001"), QStringLiteral("01"), false};

    QString today() const { return fdm->ServerNow().toString(QStringLiteral("yyMMdd")); }
    QString seriesCode() const;
    QSqlRecord tagRow(const QString& tag) const;
    // The open lines booked on the tag, by line number.
    QList<ConsumptionLine> linesOn(const QString& tag) const;
    int lineCount() const;
    // Puts a line with the given number in the way, so that the booking that draws it fails.
    void blockLineId(const QString& lineId) const;
};
