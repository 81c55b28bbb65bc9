#pragma once
#include <QString>

struct LoginState;
class SingleInstanceGuard;
struct SlipSession;

// The first steps of a staff program (cashier, back office): one copy per machine and the
// component file beside the program registered. False: the program ends (the reason has been shown).
bool StartStaffProgram(SingleInstanceGuard& guard);

// What the slip module prints for: the logged-in operator's station, area and chosen member.
SlipSession SessionOf(const LoginState& state);
