#pragma once

class TFdm;

// The billing monitor looks, at every sweep, for the tags in use whose bath-fee or overnight
// clock has run out. Found by their state and clock, a sweep costs what is due rather than a
// read of every tag the site has, however many a busy day leaves in use.
void CreateTagClockIndexes(TFdm& fdm);
