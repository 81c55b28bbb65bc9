#pragma once
#include "data/Money.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class TFdm;

// A member as the points form finds him.
struct PointsMember {
    QString id;
    QString cardNumber;  // hybh
    QString selfNumber;  // CardNum
    QString name;
    QString phone;
    Quantity points;
};

// Members whose card number, name, telephone or own number contains the text (trimmed,
// without regard to case; "%" and "_" are plain characters). Empty text: nobody. Throws DbError.
QList<PointsMember> SearchPointsMembers(TFdm& fdm, const QString& text);
// The one member the text designates among the matches: the only match, or the one whose card
// number or own number is the text itself. Nothing when the operator must choose.
const PointsMember* DesignatedMember(const QList<PointsMember>& matches, const QString& text);

// Points exactly as held: "10.6", "-3", "0".
QString PointsText(const Quantity& points);
// The form's proposal: take all the points away ("-10.6"; "-0" for none); for a negative
// balance the points that bring it back to 0.
QString ProposedAdjustment(const Quantity& points);

inline const QString NoAdjustmentText = QStringLiteral("请输入本次冲减积分！");
// The points typed: a number other than 0; nothing when refused.
std::optional<Quantity> ParseAdjustment(const QString& text);

struct PointsAdjustment {
    QString memberId;
    Quantity points;  // signed
    QString remark;
    QString operatorCode;
    QString stationCode;
};
struct PointsResult {
    bool ok = false;
    QString message;  // "操作成功！" or "操作失败！"
    QString number;
};
// Adds the points to the member (they may go below 0) and writes the ledger row "冲减积分" in one
// transaction under the member's lock.
PointsResult AdjustPoints(TFdm& fdm, const PointsAdjustment& adjustment);
