/*
 * Settles a checkout from the request its window has built, and opens the member card and tag
 * group dialogs. SettleCheckout takes one of two ways: with no lines and no deposit it can hand
 * over to releaseOnly, which frees tags without a bill; otherwise it checks the payment, has held
 * tags confirmed, runs Settle and then prints. In both ways the boards are refreshed and slips
 * printed only after Settle reports ok, and the return value tells the caller whether the checkout
 * is done.
 */
#include "CheckoutEntries.h"
#include "dialogs/AskOrTell.h"
#include "BillWindow.h"
#include "CheckoutTag.h"
#include "Settle.h"
#include "TFhysk.h"
#include "TFjzlpts.h"
#include "TenderPanel.h"
#include "app/WaitCursor.h"
#include "commands/CommandGate.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include "slips/SlipJobs.h"
#include "tags/TFjzspcf.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString NoLinesQuestion = QStringLiteral("没有具体的消费明细,确定后将会打印去鞋单,是否继续？");

void refreshBoards(BillWindow& w, const QString& codes)
{
    // The Host callbacks are optional: each is tested before its call, so a host that leaves one
    // unset skips that step and the checkout still completes.
    if (w.Host().refreshRooms) w.Host().refreshRooms(codes);
}

// A group without lines or deposit: its tags are freed (or held) and no bill is written.
bool releaseOnly(BillWindow& w, const SettleRequest& request, const std::function<bool()>& rebuildBill)
{
    const SettleResult result =
        Settle(w.Data()).ReleaseTagsOnly(request.groupMainTag, request.heldTags, request.dirtyRooms,
                                         request.scratchTableName, nullptr, request.bill.billedTags);
    if (!result.ok) {
        TFWxts::ShowTip(result.message, &w);
        // LinesChangedText means the request no longer matches the stored lines, so the bill is
        // built again before the cashier can retry. Other refusals leave the bill as it is.
        if (result.message == LinesChangedText) rebuildBill();
        return false;
    }
    refreshBoards(w, request.bill.tagCodes);
    // There is no bill number on this path, so the literal 留牌 goes where SettleCheckout passes
    // result.billNumber.
    if (w.Host().printShoeSlips)
        w.Host().printShoeSlips(QStringLiteral("留牌"), result.settleTime.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    // A message can also come with ok set. It is then a notice and the result stays true.
    if (!result.message.isEmpty()) TFWxts::ShowTip(result.message, &w);
    return true;
}
}  // namespace

bool SettleCheckout(BillWindow& window, const SettleRequest& request, QPushButton* settleButton,
                    const std::function<bool()>& rebuildBill)
{
    BillWindow& w = window;
    if (request.bill.lines.isEmpty()) {
        if (AskOrTell(NoLinesQuestion, 1) && request.bill.deposit.isZero()) {
            const QStringList& held = request.heldTags;
            // Declining the held tags leaves before ReleaseTagsOnly is called, so nothing has been
            // written.
            if (!held.isEmpty() && !TFjzlpts::Confirm(held, &w)) return false;
            try {
                return releaseOnly(w, request, rebuildBill);
            } catch (const DbError& e) {
                TFWxts::ShowTip(e.message(), &w);
            }
            return false;
        }
    }
    // A payment that cannot settle is told before the held tags are asked about.
    if (const QString refusal = SettlePaymentRefusal(request); !refusal.isEmpty()) {
        TFWxts::ShowTip(refusal, &w);
        w.Pay->RzEdit8->setFocus();
        return false;
    }
    const QStringList& held = request.heldTags;
    if (!held.isEmpty() && !TFjzlpts::Confirm(held, &w)) return false;

    // Copied before the settle runs, so that the slip is figured from the payments as they stood
    // when the cashier confirmed.
    const Tender payments = w.Pay->Payments;
    QString openTime, openRemark;
    SettleResult result;
    {
        // The block limits the hourglass to the database work; the tips further down are shown
        // after it has ended.
        WaitCursor hourglass;
        // Disabled during the run so that a second click cannot start another settle of the same
        // request.
        settleButton->setEnabled(false);
        try {
            // Read ahead of Run, while the tag is still in use. If there is no such tag, both
            // strings stay empty and the settle goes on.
            if (const auto tag = LoadCheckoutTag(w.Data(), request.checkoutTag)) {
                openTime = tag->openTime.toString(QStringLiteral("MM-dd hh:mm"));
                openRemark = tag->remark;
            }
        } catch (const DbError&) {
            // Only the print misses the opening data.
        }
        result = Settle(w.Data()).Run(request);
        settleButton->setEnabled(true);
    }
    if (!result.ok) {
        TFWxts::ShowTip(result.message, &w);
        if (result.message == LinesChangedText) rebuildBill();
        // Back to the same edit as after a payment refusal, so the cashier can correct the payment
        // and try again.
        w.Pay->RzEdit8->setFocus();
        return false;
    }
    // Committed: whatever printing does now, the bill stands.
    CheckoutBillSlip slip = BillSlipFigures(request.bill, payments, request.schemeName);
    slip.billNo = result.billNumber;
    slip.tag = request.checkoutTag;
    slip.time = result.settleTime.toString(QStringLiteral("MM-dd hh:mm"));
    slip.openTime = openTime;
    slip.openRemark = openRemark;
    slip.title = QStringLiteral("结账单");
    slip.points = QString::number(result.points);
    slip.memberId = request.memberId;
    if (w.Host().printBill) w.Host().printBill(slip);
    if (w.Host().printShoeSlips)
        w.Host().printShoeSlips(result.billNumber, result.settleTime.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    refreshBoards(w, request.bill.tagCodes);
    if (!result.message.isEmpty()) TFWxts::ShowTip(result.message, &w);
    return true;
}

void ChooseMemberCard(BillWindow& window)
{
    TFhysk dialog(window, &window);
    dialog.exec();
}

std::optional<QString> ViewCheckoutGroup(BillWindow& window, const QString& groupMainTag, const QString& checkoutTag)
{
    BillWindow& w = window;
    WaitCursor hourglass;
    TFjzspcf viewer(TagDesk{w.Data(), w.Login(), {}, {}, {}, {}}, groupMainTag, checkoutTag, &w);
    // The hourglass covers only the building of the viewer; it is released before exec, or it
    // would stay on while the cashier works in the dialog.
    hourglass.release();
    viewer.exec();
    // No value tells the caller that the group is untouched. After a change the main tag returned
    // may differ from the groupMainTag passed in.
    if (!viewer.Changed()) return std::nullopt;
    return viewer.GroupMainTag();
}
