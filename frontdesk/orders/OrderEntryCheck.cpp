/*
 * Turns the raw text of an order entry into a booking, or into the first refusal together with the
 * field it concerns. Checks that need only the text and the station's flags come first, the staff
 * look-ups after them. The booking is filled in at the end, so on a refusal it keeps its default
 * values.
 */
#include "OrderEntryCheck.h"
#include "OrderLines.h"
#include "data/Fdm.h"
#include "login/LoginState.h"

namespace {
bool staffExists(TFdm& fdm, const QString& number, const QString& title)
{
    // Number and title must match in one row: a number listed only as "JS" does not pass as "FW".
    return fdm.Scalar(QStringLiteral("SELECT yggh FROM ygzl WHERE yggh = ? AND ygzw = ?"), {number, title}).isValid();
}
}  // namespace

OrderEntryCheck CheckOrderEntry(TFdm& fdm, const StationFlags& flags, const OrderEntry& entry)
{
    OrderEntryCheck check;
    const auto refuse = [&](const char* text, OrderEntryCheck::Field field) {
        check.message = QString::fromUtf8(text);
        check.field = field;
        return check;
    };
    if (entry.tag.trimmed().isEmpty()) return refuse("请输入正确的手牌号！", OrderEntryCheck::None);
    if (flags.sy_xdh && entry.voucher.trimmed().isEmpty()) return refuse("单据编号不能为空！", OrderEntryCheck::Voucher);
    bool ok = false;
    const Money price = Money::fromEntry(entry.priceText.trimmed(), &ok);
    if (!ok) return refuse("项目单价不是一个合法的实数！", OrderEntryCheck::Price);
    const Quantity quantity = Quantity::fromEntry(entry.quantityText.trimmed(), &ok);
    if (!ok) return refuse("数量不是一个合法的实数！", OrderEntryCheck::Quantity);
    if (quantity <= Quantity()) return refuse("数量必须大于0！", OrderEntryCheck::Quantity);
    // Tested after the quantity, so a price of -5 with a quantity of 0 is reported as a quantity
    // error.
    if (price < Money()) return refuse("项目单价不是一个合法的实数！", OrderEntryCheck::Price);
    // Price and quantity may each be acceptable while their product is not, so the cap is tested
    // on the product.
    if (!(price * quantity).withinEntryCap()) {
        check.message = AmountOutOfRangeText.toString();
        check.field = OrderEntryCheck::Quantity;
        return check;
    }
    // Off the technician page, text left in the field is dropped, neither checked nor booked.
    const QString technician = entry.technicianPage ? entry.technician.trimmed() : QString();
    if (entry.technicianPage) {
        if (flags.sy_jsgh && technician.isEmpty()) return refuse("技师工号不能为空！", OrderEntryCheck::Technician);
        // An empty number gets this far only when the station does not require one, and is then
        // not looked up.
        if (!technician.isEmpty() && !staffExists(fdm, technician, QStringLiteral("JS")))
            return refuse("技师工号不存在！", OrderEntryCheck::Technician);
    }
    const QString staff = entry.serviceStaff.trimmed();
    if (flags.sy_fwgh && staff.isEmpty()) return refuse("服务工号不能为空！", OrderEntryCheck::ServiceStaff);
    if (!staff.isEmpty() && !staffExists(fdm, staff, QStringLiteral("FW")))
        return refuse("服务工号不存在！", OrderEntryCheck::ServiceStaff);

    check.booking.tag = entry.tag.trimmed();
    check.booking.item = entry.item.trimmed();
    check.booking.serviceStaff = staff;
    check.booking.technician = technician;
    check.booking.quantity = quantity;
    check.booking.price = price;
    check.booking.voucher = entry.voucher.trimmed();
    // The flags count only on the technician page; elsewhere they are booked as false even if set.
    check.booking.requested = entry.technicianPage && entry.requested;
    check.booking.overtime = entry.technicianPage && entry.overtime;
    return check;
}
