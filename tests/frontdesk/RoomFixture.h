#pragma once
#include "BookingFixture.h"
#include "rooms/RoomOpening.h"

// The booking catalogue and tags, plus guest rooms of area "01" and their billing schemes:
// - items JB01 基本时 60.00, ZJ01 中间时 100.00 and MD01 买断 200.00 (category MP);
// - schemes K0 (kind 0: JB01 3 h, buy-out MD01 12 h), K0E (kind 0 without a basic item, 3 h),
//   K1 and K2 (kinds 1 and 2), S3 (stage kind 3: JB01 3 h, ZJ01 6 h, MD01 12 h, jbmd set) and
//   S4 (stage kind 4 without a middle item);
// - room type T1 标准间; rooms 101 free, 205 dirty, 301 occupied, 401 under repair, 501 free of
//   area "02"; hand tags 101, 205, 301 (男宾手牌, free) of area "01".
class RoomTest : public BookingTest {
protected:
    void SetUp() override;

    RoomOpeningContext station{QStringLiteral("001"), QStringLiteral("S01")};

    // A request for the rows, "tag" or "tag:room", with the scheme and reminder minutes 15.
    static RoomOpeningRequest request(const QStringList& rows, const QString& scheme = QStringLiteral("K0"));
    QSqlRecord roomRow(const QString& room) const;
    QSqlRecord stayOf(const QString& room) const;
    int count(const char* table) const;
    // What the busy night and the several-stations site add first: room 301 free, item YL03
    // 矿泉水 0.33 (a price with cents that halve unevenly), member M001 with 1000.00 stored.
    void addBusySiteBasics();
};
