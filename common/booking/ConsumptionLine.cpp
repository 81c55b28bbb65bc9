/*
 * Turns a consumption line into the columns of an INSERT and reads one back from a database row.
 * On the way out, columnValues pairs each field with its column, namedValues keeps those that have
 * a value, and InsertConsumptionLines groups neighbouring lines with the same columns into shared
 * statements. On the way in, readLine fills the fields through a getter that fromRecord and
 * fromLayoutRow each supply. The table layout sets the column order for both directions.
 */
#include "booking/ConsumptionLine.h"
#include "data/Fdm.h"
#include "data/RowBlocks.h"
#include "schema/Tables.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <vector>

namespace {
// A null text gives an invalid value, which keeps its column out of the INSERT. An empty text, or
// one of blanks only, is still a value and is written as empty.
QVariant textValue(const QString& s) { return s.isNull() ? QVariant() : QVariant(s.trimmed()); }
QVariant moneyValue(const std::optional<Money>& m) { return m ? m->toVariant() : QVariant(); }
QVariant quantityValue(const std::optional<Quantity>& q) { return q ? q->toVariant() : QVariant(); }
QVariant timeValue(const QDateTime& t) { return t.isValid() ? QVariant(t) : QVariant(); }
QVariant intValue(const std::optional<int>& i) { return i ? QVariant(*i) : QVariant(); }

QString readText(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
std::optional<Money> readMoney(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<Money>(Money::fromVariant(v));
}
std::optional<int> readInt(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }
// A null column reads as 0, so the flag is false.
bool readFlag(const QVariant& v) { return v.toInt() != 0; }
QDateTime readTime(const QVariant& v) { return dateTimeFromSql(v); }

// The layout's column names, in its order.
const QList<QByteArray>& layoutNames()
{
    // Built once, at first use. Latin-1 bytes let qstricmp compare them with the literal column
    // names without making a QString for each field of each row.
    static const QList<QByteArray> names = [] {
        QList<QByteArray> list;
        for (const QString& name : ConsumptionLineTable().columnNames()) list << name.toLatin1();
        return list;
    }();
    return names;
}

// Compares without regard to case; -1 when the layout has no such column.
int layoutIndex(const char* column)
{
    const QList<QByteArray>& names = layoutNames();
    for (int i = 0; i < names.size(); ++i)
        if (qstricmp(names.at(i).constData(), column) == 0) return i;
    return -1;
}
}  // namespace

// The texts given to JZdh, dzbl and dzzt are not null, so the INSERT names these columns instead
// of leaving them to the table's defaults.
ConsumptionLine ConsumptionLine::Booked()
{
    ConsumptionLine line;
    line.JZdh = QStringLiteral("");
    line.dzbl = QStringLiteral("1");
    line.dzzt = QStringLiteral("");
    line.khbh = WalkInCustomerNumber.toString();
    line.khxm = WalkInCustomerName.toString();
    line.zdsp = OpenShiftCode;
    line.jbbc = OpenShiftCode;
    return line;
}

// The order of the pairs does not reach the SQL, as namedValues sorts them by the layout. A name
// the layout lacks is dropped there without an error, so a new field needs its column in the
// layout, its pair here and its line in readLine. The flags are plain values and are written even
// when false.
QList<std::pair<QString, QVariant>> ConsumptionLine::columnValues() const
{
    const auto c = [](const char* name) { return QString::fromLatin1(name); };
    return {
        {c("Pkid"), textValue(Pkid)},         {c("fth"), textValue(fth)},
        {c("JZdh"), textValue(JZdh)},         {c("sjdh"), textValue(sjdh)},
        {c("lbbm"), textValue(lbbm)},         {c("lbmc"), textValue(lbmc)},
        {c("xmbm"), textValue(xmbm)},         {c("xmmc"), textValue(xmmc)},
        {c("jp"), textValue(jp)},             {c("xsdj"), moneyValue(xsdj)},
        {c("dzbl"), textValue(dzbl)},         {c("dzzt"), textValue(dzzt)},
        {c("dqdj"), moneyValue(dqdj)},        {c("xsdw"), textValue(xsdw)},
        {c("xssl"), quantityValue(xssl)},     {c("xfje"), moneyValue(xfje)},
        {c("Users"), textValue(Users)},       {c("xfsj"), timeValue(xfsj)},
        {c("xfbz"), textValue(xfbz)},         {c("xfjb"), xfjb},
        {c("xfdz"), xfdz},                    {c("jsgh"), textValue(jsgh)},
        {c("xmzs"), xmzs},                    {c("hcdy"), hcdy},
        {c("khbh"), textValue(khbh)},         {c("khxm"), textValue(khxm)},
        {c("xfhb"), textValue(xfhb)},         {c("fwygh"), textValue(fwygh)},
        {c("zdsp"), textValue(zdsp)},         {c("jbsj"), timeValue(jbsj)},
        {c("jbbc"), textValue(jbbc)},         {c("jzsj"), timeValue(jzsj)},
        {c("rjxf"), timeValue(rjxf)},         {c("xmjp"), textValue(xmjp)},
        {c("Bfbh"), textValue(Bfbh)},         {c("dqzt"), textValue(dqzt)},
        {c("xfld"), xfld},                    {c("Time_fee"), intValue(Time_fee)},
        {c("Time_fs"), textValue(Time_fs)},   {c("Time_md"), intValue(Time_md)},
        {c("Time_mode"), textValue(Time_mode)}, {c("xfzzbz"), textValue(xfzzbz)},
        {c("zzlsh"), textValue(zzlsh)},       {c("xfkFjf"), xfkFjf},
    };
}

namespace {
// Each field asks the getter for its column by name, so the order of these lines changes no
// result. Keeping it the layout's order spares fromLayoutRow its searches.
template <typename Get>
ConsumptionLine readLine(const Get& get)
{
    ConsumptionLine l;
    l.Pkid = readText(get("Pkid"));
    l.fth = readText(get("fth"));
    l.JZdh = readText(get("JZdh"));
    l.sjdh = readText(get("sjdh"));
    l.lbbm = readText(get("lbbm"));
    l.lbmc = readText(get("lbmc"));
    l.xmbm = readText(get("xmbm"));
    l.xmmc = readText(get("xmmc"));
    l.jp = readText(get("jp"));
    l.xsdj = readMoney(get("xsdj"));
    l.dzbl = readText(get("dzbl"));
    l.dzzt = readText(get("dzzt"));
    l.dqdj = readMoney(get("dqdj"));
    l.xsdw = readText(get("xsdw"));
    const QVariant quantity = get("xssl");
    // Without a quantity the field stays unset, which quantityValue turns back into no value.
    if (!quantity.isNull()) l.xssl = Quantity::fromVariant(quantity);
    l.xfje = readMoney(get("xfje"));
    l.Users = readText(get("Users"));
    l.xfsj = readTime(get("xfsj"));
    l.xfbz = readText(get("xfbz"));
    l.xfjb = readFlag(get("xfjb"));
    l.xfdz = readFlag(get("xfdz"));
    l.jsgh = readText(get("jsgh"));
    l.xmzs = readFlag(get("xmzs"));
    l.hcdy = readFlag(get("hcdy"));
    l.khbh = readText(get("khbh"));
    l.khxm = readText(get("khxm"));
    l.xfhb = readText(get("xfhb"));
    l.fwygh = readText(get("fwygh"));
    l.zdsp = readText(get("zdsp"));
    l.jbsj = readTime(get("jbsj"));
    l.jbbc = readText(get("jbbc"));
    l.jzsj = readTime(get("jzsj"));
    l.rjxf = readTime(get("rjxf"));
    l.xmjp = readText(get("xmjp"));
    l.Bfbh = readText(get("Bfbh"));
    l.dqzt = readText(get("dqzt"));
    l.xfld = readFlag(get("xfld"));
    l.Time_fee = readInt(get("Time_fee"));
    l.Time_fs = readText(get("Time_fs"));
    l.Time_md = readInt(get("Time_md"));
    l.Time_mode = readText(get("Time_mode"));
    l.xfzzbz = readText(get("xfzzbz"));
    l.zzlsh = readText(get("zzlsh"));
    l.xfkFjf = readFlag(get("xfkFjf"));
    return l;
}
}  // namespace

ConsumptionLine ConsumptionLine::fromRecord(const QSqlRecord& r)
{
    // Looked up by name, so the record may hold its columns in any order. A column it does not
    // have gives an invalid value, which reads as a null text, an unset amount or a false flag.
    return readLine([&](const char* column) { return r.value(QLatin1String(column)); });
}

// The query must stand on a row and have selected the layout's columns in the layout's order:
// values are taken by position, and the names in the result are not checked.
ConsumptionLine ConsumptionLine::fromLayoutRow(const QSqlQuery& q)
{
    // The columns are read in the layout's order, so the next position is nearly always it.
    const QList<QByteArray>& names = layoutNames();
    int next = 0;
    return readLine([&](const char* column) {
        // If next is 5 and the wanted column stands at 7, the search finds 7 and next becomes 8. A
        // name not in the layout gives -1, so the value is invalid and the guess starts again at
        // 0.
        const int at =
            next < names.size() && qstricmp(names.at(next).constData(), column) == 0 ? next : layoutIndex(column);
        next = at + 1;
        return q.value(at);
    });
}

namespace {
// The columns the line has a value for, in the layout's order, and those values.
std::pair<QStringList, SqlParams> namedValues(const ConsumptionLine& line)
{
    // Going through the layout first gives lines with the same filled fields equal column lists,
    // which the grouping in InsertConsumptionLines compares.
    const QList<std::pair<QString, QVariant>> values = line.columnValues();
    std::pair<QStringList, SqlParams> named;
    for (const ColumnDef& column : ConsumptionLineTable().columns) {
        for (const auto& [name, value] : values) {
            if (name.compare(column.name, Qt::CaseInsensitive) != 0) continue;
            // A column without a value is left out rather than bound as null, so the table's
            // default applies to it.
            if (value.isValid()) {
                named.first << column.name;
                named.second << value;
            }
            break;
        }
    }
    return named;
}
}  // namespace

void InsertConsumptionLine(TFdm& fdm, const ConsumptionLine& line, const QString& table)
{
    InsertConsumptionLines(fdm, {line}, table);
}

// An empty list writes nothing. The lines may take several statements and no transaction is begun
// here, so a caller that needs all or none of them must hold one.
void InsertConsumptionLines(TFdm& fdm, const QList<ConsumptionLine>& lines, const QString& table)
{
    // The table's name goes into the SQL as text, since a name cannot be bound, so it is checked
    // before the first statement is built.
    if (!TFdm::IsSafeIdentifier(table)) throw DbError(QStringLiteral("无效的表名：%1").arg(table));
    std::vector<std::pair<QStringList, SqlParams>> rows;
    rows.reserve(lines.size());
    for (const ConsumptionLine& line : lines) rows.push_back(namedValues(line));
    // Kept prepared: the cashiers and the billing monitor insert lines of few column sets.
    for (size_t start = 0; start < rows.size();) {
        const QStringList& columns = rows[start].first;
        // Only neighbours are joined, which keeps the rows in the order given: column sets A, A,
        // B, A make runs of 2, 1 and 1.
        size_t run = 1;
        while (start + run < rows.size() && rows[start + run].first == columns) ++run;
        const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")));
        // Here first counts from the start of the run: with start 4, first 2 and width 3, rows 6
        // to 8 are bound. Each row of a run has the same columns, so the values always number
        // width times columns.size(), as the placeholders need.
        ForEachRowBlock(run, [&](size_t first, size_t width) {
            SqlParams params;
            for (size_t i = start + first; i < start + first + width; ++i) params += rows[i].second;
            // The SQL depends only on the table, the columns and the width, so blocks alike in
            // these share one text. finish() releases the statement's result before it is run
            // again.
            fdm.RunKept(head + ValuesPlaceholders(width, columns.size()), params).finish();
        });
        start += run;
    }
}
