#pragma once
#include "checkout/BillPayments.h"

// The payment methods of the test sites, by the names a checkout writes into its payment rows:
// each slot's beside cash, and the count card's.
inline void NameTheSitesPaymentMethods(BillPayments& r)
{
    auto u8 = [](const char* text) { return QString::fromUtf8(text); };
    r.slotNames = {u8("会员储值卡"), u8("挂账"), u8("银联卡"), u8("支票"), u8("美团"), u8("其他4"), u8("其他5"), u8("其他6")};
    r.countCardMethod = u8("次卡");
}
