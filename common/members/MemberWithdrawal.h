#pragma once
#include "data/Money.h"
#include <QDateTime>
#include <QString>

class TFdm;

// The amount typed for a withdrawal, checked against the balance shown: a positive number
// not above it.
struct WithdrawalCheck {
    QString refusal;  // empty: good
    Money amount;
    bool ok() const { return refusal.isEmpty(); }
};
WithdrawalCheck CheckWithdrawalAmount(const QString& amount, const Money& balanceShown);

struct WithdrawalRequest {
    QString memberId;
    Money amount;
    QString operatorCode;
    QString stationCode;
};

struct WithdrawalResult {
    bool ok = false;
    QString message;  // "取现成功！" (and, when the lost link took its answer, that it was saved) or the refusal
    QString number;
    QDateTime bookedAt;
};

// Pays the amount out of a usable stored-value card: under the member's lock the balance is
// read again and must cover the amount (an overdraft is never paid out); the balance goes down
// and a negative record is written, all in one transaction. The cash leaves the drawer, so the
// record carries the station and the open shift mark as a top-up does, and the next handover
// stamps it and shows it on its own line.
WithdrawalResult Withdraw(TFdm& fdm, const WithdrawalRequest& request);

inline const QString OverBalanceText = QStringLiteral("取现金额超过卡内余额！");
