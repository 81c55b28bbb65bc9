/*
 * Adds open lines, discount schemes, deposits and settings to the booking catalogue and builds the
 * requests that the checkout services take. A test usually books lines, builds a bill from
 * request() and passes that bill to settleOf(), which pays its balance in cash. The remaining
 * helpers read tags, payments and row counts back from the database. Rows are written straight to
 * the tables, so none of the booking rules apply to them.
 */
#include "CheckoutFixture.h"
#include "booking/ConsumptionLine.h"
#include "support/SitePaymentMethods.h"

void CheckoutTest::SetUp()
{
    BookingTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // MP03 is the one item given this flag. The update needs the row that the base SetUp has
    // inserted, so it cannot come earlier.
    fdm->Run(QStringLiteral("UPDATE Xfxm SET xmjc = 1 WHERE Xmbm = 'MP03'"));
}

void CheckoutTest::addLine(const QString& tag, const QString& group, const QString& item, const char* price,
                           const char* quantity, bool gift) const
{
    // The counter lives as long as the test process and is not reset between tests, so line
    // numbers are not repeated within a run. Tests should not expect a particular number such as
    // L00001.
    static int serial = 0;
    ConsumptionLine line = ConsumptionLine::Booked();
    line.Pkid = QStringLiteral("L%1").arg(++serial, 5, 10, QLatin1Char('0'));
    line.fth = tag;
    line.xfhb = group;
    line.xmbm = item;
    // The item code stands in for the name, so the line does not depend on a catalogue row.
    line.xmmc = item;
    line.xsdj = line.dqdj = Money::fromString(QString::fromUtf8(price));
    line.xssl = Quantity::fromString(QString::fromUtf8(quantity));
    // The amount follows from the two values set just above, which must both be present: 25.00 x 2
    // gives 50.00.
    line.xfje = *line.xsdj * *line.xssl;
    line.xmzs = gift;
    // Each line is one second later than the one before, so the order by time agrees with the
    // order by line number.
    line.xfsj = QDateTime(QDate(2024, 5, 1), QTime(10, 0)).addSecs(serial);
    InsertConsumptionLine(*fdm, line);
}

void CheckoutTest::issue(const QString& tag, const QString& group, const QString& area) const
{
    // This only updates, so the tag must already be in Sph; an unknown code changes nothing and
    // raises no error here.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 1, Deskusing = ?, Deskzsp = ?, DeskDepart = ? WHERE Deskcode = ?"),
             {QStringLiteral("占用"), group, area, tag});
}

void CheckoutTest::addScheme(const QString& code, const char* kind, bool offered, bool isDefault, int fromDays,
                             int toDays) const
{
    // The scheme's period is counted in days from the database server's date, not the test
    // machine's. Offsets 0 and 1 run from today to tomorrow, and negative ones lie in the past.
    const QDateTime today = fdm->ServerNow(QStringLiteral("yyyy-MM-dd"));
    fdm->Run(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, djLb, jzxz, jzmr, zkBeg, zkend) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {code, QStringLiteral("方案") + code, QString::fromUtf8(kind), offered ? 1 : 0, isDefault ? 1 : 0,
              today.addDays(fromDays), today.addDays(toDays)});
}

void CheckoutTest::grant(const QString& operatorCode, const QString& scheme) const
{
    fdm->Run(QStringLiteral("INSERT INTO ZKQx (ZKgh, ZKbm) VALUES (?, ?)"), {operatorCode, scheme});
}

void CheckoutTest::addEntry(const QString& scheme, const QString& item, const char* kind, const char* ratio,
                            const char* price) const
{
    fdm->Run(QStringLiteral("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl, xmhyj) VALUES (?, ?, ?, ?, ?)"),
             {scheme, item, QString::fromUtf8(kind), QString::fromUtf8(ratio),
              Money::fromString(QString::fromUtf8(price)).toVariant()});
}

void CheckoutTest::addDeposit(const QString& id, const QString& tag, const char* amount, const QString& bill) const
{
    fdm->Run(QStringLiteral("INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_je, Yfk_Zdh) VALUES (?, ?, ?, ?)"),
             {id, tag, Money::fromString(QString::fromUtf8(amount)).toVariant(), bill});
}

void CheckoutTest::setParameter(const QString& code, const QVariant& intValue, const QString& zm, const QString& zm1) const
{
    // Any earlier row of the code goes first, so a second call replaces the setting instead of
    // adding a duplicate.
    fdm->Run(QStringLiteral("DELETE FROM xtcs WHERE code = ?"), {code});
    // One value fills both Intvalue and Bitvalue, so the setting reads the same whichever column
    // the code under test looks at.
    fdm->Run(QStringLiteral("INSERT INTO xtcs (code, Intvalue, Bitvalue, Zmvalue, Zmvalue1) VALUES (?, ?, ?, ?, ?)"),
             {code, intValue, intValue, zm, zm1});
}

QString CheckoutTest::mainOf(const QString& tag) const
{
    // Trimming removes the padding that a fixed-width column may return, so the result compares
    // equal to a plain code.
    return fdm->Scalar(QStringLiteral("SELECT Deskzsp FROM Sph WHERE Deskcode = ?"), {tag}).toString().trimmed();
}

QStringList CheckoutTest::groupOfLines(const QString& group) const
{
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT fth FROM TLbxf WHERE xfhb = ? ORDER BY Pkid"), {group});
    QStringList tags;
    while (q.next()) tags << q.value(0).toString().trimmed();
    return tags;
}

BillRequest CheckoutTest::request(const QString& group, const QString& scheme) const
{
    BillRequest r;
    r.groupMainTag = group;
    r.schemeCode = scheme;
    r.areaCode = QStringLiteral("01");
    return r;
}

void CheckoutTest::bookEightyEight() const
{
    addLine(QStringLiteral("G1"), QStringLiteral("G1"), QStringLiteral("MP01"), "38.00", "1");
    // 2 x 25.00 is 50.00, which with the 38.00 on G1 makes 88.00. The price is given here and
    // differs from the catalogue's 6.00 for YL01.
    addLine(QStringLiteral("G2"), QStringLiteral("G1"), QStringLiteral("YL01"), "25.00", "2");
}

SettleRequest CheckoutTest::settleOf(const CheckoutBill& bill, const QString& group) const
{
    SettleRequest r;
    r.bill = bill;
    // The group's main tag is also the tag checked out; a test that checks out by another member
    // must change checkoutTag afterwards.
    r.groupMainTag = r.checkoutTag = group;
    r.scratchTableName = QString::fromLatin1(Scratch);
    r.operatorCode = QStringLiteral("Admin");
    r.stationCode = QStringLiteral("001");
    NameTheSitesPaymentMethods(r);
    // Cash covers the whole balance, so a test that pays another way must lower it first or the
    // bill is paid twice over.
    r.cash = bill.balance;
    return r;
}

QSqlRecord CheckoutTest::member(const QString& id) const
{
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM hy WHERE Id = ?"), {id});
    return q.next() ? q.record() : QSqlRecord();
}

int CheckoutTest::count(const QString& table, const QString& where, const SqlParams& params) const
{
    // The table and condition are spliced into the SQL text, so only literals of the tests belong
    // there; values go through params.
    return fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), params).toInt();
}

QStringList CheckoutTest::payments(const QString& bill) const
{
    // Ordering by Id returns the payments in the order they were written, which lets tests compare
    // the whole list.
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT fkmc, fkje FROM Fkmx WHERE fkZdh = ? ORDER BY Id"), {bill});
    QStringList rows;
    while (q.next()) rows << q.value(0).toString().trimmed() + u'=' + Money::fromVariant(q.value(1)).toString();
    return rows;
}
