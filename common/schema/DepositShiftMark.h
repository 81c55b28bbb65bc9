#pragma once

class TFdm;

// The migration that gives each deposit the mark of the handover that took it (Yfk_jbbc).
inline constexpr int DepositShiftMarkVersion = 21;

// Deposits carry their handover's mark, as payments do, so a shift's sheet finds the deposits
// taken and handed back in it. Those taken before the last handover of the site are marked as
// handed over (empty): their shift cannot be told any more.
void AddDepositShiftMark(TFdm& fdm);
