#pragma once
#include <functional>

struct SlipJob;
struct SlipResult;

// Sends a report that a window built through the program's slip module and tells the operator
// about a failure.
using SlipPrint = std::function<SlipResult(const SlipJob& job)>;
