/*
 * Computes the business summary of a period and packs it as a slip job. BusinessSummaryData() runs
 * the queries: categories(), paymentTotals() and memberTotals() fill a shared Totals, from which
 * the settled and overall sums are derived, while payments() and levels() return datasets. Amounts
 * are summed in SQL as whole numbers and become Money or text only afterwards. The operator code
 * filters nothing here; it names the scratch table and is printed.
 */
#include "BusinessSummary.h"

namespace {
const QString IssueTopUp = QStringLiteral("发卡充值");

// The period column of each source by time type (结账, 交班, 日结, 加单). Nothing writes the day-close
// time of settled tags and members, so those fall back to the settle and booking times; the
// sources without an order time take their settle time.
enum Source { Lines, Payments, Tags, TopUps, Ledger, Members, Deposits, Bills };
// Rows follow the Source enum and columns the time type, so a new source needs its row at the same
// place. For Tags, time type 2 gives COALESCE(t.sprjsj, t.spjzsj); a type outside 0 to 3 falls
// back to the first column. The prefix is the alias the calling query has to give its table.
QString periodColumn(Source source, int timeType)
{
    static const char* const columns[][4] = {
        {"l.jzsj", "l.jbsj", "l.rjxf", "l.xfsj"},
        {"f.Created", "f.jbsj", "f.fkrj", "f.Created"},
        {"t.spjzsj", "t.spjbsj", "COALESCE(t.sprjsj, t.spjzsj)", "t.spjzsj"},
        {"c.CzCreated", "c.Czjbsj", "c.Czrjsj", "c.CzCreated"},
        {"g.FKlssj", "g.FKlsjbsj", "g.FKlsrj", "g.FKlssj"},
        {"h.Created", "h.jbsj", "COALESCE(h.rjsj, h.Created)", "h.Created"},
        {"d.Yfk_Cj", "d.Yfk_jB", "d.Yfk_rj", "d.Yfk_Cj"},
        {"b.jzsj", "b.jbsj", "COALESCE(b.rjsj, b.jzsj)", "b.jzsj"},
    };
    return QString::fromLatin1(columns[source][timeType >= 0 && timeType < 4 ? timeType : 0]);
}

struct Period {
    QString sql;
    SqlParams params;
};
Period during(Source source, const BusinessSummaryRequest& r)
{
    // Both ends count. The end stands before the start in the text, so the values are bound in
    // that order, and a caller that joins several conditions has to join the params in the order
    // of their text.
    return {QStringLiteral("%1 <= ? AND %1 >= ?").arg(periodColumn(source, r.timeType)), {r.period.end, r.period.start}};
}

// Exact sums: amounts as whole cents, line values as quantity thousandths x price cents.
QString cents(const QString& amount) { return QStringLiteral("CAST(ROUND((%1) * 100) AS BIGINT)").arg(amount); }
// The lines' quantity in thousandths, and their value at a price in thousandths x cents.
QString quantitySum(TFdm& fdm) { return fdm.Dialect().sumOfUnits(QStringLiteral("l.xssl"), 3); }
// A quantity of 1.5 at a price of 20.00 gives 1500 x 2000 = 3000000, which fromLineUnits() divides
// by 1000 to 3000 cents, or 30.00.
QString valueSum(TFdm& fdm, const QString& price) { return fdm.Dialect().sumOfProductUnits(QStringLiteral("l.xssl"), 3, price, 2); }

qint64 whole(const QVariant& v) { return decimal::scaledFromVariant(v, 0); }
Money fromLineUnits(qint64 units) { return Money::fromCents(decimal::roundDiv(units, 1000)); }
QString amount(qint64 cents) { return Money::fromCents(cents).toString(); }
QString twoPlaces(qint64 n) { return Money::fromYuan(n).toString(); }

QString quantityText(qint64 thousandthsValue)
{
    // A text "1.500" ends as "1.5" and "2.000" as "2". The decimal point is what stops the loop:
    // without one, "10" would be cut to "1".
    QString text = Quantity::fromThousandths(thousandthsValue).toString();
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

// Filled in parts: categories() sets sales and discount, paymentTotals() the payment kinds,
// memberTotals() the visits, top-ups, ledger payments and gifts.
struct Totals {
    Money sales, discount, vouchers, countCards, memberCards, bankCards, freeOfCharge, onAccount;
    qint64 visits = 0;
    Money issueTopUps, otherTopUps, ledgerPaid, issueGifts, otherGifts;
};

SlipDataset categories(TFdm& fdm, const BusinessSummaryRequest& r, Totals& totals)
{
    const Period p = during(Lines, r);
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT l.lbbm, l.lbmc, %1, %2, %3 FROM lbxf l WHERE %4 "
                                         "GROUP BY l.lbbm, l.lbmc ORDER BY l.lbbm, l.lbmc")
                              .arg(quantitySum(fdm), valueSum(fdm, QStringLiteral("l.xsdj")),
                                   valueSum(fdm, QStringLiteral("l.dqdj")), p.sql),
                          p.params);
    SlipDataset rows;
    qint64 list = 0, charged = 0;
    while (q.next()) {
        const qint64 rowList = whole(q.value(3)), rowCharged = whole(q.value(4));
        // The sums are kept in unrounded units and rounded once at the end. Two rows of 1400 units
        // print as 1 cent each, while their total of 2800 prints as 3 cents, so the printed rows
        // need not add up to the total.
        list += rowList;
        charged += rowCharged;
        SlipRow row;
        row.set(QStringLiteral("lbbm"), q.value(0).toString().trimmed());
        row.set(QStringLiteral("lbmc"), q.value(1).toString().trimmed());
        row.set(QStringLiteral("sl"), quantityText(whole(q.value(2))));
        row.set(QStringLiteral("hqxf"), fromLineUnits(rowList).toString());
        row.set(QStringLiteral("hhxf"), fromLineUnits(rowCharged).toString());
        row.set(QStringLiteral("zke"), fromLineUnits(rowList - rowCharged).toString());
        rows.rows << row;
    }
    totals.sales = fromLineUnits(list);
    totals.discount = fromLineUnits(list - charged);
    return rows;
}

// What came in by each method in the period (f.fkmc, f.fkje): the payment rows, and the deposits a
// checkout netted against its bill, in the period of that bill; each deposit stays under its own
// method, as the drawer or the terminal took it.
Period takenByMethod(const BusinessSummaryRequest& r)
{
    // Unlike during(), the result is a derived table named f to put after FROM, not a condition.
    const Period paid = during(Payments, r);
    const Period netted = during(Bills, r);
    // UNION ALL, because a plain UNION would merge two equal payments into one. The payment
    // condition comes first in the text, and so do its params.
    return {QStringLiteral("(SELECT f.fkmc, f.fkje FROM Fkmx f WHERE %1 UNION ALL SELECT d.Yfk_Fkfs, d.Yfk_je "
                           "FROM Jz_BFyfk d JOIN Jzzd b ON b.Zdh = d.Yfk_Zdh WHERE %2) f")
                .arg(paid.sql, netted.sql),
            paid.params + netted.params};
}

void paymentTotals(TFdm& fdm, const BusinessSummaryRequest& r, Totals& totals)
{
    const Period taken = takenByMethod(r);
    // A pattern: the cents expression is already filled in, and the remaining %1 takes the
    // condition. A payment that matches two conditions counts under both.
    const QString amountIf = QStringLiteral("SUM(CASE WHEN %1 THEN ") + cents(QStringLiteral("f.fkje")) + QStringLiteral(" END)");
    // The left join keeps methods that are not in Fkfs; their flags are null, so only the test by
    // name can count them. 挂账 is bound first, because its placeholder stands in the select list
    // before those of the derived table.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 LEFT JOIN Fkfs m ON m.Fkfsmc = f.fkmc")
                              .arg(amountIf.arg(QStringLiteral("m.yhq = 1")), amountIf.arg(QStringLiteral("m.hyk = 1")),
                                   amountIf.arg(QStringLiteral("m.yhk = 1")), amountIf.arg(QStringLiteral("m.yhfs = 1")),
                                   amountIf.arg(QStringLiteral("f.fkmc = ?")), taken.sql),
                          SqlParams{QStringLiteral("挂账")} + taken.params);
    if (!q.next()) return;
    totals.vouchers = Money::fromCents(whole(q.value(0)));
    totals.memberCards = Money::fromCents(whole(q.value(1)));
    totals.bankCards = Money::fromCents(whole(q.value(2)));
    totals.freeOfCharge = Money::fromCents(whole(q.value(3)));
    totals.onAccount = Money::fromCents(whole(q.value(4)));

    // Each count-billed line once, on the bills paid in the period with a count card.
    const Period p = during(Payments, r);
    // EXISTS does not multiply the lines: a bill with two count-card payments still counts a line
    // of 50.00 once, where a join would give 100.00. The value is in line units, hence
    // fromLineUnits() below.
    const QVariant countCards = fdm.Scalar(
        QStringLiteral("SELECT %1 FROM lbxf l JOIN Xfxm x ON x.Xmbm = l.xmbm WHERE x.xmjc = 1 AND EXISTS "
                       "(SELECT 1 FROM Fkmx f JOIN Fkfs m ON m.Fkfsmc = f.fkmc WHERE f.fkZdh = l.JZdh AND m.ck = 1 AND %2)")
            .arg(valueSum(fdm, QStringLiteral("l.dqdj")), p.sql),
        p.params);
    totals.countCards = fromLineUnits(whole(countCards));
}

// The room deposits taken and handed back in the period, open and settled alike: by handover time
// the deposits of the handovers whose sheets show them.
std::pair<Money, Money> depositTotals(TFdm& fdm, const BusinessSummaryRequest& r)
{
    const Period p = during(Deposits, r);
    const QString amount = cents(QStringLiteral("d.Yfk_je"));
    // The first arg() fills %1 and leaves %2 and %3 for the table and the condition. Negative
    // amounts are deposits handed back and are turned positive, so +300.00 and -100.00 give 300.00
    // taken and 100.00 given back.
    const QString sums = QStringLiteral("SELECT SUM(CASE WHEN d.Yfk_je > 0 THEN %1 ELSE 0 END) AS sq, "
                                        "SUM(CASE WHEN d.Yfk_je < 0 THEN -(%1) ELSE 0 END) AS th FROM %2 d WHERE %3")
                             .arg(amount);
    // The same condition is used for both tables, so its params are bound twice. UNION ALL keeps
    // the two rows even if their sums are equal.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT SUM(sq), SUM(th) FROM (%1 UNION ALL %2) deposits")
                              .arg(sums.arg(QStringLiteral("BFYfk"), p.sql), sums.arg(QStringLiteral("Jz_BFyfk"), p.sql)),
                          p.params + p.params);
    if (!q.next()) return {};
    return {Money::fromCents(whole(q.value(0))), Money::fromCents(whole(q.value(1)))};
}

// Each method's sum goes to cs if the method has ck = 1 and to fkje otherwise, which includes
// names missing from Fkfs. Methods follow fkfspl, with those that have none at the end.
SlipDataset payments(TFdm& fdm, const BusinessSummaryRequest& r)
{
    const Period taken = takenByMethod(r);
    const QString amount = cents(QStringLiteral("f.fkje"));
    QSqlQuery q = fdm.Run(
        QStringLiteral("SELECT f.fkmc, SUM(CASE WHEN m.ck = 1 THEN %1 ELSE 0 END), SUM(CASE WHEN m.ck = 1 THEN 0 ELSE %1 END) "
                       "FROM %2 LEFT JOIN Fkfs m ON m.Fkfsmc = f.fkmc GROUP BY f.fkmc "
                       "ORDER BY CASE WHEN MIN(m.fkfspl) IS NULL THEN 1 ELSE 0 END, MIN(m.fkfspl), f.fkmc")
            .arg(amount, taken.sql),
        taken.params);
    SlipDataset rows;
    while (q.next()) {
        SlipRow row;
        row.set(QStringLiteral("fkmc"), q.value(0).toString().trimmed());
        row.set(QStringLiteral("cs"), Money::fromCents(whole(q.value(1))).toString());
        row.set(QStringLiteral("fkje"), Money::fromCents(whole(q.value(2))).toString());
        rows.rows << row;
    }
    return rows;
}

void memberTotals(TFdm& fdm, const BusinessSummaryRequest& r, Totals& totals)
{
    const Period tags = during(Tags, r);
    totals.visits = whole(fdm.Scalar(QStringLiteral("SELECT COUNT(t.spzdh) FROM JzSph t WHERE %1").arg(tags.sql), tags.params));

    const Period p = during(TopUps, r);
    const QString received = cents(QStringLiteral("c.Czssje"));
    // The gift is what was credited beyond the money received: 600.00 credited for 500.00 paid
    // makes 100.00.
    const QString gift = cents(QStringLiteral("c.Czczje")) + QStringLiteral(" - ") + received;
    // The four remarks are bound in the order of the CASE terms. The second sum takes rows marked
    // *, whereas the fourth takes rows with a remark other than 发卡充值, so the two can cover
    // different rows.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT SUM(CASE WHEN c.CzRemark = ? THEN %1 END), SUM(CASE WHEN c.CzRemark = ? THEN %1 END), "
                                         "SUM(CASE WHEN c.CzRemark = ? THEN %2 END), SUM(CASE WHEN c.CzRemark <> ? THEN %2 END) "
                                         "FROM hycz c WHERE %3")
                              .arg(received, gift, p.sql),
                          SqlParams{IssueTopUp, QStringLiteral("*"), IssueTopUp, IssueTopUp} + p.params);
    if (q.next()) {
        totals.issueTopUps = Money::fromCents(whole(q.value(0)));
        totals.otherTopUps = Money::fromCents(whole(q.value(1)));
        totals.issueGifts = Money::fromCents(whole(q.value(2)));
        totals.otherGifts = Money::fromCents(whole(q.value(3)));
    }
    const Period ledger = during(Ledger, r);
    // The sign is turned: a sum of -200.00 over the 付款 rows becomes 200.00 paid.
    totals.ledgerPaid = -Money::fromCents(whole(fdm.Scalar(
        QStringLiteral("SELECT SUM(%1) FROM Cus_FKls g WHERE g.FKlslx = ? AND %2").arg(cents(QStringLiteral("g.FKlsssje")), ledger.sql),
        SqlParams{QStringLiteral("付款")} + ledger.params)));
}

void cardFigures(TFdm& fdm, const BusinessSummaryRequest& r, QMap<QString, QString>& v)
{
    const Period issued = during(Members, r);
    QSqlQuery q = fdm.Run(
        QStringLiteral("SELECT h.hyflms, COUNT(h.CardNum) FROM hy h WHERE %1 GROUP BY h.hyflms ORDER BY h.hyflms").arg(issued.sql),
        issued.params);
    qint64 cards = 0;
    QString perKind;
    while (q.next()) {
        const qint64 n = whole(q.value(1));
        cards += n;
        perKind += QStringLiteral("%1:%2张  ").arg(q.value(0).toString().trimmed()).arg(n);
    }
    v.insert(QStringLiteral("办卡数量"), QStringLiteral("%1张").arg(cards));
    v.insert(QStringLiteral("卡数量明细"), perKind);

    const Period p = during(TopUps, r);
    // The inner join leaves out top-ups whose member is not in hy, while memberTotals() has no
    // such join, so 充值金额 can differ from its figures.
    QSqlQuery d = fdm.Run(QStringLiteral("SELECT h.hyflms, SUM(%1), SUM(%2), SUM(c.czcs) FROM hycz c JOIN hy h ON h.Id = c.CzHyId "
                                         "WHERE %3 GROUP BY h.hyflms ORDER BY h.hyflms")
                              .arg(cents(QStringLiteral("c.Czczje")), cents(QStringLiteral("c.Czssje")), p.sql),
                          p.params);
    qint64 credited = 0, received = 0, uses = 0;
    QString details;
    while (d.next()) {
        const qint64 kindCredited = whole(d.value(1)), kindReceived = whole(d.value(2)), kindUses = whole(d.value(3));
        credited += kindCredited;
        received += kindReceived;
        uses += kindUses;
        details += QStringLiteral("%1:充值%2 实收%3 充次%4  ")
                       .arg(d.value(0).toString().trimmed(), amount(kindCredited), amount(kindReceived))
                       .arg(kindUses);
    }
    v.insert(QStringLiteral("充值金额"), amount(received));
    v.insert(QStringLiteral("卡内充值"), amount(credited));
    v.insert(QStringLiteral("卡内充次"), twoPlaces(uses));
    v.insert(QStringLiteral("充值明细"), details);
}

// Members per VIP level: top-ups, cards issued with their balances, card payments. A member
// whose level is no longer listed shows under the level's code.
SlipDataset levels(TFdm& fdm, const BusinessSummaryRequest& r)
{
    // Three inserts each fill their own columns of a scratch table and put 0 in the others; the
    // last query adds them up per level. Joining top-ups and payments directly would multiply the
    // rows: two top-ups and three payments of a member would become six.
    const QString table = TFdm::ScratchTableName(r.operatorCode) + QStringLiteral("_hy");
    const QString count = QStringLiteral("BIGINT");  // cents, counts and uses
    fdm.CreateScratchTable(table, QStringLiteral("kncz %1, ss %1, cs %1, zse %1, hydj %2, bkl %1, kxf %1, kye %1, hyid %2, kcsje %1")
                                      .arg(count, fdm.Dialect().text()));
    const QString t = fdm.Dialect().temporaryTable(table);
    // The select lists below match this list by position, so a new column needs a place in all
    // three.
    const QString columns = QStringLiteral("(kncz, ss, cs, zse, hydj, bkl, kxf, kye, hyid, kcsje)");
    const Period topUps = during(TopUps, r);
    const QString credited = cents(QStringLiteral("c.Czczje")), received = cents(QStringLiteral("c.Czssje"));
    fdm.Run(QStringLiteral("INSERT INTO %1 %2 SELECT SUM(%3), SUM(%4), SUM(c.czcs), SUM(%3 - %4), h.hydj, 0, 0, 0, c.CzHyId, 0 "
                           "FROM hycz c JOIN hy h ON h.Id = c.CzHyId WHERE %5 GROUP BY h.hydj, c.CzHyId")
                .arg(t, columns, credited, received, topUps.sql),
            topUps.params);
    const Period issued = during(Members, r);
    // Members booked in the period count as cards issued; their balances are read from hy as they
    // stand now, not as of the period's end.
    fdm.Run(QStringLiteral("INSERT INTO %1 %2 SELECT 0, 0, 0, 0, h.hydj, COUNT(h.Id), 0, SUM(%3), h.Id, SUM(%4) "
                           "FROM hy h WHERE %5 GROUP BY h.hydj, h.Id")
                .arg(t, columns, cents(QStringLiteral("h.czje")), cents(QStringLiteral("h.Kcsje")), issued.sql),
            issued.params);
    const Period paid = during(Payments, r);
    // Takes payments by member-card methods only, and only where Fkkhbh is longer than two
    // characters and matches a member's Id. Deposits netted at checkout are not read here, unlike
    // in takenByMethod().
    fdm.Run(QStringLiteral("INSERT INTO %1 %2 SELECT 0, 0, 0, 0, h.hydj, 0, SUM(%3), 0, f.Fkkhbh, 0 "
                           "FROM Fkmx f JOIN hy h ON h.Id = f.Fkkhbh JOIN Fkfs m ON m.Fkfsmc = f.fkmc "
                           "WHERE %4 > 2 AND m.hyk = 1 AND %5 GROUP BY h.hydj, f.Fkkhbh")
                .arg(t, columns, cents(QStringLiteral("f.fkje")), fdm.Dialect().length(QStringLiteral("f.Fkkhbh")), paid.sql),
            paid.params);
    // Grouping by the shown name puts levels that share a name in one row.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT COALESCE(z.zkfsmc, s.hydj), SUM(s.kncz), SUM(s.ss), SUM(s.cs), SUM(s.zse), "
                                         "SUM(s.bkl), SUM(s.kxf), SUM(s.kye), SUM(s.kcsje) FROM %1 s LEFT JOIN zkfs z ON z.zkfsbm = s.hydj "
                                         "GROUP BY COALESCE(z.zkfsmc, s.hydj) ORDER BY 1")
                              .arg(t));
    SlipDataset rows;
    while (q.next()) {
        SlipRow row;
        row.set(QStringLiteral("zkfsmc"), q.value(0).toString().trimmed());
        row.set(QStringLiteral("kncz1"), amount(whole(q.value(1))));
        row.set(QStringLiteral("ss1"), amount(whole(q.value(2))));
        row.set(QStringLiteral("cs1"), QString::number(whole(q.value(3))));
        row.set(QStringLiteral("zse1"), amount(whole(q.value(4))));
        row.set(QStringLiteral("bkl1"), QString::number(whole(q.value(5))));
        row.set(QStringLiteral("kxf1"), amount(whole(q.value(6))));
        row.set(QStringLiteral("kye1"), amount(whole(q.value(7))));
        row.set(QStringLiteral("qc"), amount(whole(q.value(8))));
        rows.rows << row;
    }
    return rows;
}
}  // namespace

SlipData BusinessSummaryData(TFdm& fdm, const BusinessSummaryRequest& request)
{
    Totals totals;
    SlipData data;
    // This call and the next two come before the sums below, which read the totals they fill.
    data.datasets.insert(QStringLiteral("categories"), categories(fdm, request, totals));
    paymentTotals(fdm, request, totals);
    memberTotals(fdm, request, totals);
    data.datasets.insert(QStringLiteral("payments"), payments(fdm, request));
    data.datasets.insert(QStringLiteral("levels"), levels(fdm, request));

    // A remainder, not a sum of payment rows: sales 1000.00, discount 100.00, vouchers 50.00,
    // member cards 200.00 and bank cards 300.00 leave 350.00.
    const Money settled = totals.sales - totals.discount - totals.vouchers - totals.countCards - totals.memberCards -
                          totals.bankCards - totals.freeOfCharge - totals.onAccount;
    // Built from money received; the gifts stay out and are shown apart.
    const Money receivable = totals.issueTopUps + totals.otherTopUps + totals.ledgerPaid;
    QMap<QString, QString>& v = data.variables;
    const auto set = [&v](const char* name, Money m) { v.insert(QString::fromUtf8(name), m.toString()); };
    set("消费合计", totals.sales);
    set("折扣合计", totals.discount);
    set("券类合计", totals.vouchers);
    set("次卡合计", totals.countCards);
    set("会员卡合计", totals.memberCards);
    set("银行卡合计", totals.bankCards);
    set("免单合计", totals.freeOfCharge);
    set("挂账合计", totals.onAccount);
    set("结账收款", settled);
    // Without visits the average below divides by 1, so it shows the sales themselves instead of
    // dividing by zero.
    v.insert(QStringLiteral("人次"), twoPlaces(totals.visits));
    set("人均", totals.sales.scaled(1, totals.visits > 0 ? totals.visits : 1));
    set("发卡充值", totals.issueTopUps);
    set("充值合计", totals.otherTopUps);
    set("挂账收款", totals.ledgerPaid);
    set("应收合计", receivable);
    set("总计", receivable + settled);
    set("办卡赠送", totals.issueGifts);
    set("充值赠送", totals.otherGifts);
    set("赠送合计", totals.issueGifts + totals.otherGifts);
    // These two figures enter none of the sums above.
    const auto [depositsTaken, depositsGivenBack] = depositTotals(fdm, request);
    set("押金收取", depositsTaken);
    set("押金退还", depositsGivenBack);
    cardFigures(fdm, request, v);
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    v.insert(QStringLiteral("操作员"), request.operatorCode.trimmed());
    v.insert(QStringLiteral("开始时间"), request.period.start.toString(format));
    v.insert(QStringLiteral("截止时间"), request.period.end.toString(format));
    return data;
}

// Needs no database: the data passed in is copied into the job, so one set of figures can be made
// into a report more than once.
SlipJob BuildBusinessSummaryReport(const SlipData& data)
{
    SlipJob job;
    job.templateFile = BusinessSummaryTemplate;
    job.paper = PaperWidth::Plain;
    job.destination = SlipDestination{QString(), true, 1, true};
    job.data = data;
    return job;
}
