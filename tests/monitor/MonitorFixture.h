#pragma once
#include <array>
#include "booking/ConsumptionLine.h"
#include "support/DbFixture.h"
#include "sweep/SweepClock.h"
#include "sweep/SweepPass.h"
#include "sweep/TagRules.h"

// A clock the test sets.
class FixedClock : public SweepClock {
public:
    QDateTime now;
    QDateTime Now() override { return now; }
};

// The small catalogue below, on any database.
void SeedMonitorCatalogue(TFdm& fdm);

// A small catalogue for the tag passes:
// - category MP 门票; items MP01 浴资 38.00, MP05 加收浴资 20.00, GY01 过夜费 30.00;
// - bath-fee items: kind 男宾 MP05; kind 双项 MP05 and MP01; kind 缺项 the vanished item GONE;
//   kind 无项 has none.
class MonitorTest : public DbTest {
protected:
    void SetUp() override;

    static QDateTime at(int day, const char* time);  // day 1 = 2024-03-01
    // An issued tag (or, with status 0, a free one) whose clocks stand at issued.
    void issue(const QString& tag, const QString& kind, const QDateTime& issued, const QString& mainTag = QString(),
               bool waivesOvernight = false, int status = 1);
    // Runs one sweep of the tag passes at the given time on the given data module.
    SweepReport sweepAt(const QDateTime& now, const TagRules& rules, TFdm* on = nullptr);
    // Two monitors, each on a connection of its own, sweep at the same moment; each must end
    // without a failure. Gives what each booked.
    std::array<int, 2> twoMonitorsSweepAt(const QDateTime& now, const TagRules& rules);
    static TagRules bathFee(int hours, int minutes);
    static TagRules overnight(const char* from, const char* to, const QString& item = QStringLiteral("GY01"));

    QList<ConsumptionLine> linesOn(const QString& tag) const;  // by booking time, then key
    QList<QDateTime> lineTimes(const QString& tag) const;
    QDateTime clock(const QString& tag, const char* column) const;
    QString seriesCode() const;
    int lineCount() const;
};
