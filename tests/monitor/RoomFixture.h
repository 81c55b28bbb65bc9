#pragma once
#include "MonitorFixture.h"
#include <QVariantMap>

// Guest rooms for the room passes, on top of the tag catalogue:
// - category BF 客房; items JB01 基本时长 60.00, MD01 买断 88.00, CS01 超时 10.00,
//   ZJ01 中间时长 40.00, Z000 零价中段 0.00, QR01 全日租 200.00, BR01 半日租 100.00.
class RoomTest : public MonitorTest {
protected:
    void SetUp() override;

    // The stay's clocks; an empty mark or period start takes the paid time / opening time.
    struct Clocks {
        QDateTime opened, start, paid, first, second;
        int buyOut = 0;
        int stage = 0;
        bool noSecondMark = false;  // FrTsj left empty
    };

    // A scheme of the kind; columns names Time_Fee columns, the others stay empty.
    void scheme(const QString& code, int kind, const QVariantMap& columns);
    // Occupies the room under the scheme: tag "R" + room issued, BFH busy, the stay "S" + room.
    void open(const QString& room, const QString& schemeCode, const Clocks& clocks);
    static QString tagOf(const QString& room) { return QStringLiteral("R") + room; }
    // A line on the room's tag as the front desk or an earlier sweep left it.
    void addLine(const QString& room, const QString& item, const QString& mode, const char* amount,
                 const QDateTime& at, bool locked = false, const QString& zdsp = QStringLiteral("*"));
    // The front desk's refund of the whole line (one unit), open on the line's own tag.
    void refundLine(const QString& key, const char* amount, const QDateTime& at);

    SweepReport sweep(const QDateTime& now) { return sweepAt(now, TagRules{}); }
    // One text per line of the room's tag, by booking time then key:
    // "item mode origin quantity amount day hh:mm:ss" and " L" for a locked line.
    QStringList lines(const QString& room) const;
    QStringList keys(const QString& room) const;
    QDateTime stayTime(const QString& room, const char* column) const;
    int stayInt(const QString& room, const char* column) const;
    // "Jssj Fr_sj FrTsj" as "hh:mm" (day + 1 once past the first day; "-" when empty).
    QString marks(const QString& room) const;
};
