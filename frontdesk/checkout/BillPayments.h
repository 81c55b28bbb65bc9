#pragma once
#include "Tender.h"
#include <QString>
#include <array>

// What the settle and the re-settle take of the payment area alike: who pays, how much by
// which method, who takes the money, and the member's points.
struct BillPayments {
    QString memberId;                         // empty: no member
    QString memberName = QStringLiteral("无");
    Money cash;                               // cash kept: tendered less change; negative hands money back
    std::array<Money, Tender::SlotCount> amounts{};
    std::array<QString, Tender::SlotCount> slotNames{};  // Fkmx.fkmc of each non-cash slot
    QString countCardMethod;
    int countCardUses = 0;
    QString operatorCode;
    QString stationCode;
    bool pointsEnabled = false;
    qint64 moneyPerPoint = 0;                 // 0: no points
};
