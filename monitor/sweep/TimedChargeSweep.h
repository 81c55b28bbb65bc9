#pragma once
#include "SweepPass.h"
#include <functional>
#include <memory>
#include <vector>

class SweepClock;
class TFdm;
struct TagRules;

// BookTimedCharges: one sweep runs its passes in order, each to the end of its selection.
// Nothing of the site is kept between sweeps: every sweep reads rooms and tags anew (only how
// the stays' time texts read as times is remembered).
class TimedChargeSweep {
public:
    TimedChargeSweep(TFdm& fdm, SweepClock& clock) : m_fdm(fdm), m_clock(clock) {}

    void AddPass(std::unique_ptr<SweepPass> pass) { m_passes.push_back(std::move(pass)); }
    const std::vector<std::unique_ptr<SweepPass>>& Passes() const { return m_passes; }

    // progress is called before each charge, so a long sweep can keep the heartbeat going.
    SweepReport BookTimedCharges(const std::function<void()>& progress = {});

private:
    TFdm& m_fdm;
    SweepClock& m_clock;
    std::vector<std::unique_ptr<SweepPass>> m_passes;
    StayTimes m_stayTimes;
};

// The monitor's sweep: the room passes by billing kind, then the bath-fee and overnight passes.
std::unique_ptr<TimedChargeSweep> MakeTimedChargeSweep(TFdm& fdm, SweepClock& clock, const TagRules& rules);
