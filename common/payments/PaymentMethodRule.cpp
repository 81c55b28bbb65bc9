/*
 * Decides what a payment method moves and where it may be used. Read loads the site's list into a
 * book, and the other methods work on that copy, so later changes in the table show only after
 * another Read. Names are trimmed on both sides before comparing, and names missing from the list
 * fall back to MoveOfOnAccountName.
 */
#include "payments/PaymentMethodRule.h"
#include "data/Fdm.h"

PaymentMove MoveOfOnAccountName(const QString& method)
{
    const QString name = method.trimmed();
    return name == OnAccountMethodName || name == u"客户挂账" ? PaymentMove::CustomerAccount : PaymentMove::Nothing;
}

PaymentMethodBook PaymentMethodBook::Read(TFdm& fdm)
{
    PaymentMethodBook book;
    // Kept prepared: every settle reads it.
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT Fkfsmc, Fkfsqy, hyk, ck, xg, yhq, yhfs FROM Fkfs ORDER BY fkfspl, FKbm"));
    while (q.next()) {
        PaymentMethodRow row;
        row.name = q.value(0).toString().trimmed();
        // Only the exact disabled text switches a method off; an empty or null value counts as
        // enabled.
        row.enabled = q.value(1).toString().trimmed() != u"禁用";
        // The first flag that is set wins: with both hyk and ck at 1 the method moves stored
        // value. The name decides only when neither is 1.
        row.move = q.value(2).toInt() == 1   ? PaymentMove::StoredValue
                   : q.value(3).toInt() == 1 ? PaymentMove::Use
                                             : MoveOfOnAccountName(row.name);
        row.system = q.value(4).toInt() == 1;
        row.voucher = q.value(5).toInt() == 1;
        row.discount = q.value(6).toInt() == 1;
        book.m_rows << row;
    }
    // Ends the result set so the kept query can be run again without holding its cursor open.
    q.finish();
    return book;
}

// With duplicate names the first row in the query's order wins. The pointer refers into m_rows, so
// it must not outlive the book.
const PaymentMethodRow* PaymentMethodBook::find(const QString& method) const
{
    const QString name = method.trimmed();
    for (const PaymentMethodRow& row : m_rows)
        if (row.name == name) return &row;
    return nullptr;
}

QList<PaymentMethodRow> PaymentMethodBook::Offered(PaymentMove carried) const
{
    QList<PaymentMethodRow> offered;
    for (const PaymentMethodRow& row : m_rows)
        if (row.enabled && row.move == carried) offered << row;
    return offered;
}

QStringList PaymentMethodBook::OfferedNames(PaymentMove carried) const
{
    QStringList names;
    for (const PaymentMethodRow& row : Offered(carried)) names << row.name;
    return names;
}

PaymentMove PaymentMethodBook::MoveOf(const QString& method) const
{
    const PaymentMethodRow* row = find(method);
    return row ? row->move : MoveOfOnAccountName(method);
}

QString PaymentMethodBook::Refusal(const QString& method, PaymentMove carried, QStringView place) const
{
    const QString name = method.trimmed();
    const PaymentMethodRow* row = find(name);
    // Checked first, so a disabled method is reported as such even where it would not fit the
    // place.
    if (row && !row->enabled) return QStringLiteral("%1已停用，不能付款！").arg(name);
    const PaymentMove moves = row ? row->move : MoveOfOnAccountName(name);
    // A name the site does not list moves what its place moves, but on account by its name.
    if ((row || moves != PaymentMove::Nothing) && moves != carried)
        return QStringLiteral("%1不能用%2付款！").arg(place.toString(), name);
    return {};
}
