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

// 结账 of the bill modification: replaces the settled bill by the edited one under the same
// number, in one transaction. Under the locks of the bill and the member cards involved it
// checks that the bill is still as loaded, gives back what the old bill took (card amounts,
// count-card uses, points, the on-account charge), deletes its payments, lines, points,
// commissions and header, and writes them again from the edited bill stamped with the first
// checkout time; the stock follows the lines added, removed and changed. Tags, rooms and
// deposits stay as they are. Anything refused or failing leaves the database as it was.
ResettleResult Resettle(TFdm& fdm, const ResettleRequest& request);
