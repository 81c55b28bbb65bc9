/*
 * Reads one tag's opening data from Sph by its code, optionally only within an area, and hands it
 * back trimmed.
 */
#include "CheckoutTag.h"
#include "data/Fdm.h"
#include "data/SqlDialect.h"

namespace {
QString text(const QVariant& v) { return v.toString().trimmed(); }
}  // namespace

std::optional<CheckoutTagOpening> LoadCheckoutTag(TFdm& fdm, const QString& tag, const std::optional<QString>& areaCode)
{
    const QString columns = QStringLiteral("SELECT Deskstart, ktr, Deskzsp, Remark FROM Sph WHERE Deskcode = ?");
    // The parameters bind by position, so the area must follow the tag just as its condition is
    // appended after Deskcode.
    QSqlQuery q = areaCode ? fdm.Run(columns + QStringLiteral(" AND DeskDepart = ?"), {tag, *areaCode})
                           : fdm.Run(columns, {tag});
    if (!q.next()) return std::nullopt;
    CheckoutTagOpening found;
    found.openTime = dateTimeFromSql(q.value(0));
    found.opener = text(q.value(1));
    found.groupMainTag = text(q.value(2));
    found.remark = text(q.value(3));
    return found;
}
