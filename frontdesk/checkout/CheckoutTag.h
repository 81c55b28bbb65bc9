#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

class TFdm;

// The tag a checkout is opened on, as it was issued: what the window's header and the bill
// slips show of it, and the group it stands in.
struct CheckoutTagOpening {
    QDateTime openTime;    // Deskstart
    QString opener;        // ktr
    QString groupMainTag;  // Deskzsp
    QString remark;        // Remark
};

// Reads the tag in use (Sph); given areaCode, only a tag of that area. Empty when there is no
// such tag. Throws DbError.
std::optional<CheckoutTagOpening> LoadCheckoutTag(TFdm& fdm, const QString& tag,
                                           const std::optional<QString>& areaCode = std::nullopt);
