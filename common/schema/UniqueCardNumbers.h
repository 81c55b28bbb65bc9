#pragma once
#include <QString>

class TFdm;

// One card number names one member: two stations issuing the same number give one card.
// The migration that brought it.
inline constexpr int UniqueCardNumbersVersion = 8;
void MakeCardNumbersUnique(TFdm& fdm);
// The card numbers more than one member holds, each with its members, for the operator; empty
// when every number is unique (the database can then enforce it).
QString DuplicateCardNumbers(TFdm& fdm);
