#pragma once
#include "booking/BookingResult.h"
#include "booking/ConsumptionLine.h"
#include "data/DbError.h"
#include "data/Money.h"
#include <functional>

class TFdm;

// A change the operator is refused; its message is shown as it stands.
class LineRefusal : public DbError {
public:
    using DbError::DbError;
};

BookingResult Refused(const QString& message);

// Runs change in one transaction on the line as it stands under the lock of its tag's group:
// refused when the line is gone or its tag is no longer in use or held. A LineRefusal gives
// its message, any other error failText.
BookingResult ChangeLine(TFdm& fdm, const QString& lineId, const QString& failText,
                         const std::function<void(const ConsumptionLine& line)>& change);

// With stock keeping on, the item's stock grows by the quantity (shrinks when it is negative).
void ReturnStock(TFdm& fdm, const BookingContext& context, const QString& item, Quantity back);

// Whether the tag is in use (1) or held (4): a tag that may carry open lines.
bool TagTakesLines(TFdm& fdm, const QString& tag);
