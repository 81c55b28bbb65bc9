#pragma once
#include "data/Money.h"
#include <QDateTime>
#include <QString>

class TFDMRep;
struct SlipResult;

// A listed top-up record, as the reprint needs it.
struct TopUpRecordRow {
    QString number;    // Czdh
    QString memberId;  // CzHyId
    QDateTime created;
    QString remark;    // CzRemark
    Money credited;    // Czczje, negative for a withdrawal
};

// What the reprint hands to the slip module: the top-up slip with its kind text, or for a
// withdrawal (its number has no "CZ") the withdrawal slip with the amount paid out.
struct TopUpReprint {
    bool withdrawal = false;
    QString number;
    QString memberId;
    QString time;
    QString kind;    // top-up: "发卡充值(补)" or "充值单(补)"
    QString amount;  // withdrawal: the amount paid out
};
TopUpReprint PrepareTopUpReprint(const TopUpRecordRow& row);
SlipResult PrintTopUpReprint(TFDMRep& slips, const TopUpReprint& reprint);
