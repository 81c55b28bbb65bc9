#pragma once
#include "BillPayments.h"
#include "CheckoutBill.h"
#include "payments/PaymentMethodRule.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class TFdm;

// What the checkout hands to the settle: the bill as BuildBill priced it (the settle writes its
// lines to the scratch table, where the printed bill finds them), the payments and who pays.
struct SettleRequest : BillPayments {
    CheckoutBill bill;
    QString groupMainTag;
    QString checkoutTag;
    QString scratchTableName;
    QString schemeName = QStringLiteral("无");
    QString accountCustomerCode = QStringLiteral("*");
    QString accountCustomerName = QStringLiteral("*");
    QStringList heldTags;                     // in list order; the first becomes their main tag
    bool dirtyRooms = false;                  // SYZF: rooms left dirty (5) instead of free (0)
};

struct SettleResult {
    bool ok = false;
    // The refusal or "结账失败！"; on success empty, or that the settle was found saved after the
    // lost link took its answer.
    QString message;
    QString billNumber;
    QDateTime settleTime;  // the server's time of the settle or release
    qint64 points = 0;    // credited to the member
};

// The settle's checks of the payment, which need no database: the refusal, or empty when the
// amounts are whole, cover the balance and name the member or customer they charge. The checkout
// runs them before it asks about held tags; the settle runs them again.
QString SettlePaymentRefusal(const SettleRequest& request);

// The payment rule over a bill's payments (payments/PaymentMethodRule): cash, each slot's method by
// what the slot carries out (the member card's stored value, the count card's uses; the on-account
// slot the customer's account where the place carries it, else nothing) and every other slot
// nothing. The first refusal, naming the place; empty when every method may be taken there.
QString BillPaymentsRefusal(const PaymentMethodBook& book, const BillPayments& payments, QStringView place,
                            bool carriesOnAccount);

// 结账: writes the settled bill in one transaction. It holds the payments to the payment rule, then
// under the locks of the group's rooms, tags and member card it checks that the group's open lines are still the billed ones, draws the
// bill number, writes Jzzd, Fkmx, JzSph, Ygtcmx, jfmx and Cus_FKls, moves the lines to lbxf
// and the stays and deposits to their settled tables, charges the member and the on-account
// customer, frees the rooms and frees or holds every tag of the group. Anything refused or
// failing leaves the database as it was.
class Settle {
public:
    explicit Settle(TFdm& fdm) : m_fdm(fdm) {}
    SettleResult Run(const SettleRequest& request);

    // The checkout of a group without lines and without an open deposit: its stays are
    // archived under no bill, its rooms freed, its tags freed or held. The freed tags replace
    // the scratch table's rows (Fth), for their shoe slips; also returned in freedTags.
    // Given the tags of the bill shown (billedTags), a group that is no longer that one (a tag
    // released and issued again, joined or gone) is refused. "销牌失败！" or a refusal on failure.
    SettleResult ReleaseTagsOnly(const QString& groupMainTag, const QStringList& heldTags, bool dirtyRooms,
                                 const QString& scratchTableName, QStringList* freedTags = nullptr,
                                 const std::optional<QList<BilledTag>>& billedTags = std::nullopt);

private:
    TFdm& m_fdm;
};

// Fkmx.fkcode of the member-card and count-card rows: a re-settle finds them by it, whatever
// the method is called by then.
inline constexpr QStringView MemberCardPaymentCode = u"hyk";
inline constexpr QStringView CountCardPaymentCode = u"ck";

// The commissions of the lines in the scratch table under the bill (Ygtcmx), by each item's
// current rule; part of the settle's transaction. Throws DbError.
void WriteCommissions(TFdm& fdm, const QString& scratchTableName, const QString& billNumber, const QDateTime& time,
                      const QString& stationCode);

// The next bill number of the settle's day: "yyMMdd" + a four-digit serial over Jzzd.Zdh. Drawn
// inside the settle's transaction, after its locks. Throws DbError.
QString DrawBillNumber(TFdm& fdm, const QDateTime& settleTime);

inline constexpr QStringView SettleFailedText = u"结账失败！";
// The place of a checkout's payments, as a refusal of a method names it.
inline constexpr QStringView SettlePlace = u"结账";
inline constexpr QStringView LinesChangedText = u"消费已变动，请重新结账！";
// An empty bill of a tag that is not in use (a free tag): there is nothing to settle.
inline constexpr QStringView NotIssuedText = u"该手牌没有发出，无需结账！";
