#pragma once

class TFdm;

// The on-account ledger by the bill a charge came from: a bill's re-settle gives back and deletes
// its charge, and a customer's payment draws its number from the ledger's bill numbers; without
// this index each reads every charge and payment the site ever booked.
void CreateOnAccountBillIndex(TFdm& fdm);
