#pragma once
#include "SweepPass.h"
#include "TagRules.h"
#include <QDateTime>
#include <QHash>
#include <QStringList>

// An issued tag's row as the tag passes read it under its lock.
struct SweptTag {
    bool issued = false;
    QString kind, mainTag;
    QDateTime bathFeeClock, overnightClock;
    bool waivesOvernight = false;
};

// ChargeBathFeeTags: once an issued tag's bath-fee clock (yzsj) plus the rule's delay has
// passed, books each bath-fee item of the tag's kind, timed when it fell due, and moves the
// clock on by the rule's whole hours once per item. One charge per tag and sweep, so missed
// lines after a pause come one per sweep.
class BathFeePass : public SweepPass {
public:
    explicit BathFeePass(const TagRules& rules) : m_rules(rules) {}
    QString Name() const override { return QStringLiteral("加收浴资"); }
    void Run(SweepContext& context) override;

private:
    int chargeTag(SweepContext& context, const QString& tag, const SweptTag& state,
                  const QHash<QString, QStringList>& itemsOfKind) const;
    TagRules m_rules;
};

// ChargeOvernightFeeTags: while the server's time lies inside today's overnight window, books
// the overnight item once for each issued tag whose overnight clock (gyfsj) has passed, timed
// at that clock's date and the window's start, and moves the clock on by a day. The main tag
// of an open room that waives the fee (spgyf) is skipped and keeps its clock.
class OvernightFeePass : public SweepPass {
public:
    explicit OvernightFeePass(const TagRules& rules) : m_rules(rules) {}
    QString Name() const override { return QStringLiteral("加收过夜费"); }
    void Run(SweepContext& context) override;
    // A window whose end lies before its start never holds.
    static bool InWindow(const QTime& time, const QTime& from, const QTime& to) { return from <= time && time <= to; }

private:
    int chargeTag(SweepContext& context, const QString& tag, const SweptTag& state) const;
    TagRules m_rules;
};
