/*
 * Puts guest rooms, fee schemes and stays on top of the tag fixture, and turns what a sweep left
 * behind into short texts a test can compare. A scheme and a room meet through the scheme's code,
 * which open stores in the BFH row. The room's tag, from tagOf, links the stay to its consumption
 * lines: addLine writes under it, and lines and keys read by it. marks, stayTime and stayInt read
 * the stay itself, by room.
 */
#include "RoomFixture.h"

void RoomTest::SetUp()
{
    MonitorTest::SetUp();
    // MonitorTest::SetUp also returns early on a skip or failure, so the check has to be repeated
    // here before anything is inserted.
    if (IsSkipped() || HasFatalFailure()) return;
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    fdm->Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('BF', ?, 'XYL')"), {s("客房")});
    struct Item { const char *code, *name, *price; };
    for (const Item& i : {Item{"JB01", "基本时长", "60.00"}, Item{"MD01", "买断", "88.00"}, Item{"CS01", "超时", "10.00"},
                          Item{"ZJ01", "中间时长", "40.00"}, Item{"Z000", "零价中段", "0.00"},
                          Item{"QR01", "全日租", "200.00"}, Item{"BR01", "半日租", "100.00"}})
        fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmlb, xmxsj) VALUES (?, ?, 'X', ?, 'BF', ?)"),
                 {s(i.code), s(i.name), s("间"), Money::fromString(s(i.price)).toVariant()});
}

void RoomTest::scheme(const QString& code, int kind, const QVariantMap& columns)
{
    QStringList names{QStringLiteral("Time_code"), QStringLiteral("FeeBZ")};
    SqlParams values{code, kind};
    // Names and values grow in step, so the nth question mark binds the nth column; one extra
    // column gives three of each. The names become part of the SQL text, so they must be real
    // Time_Fee columns.
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names << it.key();
        values << it.value();
    }
    const QStringList marks(names.size(), QStringLiteral("?"));
    fdm->Run(QStringLiteral("INSERT INTO Time_Fee (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')), values);
}

void RoomTest::open(const QString& room, const QString& schemeCode, const Clocks& c)
{
    const QString tag = tagOf(room);
    issue(tag, QStringLiteral("男宾"), c.opened);
    fdm->Run(QStringLiteral("INSERT INTO BFH (BF_bm, BF_Status, BF_Fee, bf_mc, BF_Start) VALUES (?, 1, ?, ?, ?)"),
             {room, schemeCode, tag, c.opened});
    // The order matters, because first and second fall back to the paid time already resolved
    // here. With only opened 12:00 and paid 14:00 given, Jssj, Fr_sj and FrTsj become 14:00 while
    // Kfsdsj stays at 12:00.
    const QDateTime paid = c.paid.isValid() ? c.paid : c.opened;
    const QDateTime first = c.first.isValid() ? c.first : paid;
    const QVariant second = c.noSecondMark ? QVariant() : QVariant(c.second.isValid() ? c.second : paid);
    fdm->Run(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, Bfsph, KFsj, Kfsdsj, Jssj, Fr_sj, FrTsj, KFmd, kfsdsc, BFjfzt) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
             {QStringLiteral("S") + room, room, tag, c.opened, c.start.isValid() ? c.start : c.opened, paid, first,
              second, c.buyOut, c.stage});
}

void RoomTest::addLine(const QString& room, const QString& item, const QString& mode, const char* amount,
                       const QDateTime& at, bool locked, const QString& zdsp)
{
    // The counter runs on through the whole test process, so a key depends on the tests before it;
    // take keys from keys() instead of expecting X0001.
    static int serial = 0;
    fdm->Run(QStringLiteral("INSERT INTO TLbxf (Pkid, fth, xmbm, xssl, xfje, xfsj, Time_mode, Time_fee, Bfbh, zdsp, xfkFjf) "
                            "VALUES (?, ?, ?, 1, ?, ?, ?, 1, ?, ?, ?)"),
             {QStringLiteral("X%1").arg(++serial, 4, 10, QChar(u'0')), tagOf(room), item,
              QString::fromLatin1(amount).toDouble(), at, mode, room, zdsp, locked ? 1 : 0});
}

// Pass the amount as a positive number: refunding "60.00" on X0001 adds X0001T with quantity -1
// and amount -60. The row is selected from the original line, so an unknown key inserts nothing.
void RoomTest::refundLine(const QString& key, const char* amount, const QDateTime& at)
{
    // As the front desk writes it: the refund key, no charge mode, no room.
    fdm->Run(QStringLiteral("INSERT INTO TLbxf (Pkid, fth, xmbm, xssl, xfje, xfsj, zdsp, xfkFjf) "
                            "SELECT ?, fth, xmbm, -1, ?, ?, '*', 0 FROM TLbxf WHERE Pkid = ?"),
             {key + u'T', -QString::fromLatin1(amount).toDouble(), at, key});
}

QStringList RoomTest::lines(const QString& room) const
{
    QStringList texts;
    for (const ConsumptionLine& l : linesOn(tagOf(room))) {
        // An empty origin or quantity shows as -1 and an empty amount as "-". Quantities are cut
        // to whole units, so 1500 thousandths reads 1, and a refunded unit also reads -1.
        QString text = QStringLiteral("%1 %2 %3 %4 %5 %6")
                           .arg(l.xmbm, l.Time_mode)
                           .arg(l.Time_fee.value_or(-1))
                           .arg(l.xssl ? l.xssl->thousandths() / 1000 : -1)
                           .arg(l.xfje ? l.xfje->toString() : QStringLiteral("-"))
                           .arg(QStringLiteral("%1 %2").arg(l.xfsj.date().day()).arg(l.xfsj.toString(QStringLiteral("hh:mm:ss"))));
        if (l.xfkFjf) text += QStringLiteral(" L");
        texts << text;
    }
    return texts;
}

// Uses the same query as lines, so the key at an index belongs to the text at that index.
QStringList RoomTest::keys(const QString& room) const
{
    QStringList all;
    for (const ConsumptionLine& l : linesOn(tagOf(room))) all << l.Pkid;
    return all;
}

QDateTime RoomTest::stayTime(const QString& room, const char* column) const
{
    return dateTimeFromSql(
        fdm->Scalar(QStringLiteral("SELECT %1 FROM TBFXf WHERE BFbm = ?").arg(QLatin1String(column)), {room}));
}

int RoomTest::stayInt(const QString& room, const char* column) const
{
    // An empty column reads as 0, the same as a stored zero.
    return fdm->Scalar(QStringLiteral("SELECT %1 FROM TBFXf WHERE BFbm = ?").arg(QLatin1String(column)), {room}).toInt();
}

QString RoomTest::marks(const QString& room) const
{
    QStringList parts;
    // Noon on day 1 gives "12:00" and 03:00 on day 2 gives "2/03:00". Seconds are dropped, so a
    // shift of less than a minute may not show.
    for (const char* column : {"Jssj", "Fr_sj", "FrTsj"}) {
        const QDateTime t = stayTime(room, column);
        if (!t.isValid()) parts << QStringLiteral("-");
        else parts << (t.date().day() > 1 ? QStringLiteral("%1/").arg(t.date().day()) : QString()) + t.toString(QStringLiteral("hh:mm"));
    }
    return parts.join(u' ');
}
