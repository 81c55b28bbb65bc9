#pragma once
#include "checkout/TFhysk.h"

// 会员刷卡 of the bill modification: the checkout's member dialog with the modification window
// as its target, without the daily-use reset.
class TFxghysk : public TFhysk {
    Q_OBJECT
public:
    explicit TFxghysk(MemberCardTarget& target, QWidget* parent = nullptr);
};
