#pragma once
class TFdm;

// One discount entry per item and level or scheme, held by a unique index; of duplicates
// already stored the first (the one the checkout applied) stays.
// The migration that brought it.
inline constexpr int UniqueDiscountEntriesVersion = 7;
void MakeDiscountEntriesUnique(TFdm& fdm);
