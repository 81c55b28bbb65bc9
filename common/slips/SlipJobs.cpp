/*
 * Turns a station's settings and already queried rows into slip jobs; no builder here reads the
 * database or touches a printer. StationPrinting::fromRow comes first, because the builders take
 * their paper, printer, copies and preview from it. Shoe slips need two steps: GroupShoeSlips
 * decides which tags share a slip, then BuildShoeSlip makes one job per group. RenderSlipJob
 * finally loads the job's template and fills it with the job's data. Dataset and variable names
 * are the contract with the templates, so a name changed here must change there too.
 */
#include "slips/SlipJobs.h"
#include "data/SqlDialect.h"
#include <algorithm>

namespace {
// Only blank text, "0" and "false" in any letter case count as off. Everything else is on, so "1",
// "True" and "-1" all give true.
bool Bit(const SlipRow& row, const QString& column)
{
    const QString t = row.text(column).trimmed().toLower();
    return !t.isEmpty() && t != u"0" && t != u"false";
}

// Text that is not a number converts to 0 and so becomes 1: "3" gives 3, while "", "x" and "-2"
// give 1.
int Copies(const SlipRow& row, const QString& column) { return qMax(1, row.text(column).trimmed().toInt()); }

// Wraps one row as a dataset. The three other members stay empty because the row hangs on no
// master dataset; BuildShoeMatchList shows them filled.
SlipDataset Single(const SlipRow& row) { return SlipDataset{{row}, {}, {}, {}}; }

// Picks the template variant for the paper width. Slips that do not go through here, such as 对鞋单
// and 取鞋单, use one template file for every paper.
QString Family(const QString& family, const QString& paperText)
{
    return family + PaperSuffix(PaperWidthFromText(paperText));
}
}  // namespace

// Printer names are trimmed, so a name of blanks only becomes empty and receipt() then asks for a
// printer. Paper texts stay as stored, since each builder converts them itself.
StationPrinting StationPrinting::fromRow(const SlipRow& row)
{
    StationPrinting s;
    // The whole row is kept beside the parsed fields because the templates read its columns
    // directly through the dataset "station".
    s.row = row;
    // No builder checks this switch. Whoever calls them has to test it first, as
    // StationPrintsSlips does.
    s.printSlips = Bit(row, QStringLiteral("sy_dyj"));
    s.paper = row.text(QStringLiteral("sy_Paper"));
    s.copies = Copies(row, QStringLiteral("Sy_fs"));
    s.printer = row.text(QStringLiteral("sy_dyjmc")).trimmed();
    s.previewReceipts = Bit(row, QStringLiteral("NoPrint"));
    s.openDrawer = Bit(row, QStringLiteral("sy_Box"));
    s.previewShoeSlips = Bit(row, QStringLiteral("NoShoe_Print"));
    s.roomPaper = row.text(QStringLiteral("KF_Paper"));
    s.roomCopies = Copies(row, QStringLiteral("KF_fs"));
    s.roomPrinter = row.text(QStringLiteral("KF_dyjmc")).trimmed();
    s.previewRoomSlip = Bit(row, QStringLiteral("BF_Print"));
    return s;
}

// The copy count is a parameter because some slips go out once whatever the station's setting is.
// With the preview on, QtSlipOutput never reaches the print dialog, even when no printer is named.
SlipDestination StationPrinting::receipt(int copyCount) const
{
    return SlipDestination{printer, printer.isEmpty(), copyCount, previewReceipts};
}

// Copies the texts of the bill through unchanged and calculates nothing, so amounts must arrive
// formatted. bill.memberId is not read here: the caller has to look the member up and pass the row
// in the member dataset.
SlipJob BuildCheckoutBill(const StationPrinting& station, const QString& operatorCode, const CheckoutBillSlip& bill,
                          const SlipDataset& lines, const SlipDataset& payments, const SlipDataset& member)
{
    SlipJob job;
    job.templateFile = Family(QStringLiteral("结帐单"), station.paper);
    job.paper = PaperWidthFromText(station.paper);
    job.destination = station.receipt(station.copies);
    job.data.datasets = {{QStringLiteral("lines"), lines},
                         {QStringLiteral("payments"), payments},
                         {QStringLiteral("station"), Single(station.row)},
                         {QStringLiteral("member"), member}};
    job.data.variables = {{QStringLiteral("收银员"), operatorCode},    {QStringLiteral("时间"), bill.time},
                          {QStringLiteral("手牌号"), bill.tag},        {QStringLiteral("账单号"), bill.billNo},
                          {QStringLiteral("应付"), bill.amountDue},    {QStringLiteral("押金"), bill.deposit},
                          {QStringLiteral("付款"), bill.paid},         {QStringLiteral("找零"), bill.change},
                          {QStringLiteral("协议"), bill.schemeName},   {QStringLiteral("类型"), bill.title},
                          {QStringLiteral("本积分"), bill.points},     {QStringLiteral("赠送"), bill.gift},
                          {QStringLiteral("优惠"), bill.discount},     {QStringLiteral("开台时间"), bill.openTime},
                          {QStringLiteral("开台备注"), bill.openRemark}};
    return job;
}

// The bill number and the kind printed as variables come from the arguments, not from the topUp
// row. An empty topUp or member dataset does not stop the job from being built.
SlipJob BuildTopUpSlip(const StationPrinting& station, const QString& operatorCode, const QString& billNo,
                       const QString& time, const QString& kind, const SlipDataset& topUp, const SlipDataset& member)
{
    SlipJob job;
    job.templateFile = Family(QStringLiteral("充值单"), station.paper);
    job.paper = PaperWidthFromText(station.paper);
    job.destination = station.receipt(station.copies);
    job.data.datasets = {{QStringLiteral("topup"), topUp},
                         {QStringLiteral("member"), member},
                         {QStringLiteral("station"), Single(station.row)}};
    job.data.variables = {{QStringLiteral("收银员"), operatorCode},
                          {QStringLiteral("时间"), time},
                          {QStringLiteral("账单号"), billNo},
                          {QStringLiteral("类型"), kind}};
    return job;
}

// The amount is printed as handed over, and the type text is fixed, unlike the top-up slip where
// the caller supplies it.
SlipJob BuildWithdrawSlip(const StationPrinting& station, const QString& operatorCode, const QString& billNo,
                          const QString& time, const QString& amount, const SlipDataset& member)
{
    SlipJob job;
    job.templateFile = QStringLiteral("会员取现单");
    job.paper = PaperWidthFromText(station.paper);
    job.destination = station.receipt(station.copies);
    job.data.datasets = {{QStringLiteral("station"), Single(station.row)}, {QStringLiteral("member"), member}};
    job.data.variables = {{QStringLiteral("收银员"), operatorCode},
                          {QStringLiteral("时间"), time},
                          {QStringLiteral("账单号"), billNo},
                          {QStringLiteral("收款"), amount},
                          {QStringLiteral("类型"), QStringLiteral("会员取现")}};
    return job;
}

// Sends no variables and no station dataset, so its template has only the lines to work with. It
// always asks for one copy.
SlipJob BuildUnsettledBill(const StationPrinting& station, const SlipDataset& openLines)
{
    SlipJob job;
    job.templateFile = Family(QStringLiteral("未结单"), station.paper);
    job.paper = PaperWidthFromText(station.paper);
    job.destination = station.receipt(1);
    job.data.datasets = {{QStringLiteral("lines"), openLines}};
    return job;
}

// Everything printed about the stay, the operator included, comes from the stored row and not from
// the current session. The row must hold the columns of both the stay and its room type, as
// SqlSlipSource::RoomStay delivers them.
SlipJob BuildRoomOpenSlip(const StationPrinting& station, const SlipRow& stay)
{
    SlipJob job;
    job.templateFile = Family(QStringLiteral("开房单"), station.roomPaper);
    job.paper = PaperWidthFromText(station.roomPaper);
    // The room printer is used as named, empty meaning the default printer: no dialog.
    job.destination = SlipDestination{station.roomPrinter, false, station.roomCopies, station.previewRoomSlip};
    job.data.datasets = {{QStringLiteral("station"), Single(station.row)}};
    // The row carries the opening time as text, so it is parsed back to print only month, day,
    // hours and minutes on the 24-hour clock. Text that cannot be parsed is printed as it stands.
    const QDateTime opened = dateTimeFromSql(stay.text(QStringLiteral("KFsj")));
    job.data.variables = {{QStringLiteral("单号"), stay.text(QStringLiteral("BFid"))},
                          {QStringLiteral("收银员"), stay.text(QStringLiteral("BFCzy"))},
                          {QStringLiteral("时间"), opened.isValid() ? opened.toString(QStringLiteral("MM-dd hh:mm"))
                                                                   : stay.text(QStringLiteral("KFsj"))},
                          {QStringLiteral("手牌号"), stay.text(QStringLiteral("Bfsph"))},
                          {QStringLiteral("包房号码"), stay.text(QStringLiteral("BFbm"))},
                          {QStringLiteral("包房类型"), stay.text(QStringLiteral("BFLB_mc"))},
                          {QStringLiteral("服务员"), stay.text(QStringLiteral("BFFwGh"))}};
    return job;
}

// Builds two datasets with one row per tag kind in each. Tags A1 and A2 of kind X and B1 of kind Y
// give the counts 2 and 1 and the lines "A1 A2 " and "B1 ". The map puts the kinds in key order,
// while the numbers within a line keep the order of the input.
SlipJob BuildShoeMatchList(const StationPrinting& station, const QString& operatorCode, const QDateTime& now,
                           const QList<InHouseTag>& tags, bool leaveOutLocked)
{
    // Per tag kind: the count, and one line with every tag number followed by a blank.
    QMap<QString, QPair<int, QString>> byKind;
    for (const InHouseTag& t : tags) {
        // Only statuses 1 to 4 are listed, and 2 drops out when leaveOutLocked is set. The test
        // must come before byKind[t.kind], which would otherwise create an entry with count 0 for
        // a kind without any listed tag.
        if (t.status <= 0 || t.status > 4 || (leaveOutLocked && t.status == 2)) continue;
        auto& entry = byKind[t.kind];
        ++entry.first;
        entry.second += t.code.trimmed() + u' ';
    }
    SlipDataset kinds;
    // Ties the lists to "kinds" by matching xdlx with Deskkind. Both are filled from the same map
    // key below, so each kind finds exactly its own line.
    SlipDataset lists{{}, QStringLiteral("kinds"), QStringLiteral("Deskkind"), QStringLiteral("xdlx")};
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) {
        SlipRow kind;
        kind.set(QStringLiteral("sl"), QString::number(it->first));
        kind.set(QStringLiteral("Deskkind"), it.key());
        kinds.rows << kind;
        SlipRow list;
        list.set(QStringLiteral("xdh"), it->second);
        list.set(QStringLiteral("xdlx"), it.key());
        list.set(QStringLiteral("xdyh"), operatorCode);
        lists.rows << list;
    }
    SlipJob job;
    job.templateFile = QStringLiteral("对鞋单");
    job.paper = PaperWidthFromText(station.paper);
    job.destination = station.receipt(1);
    job.data.datasets = {{QStringLiteral("kinds"), kinds},
                         {QStringLiteral("tags"), lists},
                         {QStringLiteral("station"), Single(station.row)}};
    job.data.variables = {{QStringLiteral("收银员"), operatorCode},
                          {QStringLiteral("时间"), now.toString(QStringLiteral("yy-MM-dd hh:mm:ss"))}};
    return job;
}

// The settings come from different groups: template and paper follow the room paper, the printer
// is the receipt printer, and the preview follows the shoe slip switch. A change to any of these
// station settings therefore reaches this bill too.
SlipJob BuildTransferBill(const StationPrinting& station, const QString& operatorCode, const QString& time,
                          const SlipDataset& lines)
{
    SlipJob job;
    job.templateFile = Family(QStringLiteral("转账单"), station.roomPaper);
    job.paper = PaperWidthFromText(station.roomPaper);
    job.destination = SlipDestination{station.printer, station.printer.isEmpty(), 1, station.previewShoeSlips};
    job.data.datasets = {{QStringLiteral("station"), Single(station.row)}, {QStringLiteral("lines"), lines}};
    job.data.variables = {{QStringLiteral("收银员"), operatorCode}, {QStringLiteral("时间"), time}};
    return job;
}

// Filters, removes duplicates, sorts, then groups. With tag 12 on Pa, 07 on Pb and 05 on Pa,
// byPrinter gives Pa with 05 and 12, and Pb with 07; without it there are three slips, for 05, 07
// and 12.
QList<ShoeSlipGroup> GroupShoeSlips(const QList<ShoeTag>& tags, bool byPrinter, bool skipHeld)
{
    QList<ShoeTag> printable;
    for (const ShoeTag& t : tags) {
        // This filter runs before the duplicate check, so a row without a usable printer does not
        // block a later row of the same tag that has one.
        if (t.printer.trimmed().size() <= 1 || (skipHeld && t.status == 4)) continue;
        if (std::any_of(printable.cbegin(), printable.cend(), [&](const ShoeTag& p) { return p.tag == t.tag; })) continue;
        printable << t;
    }
    // The order is that of text, so "10" comes before "9". Sorting before the grouping is what
    // leaves each printer's tags in order, because they are appended one by one.
    std::sort(printable.begin(), printable.end(), [](const ShoeTag& a, const ShoeTag& b) { return a.tag < b.tag; });
    QList<ShoeSlipGroup> groups;
    if (!byPrinter) {
        for (const ShoeTag& t : printable) groups.append({t.printer.trimmed(), {t.tag}});
        return groups;
    }
    // The trimmed name is the key, so "Pa" and "Pa " share one slip. The map also returns the
    // printers in name order.
    QMap<QString, QStringList> byName;
    for (const ShoeTag& t : printable) byName[t.printer.trimmed()] << t.tag;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) groups.append({it.key(), *it});
    return groups;
}

// Repeats the group's printer in every tag row, so a template can print it beside the tag. The
// slip goes to that printer without a dialog, in one copy.
SlipJob BuildShoeSlip(const StationPrinting& station, const QString& operatorCode, const QString& billNo,
                      const QString& time, const ShoeSlipGroup& group)
{
    SlipDataset tags;
    for (const QString& tag : group.tags) {
        SlipRow row;
        row.set(QStringLiteral("Fth"), tag);
        row.set(QStringLiteral("DeskPrint"), group.printer);
        tags.rows << row;
    }
    SlipJob job;
    job.templateFile = QStringLiteral("取鞋单");
    job.paper = PaperWidthFromText(station.paper);
    job.destination = SlipDestination{group.printer, false, 1, station.previewShoeSlips};
    job.data.datasets = {{QStringLiteral("tags"), tags}, {QStringLiteral("station"), Single(station.row)}};
    job.data.variables = {{QStringLiteral("收银员"), operatorCode},
                          {QStringLiteral("时间"), time},
                          {QStringLiteral("账单号"), billNo}};
    return job;
}

// The template's base name becomes the name of the rendered slip and, from there, of the print
// job. When loading fails, unknownNames is left untouched.
std::optional<RenderedSlip> RenderSlipJob(const SlipJob& job, const QString& exeDir, QString* error,
                                          QStringList* unknownNames)
{
    const std::optional<SlipTemplate> tpl = SlipTemplate::load(SlipTemplatePath(exeDir, job.templateFile), error);
    if (!tpl) return std::nullopt;
    SlipRenderResult r = tpl->render(job.data);
    if (unknownNames) *unknownNames = r.unknownNames;
    // A paper directive inside the template wins over the station's paper, so the page matches the
    // width the template was written for.
    const PaperWidth paper = tpl->paperDirective().isEmpty() ? job.paper : PaperWidthFromText(tpl->paperDirective());
    return RenderedSlip{job.templateFile, r.html, paper};
}
