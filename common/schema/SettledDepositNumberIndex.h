#pragma once

class TFdm;

// The settled deposits by their number: a deposit taken looks among them for a number of the
// day above the last one its series drew, which without this index reads every deposit the
// site ever settled.
void CreateSettledDepositNumberIndex(TFdm& fdm);
