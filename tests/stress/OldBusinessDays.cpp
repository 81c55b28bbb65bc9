/*
 * Makes past bills by settling guests today through the booking, deposit and checkout services,
 * then rewriting the stored rows with plain updates. The two tables below drive that rewrite: one
 * lists the columns that hold a bill number, the other the settle times with the column that finds
 * their row. Numbers are changed before times, because the times are looked up by the new number.
 */
#include "OldBusinessDays.h"
#include "booking/ItemBooking.h"
#include "checkout/CheckoutBill.h"
#include "checkout/Settle.h"
#include "checkout/Tender.h"
#include "data/Fdm.h"
#include "rooms/RoomDeposits.h"
#include "rooms/RoomOpening.h"
#include "support/SitePaymentMethods.h"
#include <gtest/gtest.h>

namespace {
// Every row that names a bill by its number.
const char* const BillColumns[][2] = {{"Jzzd", "Zdh"},    {"lbxf", "JZdh"}, {"Fkmx", "fkZdh"},      {"JzSph", "spzdh"},
                                      {"Ygtcmx", "tczdh"}, {"BFXf", "BFzdh"}, {"Jz_BFyfk", "Yfk_Zdh"}};
// And the times that date it.
const char* const SettleTimes[][3] = {{"Jzzd", "jzsj", "Zdh"},          {"lbxf", "jzsj", "JZdh"}, {"JzSph", "spjzsj", "spzdh"},
                                      {"Ygtcmx", "tcjzsj", "tczdh"}, {"BFXf", "BFJz", "BFzdh"}};

// A failed EXPECT_TRUE records the failure but does not leave the function, so the later steps
// still run and the caller has to check the number it gets back.
QString settledGuest(TFdm& fdm, const QString& tag, const QString& room)
{
    const QString op = QStringLiteral("boss");
    RoomOpeningRequest open;
    open.rows.append({tag, room});
    open.scheme = QStringLiteral("K0");
    open.reminderMinutes = QStringLiteral("15");
    const RoomOpeningResult opened = OpenRoomWithTags(fdm, {op, QStringLiteral("S99")}, open);
    EXPECT_TRUE(opened.ok) << opened.message.toStdString();
    ItemBooking drink;
    drink.tag = tag;
    drink.item = QStringLiteral("YL01");
    drink.quantity = Quantity::fromInt(1);
    EXPECT_TRUE(BookItem(fdm, {op, QStringLiteral("01"), false}, drink).ok);
    const DepositResult deposit =
        TakeDeposit(fdm, op, QStringLiteral("S99"), {tag, room, QStringLiteral("现金"), QStringLiteral("100"), QString()});
    EXPECT_TRUE(deposit.ok) << deposit.message.toStdString();

    // Built only after the drink and the deposit are booked, and the cash tendered below starts
    // from this bill's balance.
    BillRequest b;
    b.groupMainTag = tag;
    b.areaCode = QStringLiteral("01");
    b.rounding = DueRounding::Read(fdm);
    const CheckoutBill bill = BuildBill(fdm, b);
    Tender tender;
    tender.Reset(bill.balance);
    SettleRequest r;
    r.bill = bill;
    r.groupMainTag = r.checkoutTag = tag;
    r.scratchTableName = TFdm::ScratchTableName(op);
    r.cash = tender.CashKept();
    NameTheSitesPaymentMethods(r);
    r.operatorCode = op;
    r.stationCode = QStringLiteral("S99");
    const SettleResult settled = Settle(fdm).Run(r);
    EXPECT_TRUE(settled.ok) << settled.message.toStdString();
    return settled.billNumber;
}
}  // namespace

void AddOldBusinessDays(TFdm& fdm, int days)
{
    // Read once, so that every day is counted back from the same date even if midnight passes
    // during the loop.
    const QDate today = fdm.ServerNow().date();
    for (int k = 1; k <= days; ++k) {
        const QString number = settledGuest(fdm, QStringLiteral("V%1").arg(k, 3, 10, QLatin1Char('0')), QString::number(700 + k));
        // Without characters after the six of the date there is nothing to carry over, so such a
        // bill stays as it was settled.
        if (number.size() <= 6) continue;
        const QDate day = today.addDays(-k);
        // Only the date part changes: with k = 2 on 10 May 2024, 2405100007 becomes 2405080007.
        const QString moved = day.toString(QStringLiteral("yyMMdd")) + number.mid(6);
        for (const auto& [table, column] : BillColumns)
            fdm.Run(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(column)),
                    {moved, number});
        const QDateTime at(day, QTime(12, 0));
        // Fkmx and Jz_BFyfk are not in this list, so their rows take the new number but keep their
        // times.
        for (const auto& [table, time, column] : SettleTimes)
            fdm.Run(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                        .arg(QLatin1String(table), QLatin1String(time), QLatin1String(column)),
                    {at, moved});
    }
}
