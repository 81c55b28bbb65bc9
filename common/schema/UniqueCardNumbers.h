#pragma once

class TFdm;

// One card number names one member: two stations issuing the same number give one card.
void MakeCardNumbersUnique(TFdm& fdm);
