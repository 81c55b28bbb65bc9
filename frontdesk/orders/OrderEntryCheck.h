#pragma once
#include "booking/ItemBooking.h"
#include <QString>

class TFdm;
struct StationFlags;

// What the add dialog gathered for one item.
struct OrderEntry {
    bool technicianPage = false;
    QString tag;
    QString item;
    QString voucher;
    QString priceText;
    QString quantityText;
    QString technician;
    QString serviceStaff;
    bool requested = false;
    bool overtime = false;
};

struct OrderEntryCheck {
    QString message;  // empty: the entry may be booked
    enum Field { None, Voucher, Price, Quantity, Technician, ServiceStaff } field = None;
    ItemBooking booking;
    bool ok() const { return message.isEmpty(); }
};

// Checks the entry against the station's requirements (voucher, technician and service staff
// numbers) and the staff list, in the dialog's order; a quantity of 0 or less and a negative
// price are refused, and so is a line whose amount passes the entry cap (with the quantity's words). An empty tag is refused: no line is booked on no tag.
OrderEntryCheck CheckOrderEntry(TFdm& fdm, const StationFlags& flags, const OrderEntry& entry);
