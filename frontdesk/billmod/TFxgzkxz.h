#pragma once
#include "checkout/TFzkxz.h"

// 折扣协议: the scheme picker of the bill modification. It offers what the checkout's picker
// offers the operator (his granted schemes valid today); the opener refigures the edited bill
// with the scheme chosen.
class TFxgzkxz : public TFzkxz {
    Q_OBJECT
public:
    // Throws DbError when the list cannot be read.
    TFxgzkxz(TFdm& fdm, const QString& operatorCode, const QDate& today, QWidget* parent = nullptr);
};
