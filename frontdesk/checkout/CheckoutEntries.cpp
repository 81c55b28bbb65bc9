#include "CheckoutEntries.h"
#include "Settle.h"
#include "TFhysk.h"
#include "TFjzlpts.h"
#include "TFsfjz.h"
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
#include <QSpinBox>

namespace {
const QString NoLinesQuestion = QStringLiteral("没有具体的消费明细,确定后将会打印去鞋单,是否继续？");

SettleRequest requestOf(TFsfjz& w)
{
    const LoginState& login = w.Login();
    SettleRequest r;
    r.bill = w.Bill;
    r.groupMainTag = w.GroupMainTag;
    r.checkoutTag = w.CheckoutTag();
    r.scratchTableName = login.ScratchTableName;
    r.schemeName = w.SchemeName.trimmed().isEmpty() ? QStringLiteral("无") : w.SchemeName.trimmed();
    r.memberId = login.ChosenMemberId.trimmed();
    r.memberName = r.memberId.isEmpty() ? QStringLiteral("无") : w.MemberName;
    r.accountCustomerCode = w.AccountCustomerCode;
    r.accountCustomerName = w.AccountCustomerName;
    r.cash = w.Pay->Payments.CashKept();
    for (int slot = 0; slot < Tender::SlotCount; ++slot) {
        r.amounts[slot] = w.Pay->Payments.SlotAmount(slot);
        r.slotNames[slot] = w.SlotMethodName(slot).trimmed();
    }
    r.countCardMethod = w.CountCardMethod;
    r.countCardUses = w.Pay->RzSpinEdit1->value();
    r.heldTags = w.HeldTags();
    r.operatorCode = login.OperatorCode;
    r.stationCode = login.StationCode;
    r.dirtyRooms = login.DirtyRoomSetting != 0;
    r.pointsEnabled = login.PointsEnabled;
    r.moneyPerPoint = login.MoneyPerPoint;
    return r;
}

void refreshBoards(TFsfjz& w, const QString& codes)
{
    if (w.Host().refreshRooms) w.Host().refreshRooms(codes);
}

// A group without lines or deposit: its tags are freed (or held) and no bill is written.
void releaseOnly(TFsfjz& w)
{
    const SettleResult result =
        Settle(w.Data()).ReleaseTagsOnly(w.GroupMainTag, w.HeldTags(), w.Login().DirtyRoomSetting != 0,
                                         w.Login().ScratchTableName, nullptr, w.Bill.billedTags);
    if (!result.ok) {
        TFWxts::ShowTip(result.message, &w);
        if (result.message == LinesChangedText) w.BuildBill();
        return;
    }
    refreshBoards(w, w.Bill.tagCodes);
    if (w.Host().printShoeSlips)
        w.Host().printShoeSlips(QStringLiteral("留牌"), result.settleTime.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    w.ClearPayer();
    w.accept();
}
}  // namespace

void SettleCheckout(TFsfjz& window)
{
    TFsfjz& w = window;
    if (w.Bill.lines.isEmpty()) {
        if (TFdm::AskOrTell(NoLinesQuestion, 1) && w.Bill.deposit.isZero()) {
            const QStringList held = w.HeldTags();
            if (!held.isEmpty() && !TFjzlpts::Confirm(w.Login().AnswerFlag, held, &w)) return;
            try {
                releaseOnly(w);
            } catch (const DbError& e) {
                TFWxts::ShowTip(e.message(), &w);
            }
            return;
        }
    }
    const SettleRequest request = requestOf(w);
    // A payment that cannot settle is told before the held tags are asked about.
    if (const QString refusal = SettlePaymentRefusal(request); !refusal.isEmpty()) {
        TFWxts::ShowTip(refusal, &w);
        w.Pay->RzEdit8->setFocus();
        return;
    }
    const QStringList held = w.HeldTags();
    if (!held.isEmpty() && !TFjzlpts::Confirm(w.Login().AnswerFlag, held, &w)) return;

    const Tender payments = w.Pay->Payments;
    QString openTime, openRemark;
    SettleResult result;
    {
        WaitCursor hourglass;
        w.RzBitBtn2->setEnabled(false);
        try {
            QSqlQuery q = w.Data().Run(QStringLiteral("SELECT Deskstart, Remark FROM Sph WHERE Deskcode = ?"),
                                       {request.checkoutTag});
            if (q.next()) {
                openTime = dateTimeFromSql(q.value(0)).toString(QStringLiteral("MM-dd hh:mm"));
                openRemark = q.value(1).toString().trimmed();
            }
        } catch (const DbError&) {
            // Only the print misses the opening data.
        }
        result = Settle(w.Data()).Run(request);
        w.RzBitBtn2->setEnabled(true);
    }
    if (!result.ok) {
        TFWxts::ShowTip(result.message, &w);
        if (result.message == LinesChangedText) w.BuildBill();
        w.Pay->RzEdit8->setFocus();
        return;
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
    if (w.Host().printBill) w.Host().printBill(slip);
    if (w.Host().printShoeSlips)
        w.Host().printShoeSlips(result.billNumber, result.settleTime.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    refreshBoards(w, request.bill.tagCodes);
    w.ClearPayer();
    w.accept();
}

void ChooseMemberCard(TFsfjz& window)
{
    TFhysk dialog(window, &window);
    dialog.exec();
}

void ViewCheckoutGroup(TFsfjz& window)
{
    TFsfjz& w = window;
    WaitCursor hourglass;
    TFjzspcf viewer(TagDesk{w.Data(), w.Login(), {}, {}, {}, {}}, w.GroupMainTag, w.CheckoutTag(), &w);
    hourglass.release();
    viewer.exec();
    if (!viewer.Changed()) return;
    w.GroupMainTag = viewer.GroupMainTag();
    w.BuildBill();
}
