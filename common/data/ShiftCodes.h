#pragma once
#include <QString>

// "*" in the shift column of a row not yet handed over; the handover replaces it with its number.
inline const QString OpenShiftCode = QStringLiteral("*");

// A name (a tag kind, a VIP level) with how many rows carry it.
struct NamedCount {
    QString name;
    int count = 0;
};
