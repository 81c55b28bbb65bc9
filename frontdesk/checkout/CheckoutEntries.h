#pragma once

class TFsfjz;

// What the checkout window hands to the windows built beside it. Each entry works on the
// window's state and rebuilds its bill where the result changes it.

// 结账[+]: settles the bill the window shows (TFsfjz::Bill) with its payments.
void SettleCheckout(TFsfjz& window);
// 会员刷卡: reads a member card; sets the member, his level and the card's payment.
void ChooseMemberCard(TFsfjz& window);
// 查看手牌: the group's tags, to regroup them.
void ViewCheckoutGroup(TFsfjz& window);
