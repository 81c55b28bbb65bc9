#pragma once
#include "data/ShiftCodes.h"
#include "data/Money.h"
#include "slips/SlipJobs.h"
#include <QDateTime>
#include <QList>
#include <QString>

// What a run of the shift report is for: the handover itself, a look at the open shift
// before it, or a reprint of the operator's last handover.
enum class ShiftMode { HandOver, Preview, Reprint };
QString ShiftModeText(ShiftMode mode);  // "交班", "预览", "补"

struct PaymentTotal {
    QString method;     // Fkmx.fkmc
    Money countCard;    // paid with count-card methods (Fkfs.ck)
    Money other;        // paid with every other method
};

// Room deposits of the shift by payment method: taken (positive deposits) and handed back
// (negative ones), each positive. A deposit that pays part of a bill stays in the drawer: the
// bill's payments are what was paid on top of it, or the cash handed back from it.
struct DepositTotal {
    QString method;  // Yfk_Fkfs
    Money taken;
    Money givenBack;
};

// The figures of one shift report, all read from the database.
struct ShiftReport {
    ShiftMode mode = ShiftMode::Preview;
    QString operatorCode;
    QString number;  // the handover number; empty for a preview
    QDateTime start;
    QDateTime end;
    QDateTime printedAt;  // server time
    Money topUpReceived;  // sum of Czssje of the top-ups
    Money topUpBonus;     // sum of Czczje - Czssje of the top-ups
    Money withdrawn;      // cash paid out of member cards (会员取现), positive
    QList<PaymentTotal> payments;
    QList<DepositTotal> deposits;
    Money depositsTaken() const;
    Money depositsGivenBack() const;
    QList<NamedCount> valueCardMembers;     // stored-value cards issued, by VIP level
    QList<NamedCount> discountCardMembers;  // discount cards issued, by VIP level
    QList<NamedCount> tagsInHouse;          // by tag kind
    QList<NamedCount> tagsLeft;             // by tag kind
    int totalTags() const;
};

inline const QString ShiftReportTemplate = QStringLiteral("换班管理");

// The report as the template "换班管理" sees it. It always opens in the preview, from which
// the operator prints to the station's receipt printer (or chooses one when none is named).
SlipJob BuildShiftReport(const StationPrinting& station, const ShiftReport& report);
