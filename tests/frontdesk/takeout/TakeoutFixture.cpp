/*
 * Prepares the basket the take-out tests share and wraps the take-out service calls with defaults
 * for operator 001. SetUp books three lines through the real booking call, then rewrites two of
 * them in SQL as a gift and a discounted line. A test then usually calls openBill and passes that
 * bill to settle, while the counting helpers read the tables directly.
 */
#include "TakeoutFixture.h"
#include "data/Fdm.h"

void TakeoutTest::SetUp()
{
    OrderTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    plain = bookTakeout(QStringLiteral("YL01"), QStringLiteral("2"));
    gift = bookTakeout(QStringLiteral("MP03"), QStringLiteral("1"));
    discounted = bookTakeout(QStringLiteral("MP01"), QStringLiteral("1"));
    // The gift line has xmzs set and both dqdj and xfje at zero, so it adds nothing to the due.
    fdm->Run(QStringLiteral("UPDATE TLbxf SET xmzs = ?, dqdj = ?, xfje = ? WHERE Pkid = ?"),
             {true, Money().toVariant(), Money().toVariant(), gift});
    // 38.00 x 0.9 = 34.20, which leaves 3.80 as the discount.
    fdm->Run(QStringLiteral("UPDATE TLbxf SET dzbl = '0.9', dqdj = ?, xfje = ? WHERE Pkid = ?"),
             {Money::fromString(QStringLiteral("34.20")).toVariant(), Money::fromString(QStringLiteral("34.20")).toVariant(),
              discounted});
}

QString TakeoutTest::bookTakeout(const QString& item, const QString& quantity, const QString& operatorCode)
{
    BookingContext context = stockDesk;
    context.OperatorCode = operatorCode;
    const BookingResult r = AddToTakeoutBasket(*fdm, context, item, quantity);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return r.lastLineId();
}

void TakeoutTest::setRounding(const QString& digits, const QString& mode) const
{
    // Deleting first leaves one JZYSJE row however often a test changes the rounding.
    fdm->Run(QStringLiteral("DELETE FROM xtcs WHERE code = 'JZYSJE'"));
    fdm->Run(QStringLiteral("INSERT INTO xtcs (code, Zmvalue, Zmvalue1) VALUES ('JZYSJE', ?, ?)"), {mode, digits});
}

TakeoutBill TakeoutTest::openBill(const QString& operatorCode)
{
    // The rounding is read here, so setRounding has to run before openBill.
    return OpenTakeoutBill(*fdm, operatorCode, DueRounding::Read(*fdm));
}

TakeoutSettleResult TakeoutTest::settle(const TakeoutBill& bill, const QString& method, const QString& payment)
{
    TakeoutSettleRequest r;
    r.bill = bill;
    r.scratchTableName = TFdm::ScratchTableName(QStringLiteral("001"));
    r.method = method;
    r.payment = Money::fromString(payment);
    r.operatorCode = QStringLiteral("001");
    r.stationCode = QStringLiteral("0101");
    return SettleTakeout(*fdm, r);
}

int TakeoutTest::basketSize(const QString& operatorCode) const
{
    return fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM TLbxf WHERE fth = ? AND Users = ?"),
                       {TakeoutTag.toString(), operatorCode})
        .toInt();
}

int TakeoutTest::rows(const QString& table) const
{
    return fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}
