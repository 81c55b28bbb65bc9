#pragma once
#include "BillEdit.h"
#include "checkout/BillPayments.h"
#include <QString>

class TFdm;

// What the modification window hands to the re-settle: the bill as loaded, the edited bill as
// RecalcEditedBill figured it (its lines are in the scratch table) and the payments (the
// on-account slot is not paid here).
struct ResettleRequest : BillPayments {
    BillUnderEdit loaded;
    CheckoutBill bill;
    QString scratchTableName;
    QString schemeName;  // picked in the modification; empty: the bill keeps its own
    bool stockKeeping = false;
};

struct ResettleResult {
    bool ok = false;
    QString message;  // the refusal or "结账失败！"
    QDateTime modificationTime;
    qint64 points = 0;
};

inline constexpr QStringView BillChangedText = u"该账单已被修改，请重新打开！";
// The place of a re-settle's payments, as a refusal of a method names it.
inline constexpr QStringView ResettlePlace = u"改账";

// 结账 of the bill modification: replaces the settled bill by the edited one under the same
// number, in one transaction. It holds the payments to the payment rule (no on-account payment
// here); under the locks of the bill and the member cards involved it checks that the bill is
// still as loaded, gives back what the old bill took (card amounts, count-card uses, points, the
// on-account charge), deletes its lines, points, commissions, header and the payments not yet
// handed over, and writes them again from the edited bill stamped with the first checkout time.
// A payment already handed over stays on its sheet: the payments written are what the edited
// bill pays by each method less what was handed over of it. The stock follows the lines added,
// removed and changed. Tags, rooms and deposits stay as they are. Anything refused or failing
// leaves the database as it was.
ResettleResult Resettle(TFdm& fdm, const ResettleRequest& request);
