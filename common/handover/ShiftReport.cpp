/*
 * Lays out a filled ShiftReport as a SlipJob for the template. BuildShiftReport reads no database:
 * it turns the lists into datasets, one row per entry, and the single figures into variables, all
 * formatted as text. The sums that the report does not store, total tags and total deposits, are
 * worked out from its lists on each call, so they follow whatever the lists hold at that moment.
 */
#include "handover/ShiftReport.h"

namespace {
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The column names are parameters because member lists use rs and zkfsmc while tag lists use zsl
// and Deskkind. An empty list gives a dataset without rows.
SlipDataset Counts(const QList<NamedCount>& counts, const QString& countColumn, const QString& nameColumn)
{
    SlipDataset ds;
    for (const NamedCount& c : counts) {
        SlipRow row;
        row.set(countColumn, QString::number(c.count));
        row.set(nameColumn, c.name);
        ds.rows << row;
    }
    return ds;
}
}  // namespace

QString ShiftModeText(ShiftMode mode)
{
    switch (mode) {
    case ShiftMode::HandOver: return QStringLiteral("交班");
    case ShiftMode::Reprint: return QStringLiteral("补");
    // Leaves the switch for the final return, which also covers a value outside the enum.
    case ShiftMode::Preview: break;
    }
    return QStringLiteral("预览");
}

// Tags in the house and tags that left are added: 12 and 5 in the house with 30 left give 47. With
// tagsInHouse unfilled, as HandedOverFigures returns it, only the tags that left count.
int ShiftReport::totalTags() const
{
    int total = 0;
    for (const NamedCount& c : tagsInHouse) total += c.count;
    for (const NamedCount& c : tagsLeft) total += c.count;
    return total;
}

Money ShiftReport::depositsTaken() const
{
    Money total;
    for (const DepositTotal& d : deposits) total += d.taken;
    return total;
}

// The amounts are already positive, so the result is what was paid back and has to be subtracted
// from depositsTaken for a net figure.
Money ShiftReport::depositsGivenBack() const
{
    Money total;
    for (const DepositTotal& d : deposits) total += d.givenBack;
    return total;
}

SlipJob BuildShiftReport(const StationPrinting& station, const ShiftReport& report)
{
    SlipDataset payments;
    for (const PaymentTotal& p : report.payments) {
        SlipRow row;
        row.set(QStringLiteral("fkmc"), p.method);
        row.set(QStringLiteral("cs"), p.countCard.toString());
        row.set(QStringLiteral("fkje"), p.other.toString());
        payments.rows << row;
    }
    SlipDataset deposits;
    for (const DepositTotal& d : report.deposits) {
        SlipRow row;
        row.set(QStringLiteral("fkmc"), d.method);
        row.set(QStringLiteral("sq"), d.taken.toString());
        row.set(QStringLiteral("th"), d.givenBack.toString());
        deposits.rows << row;
    }
    const QString operatorCode = report.operatorCode.trimmed();

    SlipJob job;
    job.templateFile = ShiftReportTemplate;
    job.paper = PaperWidthFromText(station.paper);
    // An empty printer name turns the second field on, which asks for a printer to be chosen; a
    // named printer turns it off.
    job.destination = SlipDestination{station.printer, station.printer.isEmpty(), 1, true};
    // The template sees the data under these dataset, column and variable names, so renaming one
    // here calls for the same change there.
    job.data.datasets = {{QStringLiteral("payments"), payments},
                         {QStringLiteral("deposits"), deposits},
                         {QStringLiteral("valuecards"), Counts(report.valueCardMembers, "rs", "zkfsmc")},
                         {QStringLiteral("discountcards"), Counts(report.discountCardMembers, "rs", "zkfsmc")},
                         {QStringLiteral("inhouse"), Counts(report.tagsInHouse, "zsl", "Deskkind")},
                         {QStringLiteral("left"), Counts(report.tagsLeft, "zsl", "Deskkind")},
                         {QStringLiteral("station"), SlipDataset{{station.row}, {}, {}, {}}}};
    // Some values are composed: 47 tags read "47位", and a reprint for operator 08 has the state
    // "补(08)".
    job.data.variables = {
        {QStringLiteral("操作员"), operatorCode},
        {QStringLiteral("充值实收"), report.topUpReceived.toString()},
        {QStringLiteral("充值优惠"), report.topUpBonus.toString()},
        {QStringLiteral("会员取现"), report.withdrawn.toString()},
        {QStringLiteral("押金收取"), report.depositsTaken().toString()},
        {QStringLiteral("押金退还"), report.depositsGivenBack().toString()},
        {QStringLiteral("总手牌"), QString::number(report.totalTags()) + QStringLiteral("位")},
        {QStringLiteral("打印时间"), report.printedAt.toString(QStringLiteral("yy-MM-dd hh:mm:ss"))},
        {QStringLiteral("本班起始"), report.start.toString(kTimeFormat)},
        {QStringLiteral("本班结束"), report.end.toString(kTimeFormat)},
        {QStringLiteral("状态"), ShiftModeText(report.mode) + u'(' + operatorCode + u')'}};
    return job;
}
