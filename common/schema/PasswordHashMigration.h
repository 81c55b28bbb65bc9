#pragma once

class TFdm;

// Member card passwords (hy.hymm) and agreement customers' verification codes (Cus_Gz.CusPass)
// written in the clear before they were kept as salted hashes become hashes of the same text
// (trimmed); empty stays empty, meaning none is asked.
void HashMemberAndCustomerPasswords(TFdm& fdm);
