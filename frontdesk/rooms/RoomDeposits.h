#pragma once
#include "slips/SlipJobs.h"
#include <QString>
#include <QStringView>

class TFdm;

inline constexpr QStringView DepositNoMethodText = u"请选择付款方式！";
inline constexpr QStringView DepositBadAmountText = u"付款金额有误！";
inline constexpr QStringView DepositZeroAmountText = u"付款金额不能为零！";
inline constexpr QStringView DepositFailedText = u"操作失败！";
inline constexpr QStringView DepositTagNotInUseText = u"该手牌没有使用,不能收押金！";
inline constexpr QStringView DepositRoomLeftText = u"该客房已不是该手牌开房,不能收押金！";
// The place a deposit is taken at, as a refusal of its method names it.
inline constexpr QStringView DepositPlace = u"押金";

struct DepositInput {
    QString tag;     // the room's tag
    QString room;    // empty: a deposit on the tag alone
    QString method;  // Fkfs.Fkfsmc
    QString amount;  // as typed; may be negative, not zero
    QString remark;
};

struct DepositResult {
    enum class Focus { None, Method, Amount };
    bool ok = false;
    QString id;  // Yfk_id of the deposit taken
    Focus focus = Focus::None;
    QString message;  // the refusal; on success empty, or that it was saved when the lost link took its answer
    QString error;
    explicit operator bool() const { return ok; }
};

// Takes a deposit on the room's tag in one transaction at the server time. The tag's group is
// locked first and a tag that is not in use by a guest (freed a moment ago by another station,
// or stopped by the back office) is refused, so a deposit never lands on a free or stopped tag
// nor slips past a checkout in progress. A room given must still be open for the tag: a window
// left open across its guest's checkout takes nothing for the next guest of the tag. Its
// number is the server date "yymmdd" and a four-digit serial, drawn inside the transaction
// and never one the day has given out before, open (BFYfk) or archived (Jz_BFyfk: settled, or
// handed back and cleared with its tag). A deposit moves nothing but the drawer's money: a method
// switched off, or one that moves a balance (the member card, the count card, on account), is
// refused by the payment rule, as the window does not offer it.
DepositResult TakeDeposit(TFdm& fdm, const QString& operatorCode, const QString& stationCode, const DepositInput& input);

// The open deposits of the tag, oldest first (newest first with newestFirst).
QString DepositListSql(bool newestFirst);

// One more print of the deposit. Throws DbError.
void CountDepositPrint(TFdm& fdm, const QString& depositId);

// The deposit slip of the station's paper ("押金单", "押金单58", ...) over the station row
// and the deposit list; "收银员" is the operator.
SlipJob BuildDepositSlip(const StationPrinting& station, const QString& operatorCode, const SlipDataset& deposits);
