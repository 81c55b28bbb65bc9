/*
 * Extends the booking catalogue with stock for YL01 and lets tests book through the real BookItem
 * service, then read the line, the stock and the log back. Because book() goes through the
 * service, its stock and price rules take effect, unlike with rows inserted by hand.
 */
#include "OrderFixture.h"
#include "booking/ItemBooking.h"

void OrderTest::SetUp()
{
    BookingTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fdm->Run(QStringLiteral("INSERT INTO kcmx (kcxmbm, kcxmsl) VALUES ('YL01', ?)"), {Quantity::fromInt(10).toVariant()});
    fdm->Run(QStringLiteral("UPDATE Xfxm SET xmzs = ? WHERE Xmbm = 'YL01'"), {true});
}

QString OrderTest::book(const QString& tag, const QString& item, const QString& quantity, const QString& price,
                        const QString& operatorCode)
{
    ItemBooking b;
    b.tag = tag;
    b.item = item;
    b.quantity = Quantity::fromString(quantity);
    // An empty price stays unset and is not turned into zero, so the service can tell "no price
    // given" from a price of 0.00.
    if (!price.isEmpty()) b.price = Money::fromString(price);
    // The context is copied, so another operator applies to this one booking and stockDesk keeps
    // its own.
    BookingContext context = stockDesk;
    context.OperatorCode = operatorCode;
    const BookingResult r = BookItem(*fdm, context, b);
    // A fatal assertion cannot be used in a function that returns a value. A failed booking is
    // recorded and the test goes on with whatever line number the result holds.
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return r.lastLineId();
}

ConsumptionLine OrderTest::line(const QString& lineId) const
{
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM TLbxf WHERE Pkid = ?"), {lineId});
    // A missing line gives a default one; use lineExists to tell the two apart.
    return q.next() ? ConsumptionLine::fromRecord(q.record()) : ConsumptionLine();
}

bool OrderTest::lineExists(const QString& lineId) const
{
    return fdm->Scalar(QStringLiteral("SELECT 1 FROM TLbxf WHERE Pkid = ?"), {lineId}).isValid();
}

Quantity OrderTest::stock() const
{
    return Quantity::fromVariant(fdm->Scalar(QStringLiteral("SELECT kcxmsl FROM kcmx WHERE kcxmbm = 'YL01'")));
}

QString OrderTest::column(const QString& sql, const SqlParams& params) const
{
    return fdm->Scalar(sql, params).toString().trimmed();
}

QStringList OrderTest::logTexts(const QString& category) const
{
    QStringList texts;
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT xtrz_nr FROM xtrz WHERE xtrz_lb = ?"), {category});
    while (q.next()) texts << q.value(0).toString().trimmed();
    return texts;
}
