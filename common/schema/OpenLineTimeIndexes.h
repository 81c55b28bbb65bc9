#pragma once

class TFdm;

// An open line has no checkout, handover or day-close time yet: those are written as a settle
// copies it into the settled lines. Their period indexes on the open lines held nothing but empty
// times, yet every line booked, settled or moved back paid for them, and more as the day fills.
// They now index only the lines that carry such a time: none that this program writes, so a line
// costs them nothing, while a look for open lines by one of these times still finds its rows (or
// that there are none) through its index.
void IndexOpenLinesOnlyBySetSettleTimes(TFdm& fdm);
