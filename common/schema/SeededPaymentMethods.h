#pragma once
#include <QString>
#include <QStringList>

class TFdm;

// A payment method every site starts with, brought by a migration. The site may have entered
// rows of its own before: the back office proposes two-digit codes ("04" for the first method of
// a site's own), so a seeded method takes its code from the series no proposal reaches
// (SeededPaymentMethodPrefix and two digits, the first of them the site left free), and a method
// of the same name the site already has is kept as the site made it.
//
// It comes last in the list order, so no method of the site moves. A method that would take one
// of the checkout's ordinary payment slots arrives switched off ("禁用"), so the slots stay where
// the cashier knows them until the site switches it on; a system method (flag xg: a button of its
// own, not editable) arrives switched on.
struct SeededPaymentMethod {
    const char* name;    // Fkfsmc, UTF-8
    QStringList flags;   // the kind columns set to 1 (xg, hyk, ck, yhq, yhk, yhfs, yz)
};

inline constexpr char SeededPaymentMethodPrefix = 'S';

// The seeded row's code, or the code of the site's method of that name.
QString SeedPaymentMethod(TFdm& fdm, const SeededPaymentMethod& method);
