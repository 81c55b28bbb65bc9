#pragma once

class TFdm;

// An open line has no checkout, handover or day-close time yet: those are written as a settle
// copies it into the settled lines. Their period indexes on the open lines hold nothing but
// empty times, yet every line booked, settled or moved back pays for them, and more as the day
// fills. A look for open lines by one of these times reads the day's open lines instead.
void DropOpenLineSettleTimeIndexes(TFdm& fdm);
