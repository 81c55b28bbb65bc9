#pragma once
#include "TagChange.h"
#include <QStringView>

class TFdm;

inline constexpr QStringView FillInTagNumberText = u"请填写手牌号！";
inline constexpr QStringView NoSuchTagText = u"该手牌不存在！";
inline constexpr QStringView NotIssuedNoReturnText = u"该手牌还没有发,不需要退！";
inline constexpr QStringView TagLockedText = u"该手牌被锁定,不能进行此操作！";
inline constexpr QStringView TagHasConsumptionText = u"该手牌有消费信息,不能进行退牌！";
inline constexpr QStringView TagHasDepositText = u"该手牌有押金未退,不能进行退牌！";
inline constexpr QStringView TagRefundElsewhereText = u"该手牌的消费已有退单在其他手牌组,不能进行退牌！";
inline constexpr QStringView ReturnFailedText = u"退牌失败！";
// "该手牌已超过" + minutes + "分,不能进行退手牌！"
QString ReturnTooLateText(int minutes);

// Takes back a tag that is not wanted after all, in one transaction: it must not be free or
// held, carry no line but admission items, hold no guest room and, with the system parameter
// "SPTD", have been issued no more than that many minutes ago; its open deposits must have
// been handed back (they add up to zero; they then go with it). When it heads a group, the
// group with its lines passes to the first remaining member (board order). The tag becomes
// free and its admission lines are deleted with their refunds; a refund settled already, or
// open on a tag of another group (another guest's bill), refuses the return.
TagChange ReturnTag(TFdm& fdm, const QString& tag);
