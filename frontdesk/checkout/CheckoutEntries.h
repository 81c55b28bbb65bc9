#pragma once
#include <QString>
#include <functional>
#include <optional>

class BillWindow;
class QPushButton;
struct SettleRequest;

// What the checkout window hands to the entries built beside it. Each takes what the window
// built (its request, its group) and the window's bill part; what follows in the window is the
// window's own.

// 结账[+]: settles the request with its payments and prints; a group without lines or deposit
// only has its tags released. A bill whose lines changed meanwhile is built again by
// rebuildBill; settleButton is disabled while the settle runs. True when done: the window
// then empties its payer and closes.
bool SettleCheckout(BillWindow& window, const SettleRequest& request, QPushButton* settleButton,
                    const std::function<bool()>& rebuildBill);
// 会员刷卡: reads a member card; sets the member, his level and the card's payment.
void ChooseMemberCard(BillWindow& window);
// 查看手牌: the group's tags, to regroup them. The group's main tag when they changed.
std::optional<QString> ViewCheckoutGroup(BillWindow& window, const QString& groupMainTag, const QString& checkoutTag);
