/*
 * Seeds a small front-desk catalogue into the test database and offers lookups that read the
 * result back. SetUp writes categories before items, and items before the default items and hand
 * tags that name them. The lookups query the tables afresh on every call and cache nothing, so a
 * test sees what the booking services have just written. Tests of other fixtures build on these
 * rows and count on their exact prices.
 */
#include "BookingFixture.h"

void BookingTest::SetUp()
{
    DbTest::SetUp();
    // A skip or fatal failure inside the base SetUp only returns from that function. Without this
    // check the inserts would still run, though the base may not have set up the database.
    if (IsSkipped() || HasFatalFailure()) return;
    const auto run = [this](const char* sql, const SqlParams& params) { fdm->Run(QString::fromUtf8(sql), params); };
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    for (const auto& [code, name] : {std::pair{"MP", "门票"}, std::pair{"YL", "饮料"}})
        run("INSERT INTO xmlb (kinid, kindname, Parent) VALUES (?, ?, 'XYL')", {s(code), s(name)});
    struct Item { const char *code, *name, *pinyin, *unit, *category, *price; };
    for (const Item& i : {Item{"MP01", "浴资", "YZ", "位", "MP", "38.00"}, Item{"MP02", "拖鞋", "TX", "双", "MP", "5.50"},
                          Item{"MP03", "毛巾", "MJ", "条", "MP", "2.00"}, Item{"YL01", "可乐", "KL", "瓶", "YL", "6.00"},
                          Item{"YL02", "果汁", "GZ", "杯", "YL", "3.33"}})
        run("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmlb, xmxsj, xmxs, xmUse) VALUES (?, ?, ?, ?, ?, ?, 1, 5)",
            {s(i.code), s(i.name), s(i.pinyin), s(i.unit), s(i.category), Money::fromString(s(i.price)).toVariant()});
    struct Default { const char *id, *kind, *item, *quantity; int admission; };
    // GONE has no row in Xfxm, which gives the tests a default item whose catalogue entry is
    // missing. The quantities 2 and 1.5 let them tell a whole number from a fraction.
    for (const Default& d : {Default{"01", "男宾手牌", "MP01", "1", 1}, Default{"02", "男宾手牌", "MP02", "2", 1},
                             Default{"03", "男宾手牌", "GONE", "1", 1}, Default{"04", "男宾手牌", "MP03", "1.5", 1},
                             Default{"05", "男宾手牌", "YL01", "1", 0}, Default{"06", "女宾手牌", "MP01", "1", 1}})
        run("INSERT INTO Jbxmsz (xmid, splx, jbxmbm, xmsl, xmmp) VALUES (?, ?, ?, ?, ?)",
            {s(d.id), s(d.kind), s(d.item), Quantity::fromString(s(d.quantity)).toVariant(), d.admission});
    struct Tag { const char *code, *kind, *area, *main; int status; };
    // G2 names G1 as its main tag while every other tag names itself, so G1 and G2 form the one
    // group of two.
    for (const Tag& t : {Tag{"A01", "男宾手牌", "01", "A01", 0}, Tag{"A02", "男宾手牌", "01", "A02", 0},
                         Tag{"F01", "女宾手牌", "01", "F01", 0}, Tag{"B01", "免费手牌", "01", "B01", 0},
                         Tag{"C01", "男宾手牌", "02", "C01", 0}, Tag{"G1", "男宾手牌", "01", "G1", 1},
                         Tag{"G2", "男宾手牌", "01", "G1", 1}})
        run("INSERT INTO Sph (Deskcode, Deskkind, DeskDepart, Deskzsp, Deskstatus, Deskusing) VALUES (?, ?, ?, ?, ?, ?)",
            {s(t.code), s(t.kind), s(t.area), s(t.main), t.status, t.status == 0 ? s("空闲") : s("占用")});
}

QString BookingTest::seriesCode() const
{
    return fdm->Scalar(QStringLiteral("SELECT code FROM Table_id WHERE lb = 'ZJXF'")).toString();
}

QSqlRecord BookingTest::tagRow(const QString& tag) const
{
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM Sph WHERE Deskcode = ?"), {tag});
    // An unknown tag gives an empty record, so callers can test isEmpty() instead of handling an
    // error.
    return q.next() ? q.record() : QSqlRecord();
}

QList<ConsumptionLine> BookingTest::linesOn(const QString& tag) const
{
    // Line numbers widen past "9999": a five-digit serial comes after every four-digit one.
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM TLbxf WHERE fth = ? ORDER BY %1, Pkid")
                               .arg(fdm->Dialect().length(QStringLiteral("Pkid"))),
                           {tag});
    QList<ConsumptionLine> lines;
    while (q.next()) lines << ConsumptionLine::fromRecord(q.record());
    return lines;
}

int BookingTest::lineCount() const { return fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM TLbxf")).toInt(); }

void BookingTest::blockLineId(const QString& lineId) const
{
    // X99 is not a tag of the catalogue, so linesOn for a seeded tag does not show this row, but
    // lineCount does count it.
    fdm->Run(QStringLiteral("INSERT INTO TLbxf (Pkid, fth) VALUES (?, ?)"), {lineId, QStringLiteral("X99")});
}
