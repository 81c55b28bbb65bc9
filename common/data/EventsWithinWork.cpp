#include "EventsWithinWork.h"
#include <algorithm>
#include <vector>

namespace {
thread_local int stretches = 0;
// The stretch depth each open transaction of this thread began at, oldest first.
thread_local std::vector<int> openAt;
}  // namespace

EventsWithinWork::EventsWithinWork() { ++stretches; }

EventsWithinWork::~EventsWithinWork() { --stretches; }

int EventsWithinWork::Depth() { return stretches; }

OpenTransactionMark::OpenTransactionMark() { openAt.push_back(stretches); }

OpenTransactionMark::~OpenTransactionMark() { openAt.pop_back(); }

bool OpenTransactionMark::OneBegunOutsideThisStretch()
{
    return std::any_of(openAt.begin(), openAt.end(), [](int depth) { return depth < stretches; });
}
