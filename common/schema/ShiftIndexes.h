#pragma once

class TFdm;

// The rows of the open shift found by their mark and time together (a settled bill, payment,
// member, top-up, commission, settled tag by area), and an operator's handovers by their end:
// what a till reads at each step then costs the same on a site with years of business behind
// it, whatever the database's statistics say. Each replaces the index on the mark alone.
void CreateShiftIndexes(TFdm& fdm);
